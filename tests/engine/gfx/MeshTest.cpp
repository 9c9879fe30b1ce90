#include <gtest/gtest.h>

#include <set>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/gfx/MeshFactory.h"

using namespace engine;

namespace {

// Top centres of the studs: the one vertex per stud at full height with an upward normal
// sitting on a cell centre.
std::set<std::pair<int, int>> StudCentres(const Mesh& m)
{
    std::set<std::pair<int, int>> centres;
    const float top = MeshFactory::BRICK_HEIGHT + MeshFactory::STUD_HEIGHT;
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        const glm::vec3& p = m.positions[i];
        if (std::abs(p.y - top) < 1e-4f && m.normals[i].y > 0.999f) {
            const float fx = p.x * 2.0f;
            const float fz = p.z * 2.0f;
            if (std::abs(fx - std::round(fx)) < 1e-4f && std::abs(fz - std::round(fz)) < 1e-4f) {
                centres.insert({ static_cast<int>(std::round(fx)), static_cast<int>(std::round(fz)) });
            }
        }
    }
    return centres;
}

// Every triangle faces the way its vertex normals point (front faces outwards).
void ExpectOutwardWinding(const Mesh& m)
{
    ASSERT_EQ(m.indices.size() % 3, 0u);
    int wrong = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const auto a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        const glm::vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        if (glm::length(face) > 1e-9f && glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]) < 0.0f) {
            ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << m.Name();
}

TEST(MeshFactory, BricksHaveTheirFootprintHeightAndStuds)
{
    const std::pair<int, int> footprints[] = { { 1, 1 }, { 1, 2 }, { 2, 2 }, { 2, 3 }, { 3, 2 }, { 4, 4 } };
    for (auto [sx, sz] : footprints) {
        SCOPED_TRACE(std::to_string(sx) + "x" + std::to_string(sz));
        MeshPtr brick = MeshFactory::Brick(sx, sz);
        const Bounds& b = brick->LocalBounds();
        EXPECT_NEAR(b.min().x, -0.5f * sx, 1e-4f);
        EXPECT_NEAR(b.max().x, 0.5f * sx, 1e-4f);
        EXPECT_NEAR(b.min().z, -0.5f * sz, 1e-4f);
        EXPECT_NEAR(b.max().z, 0.5f * sz, 1e-4f);
        EXPECT_NEAR(b.min().y, 0.0f, 1e-4f);
        EXPECT_NEAR(b.max().y, MeshFactory::BRICK_HEIGHT + MeshFactory::STUD_HEIGHT, 1e-4f);
        const auto studs = StudCentres(*brick);
        EXPECT_EQ(static_cast<int>(studs.size()), sx * sz);
        for (auto [x2, z2] : studs) {
            // Cell centres sit at half-unit offsets from the edges: odd multiples of 0.5 for
            // even counts, whole units for odd counts.
            EXPECT_EQ(std::abs(x2 % 2), sx % 2 == 0 ? 1 : 0);
            EXPECT_EQ(std::abs(z2 % 2), sz % 2 == 0 ? 1 : 0);
        }
        ExpectOutwardWinding(*brick);
    }
}

// Each lighter brick has fewer triangles and strays further from the true brick, yet keeps
// what the renderer and the figure rely on: the bounds, the studs and the submesh layout.
TEST(MeshFactory, LighterBricksKeepTheirShapeWithFewerTriangles)
{
    const std::pair<int, int> footprints[] = { { 1, 1 }, { 2, 2 }, { 2, 4 } };
    for (auto [sx, sz] : footprints) {
        SCOPED_TRACE(std::to_string(sx) + "x" + std::to_string(sz));
        const MeshPtr full = MeshFactory::Brick(sx, sz);
        // The full brick is within an eightieth of a unit of the true shape.
        EXPECT_GT(full->shapeError, 0.0f);
        EXPECT_LT(full->shapeError, 0.0125f);
        int lighterCount = 0;
        for (MeshPtr m = full; m->Lighter(); m = m->Lighter()) {
            const Mesh& lighter = *m->Lighter();
            SCOPED_TRACE(lighter.Name());
            ++lighterCount;
            EXPECT_LT(lighter.TriangleCount(), m->TriangleCount());
            EXPECT_GT(lighter.shapeError, m->shapeError);
            // Still within a seventh of a stud's radius.
            EXPECT_LT(lighter.shapeError, MeshFactory::STUD_RADIUS / 7.0f);
            EXPECT_NEAR(glm::distance(lighter.LocalBounds().min(), full->LocalBounds().min()), 0.0f, 1e-4f);
            EXPECT_NEAR(glm::distance(lighter.LocalBounds().max(), full->LocalBounds().max()), 0.0f, 1e-4f);
            EXPECT_EQ(StudCentres(lighter), StudCentres(*full));
            ASSERT_EQ(lighter.SubMeshCount(), full->SubMeshCount());
            for (std::size_t i = 1; i < lighter.SubMeshCount(); ++i) {
                EXPECT_GT(lighter.GetSubMesh(i).indexCount, 0u);
            }
            EXPECT_EQ(lighter.GetSubMesh(0).indexCount, lighter.indices.size());
            ExpectOutwardWinding(lighter);
        }
        EXPECT_GE(lighterCount, 2);
    }
}

// A part of a brick has the same part of each lighter brick behind it; a copy has none, since
// whoever copies a mesh may change it.
TEST(MeshFactory, PartsOfBricksGetLighterTogetherAndCopiesStandAlone)
{
    const std::uint64_t studs = 0b1001; // two of a 2 x 2 brick's four studs
    MeshPtr whole = MeshFactory::Brick(2, 2);
    MeshPtr part = MeshFactory::BrickPart(2, 2, studs, true);
    while (whole) {
        SCOPED_TRACE(whole->Name());
        ASSERT_TRUE(part);
        const std::size_t body = whole->GetSubMesh(1).indexCount;
        const std::size_t stud = whole->GetSubMesh(2).indexCount;
        EXPECT_EQ(part->indices.size(), body + 2 * stud);
        EXPECT_EQ(part->shapeError, whole->shapeError);
        EXPECT_EQ(part->positions.size(), whole->positions.size());
        whole = whole->Lighter();
        part = part->Lighter();
    }
    EXPECT_FALSE(part);
    EXPECT_FALSE(MeshFactory::BrickPart(2, 2, studs, false)->Lighter());

    Mesh copy = *MeshFactory::Brick(2, 2);
    EXPECT_FALSE(copy.Lighter());
    Mesh assigned;
    assigned.SetLighter(MeshFactory::Cube());
    assigned = *MeshFactory::Brick(2, 2);
    EXPECT_FALSE(assigned.Lighter());
}

TEST(MeshFactory, MeshesAreCachedByParameters)
{
    EXPECT_EQ(MeshFactory::Brick(2, 3), MeshFactory::Brick(2, 3));
    EXPECT_NE(MeshFactory::Brick(2, 3), MeshFactory::Brick(3, 2));
    EXPECT_EQ(MeshFactory::Brick(0, -4), MeshFactory::Brick(1, 1));
    EXPECT_NE(MeshFactory::BoxTray(3, 3), MeshFactory::BoxTray(3, 3, 1.2f));
}

TEST(MeshFactory, TrayMarkerAndPrimitivesAreWellFormed)
{
    MeshPtr tray = MeshFactory::BoxTray(3, 4, 1.0f);
    ASSERT_EQ(tray->SubMeshCount(), 2u);
    std::uint32_t covered = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(tray->GetSubMesh(i).indexStart, covered);
        covered += tray->GetSubMesh(i).indexCount;
        EXPECT_GT(tray->GetSubMesh(i).indexCount, 0u);
    }
    EXPECT_EQ(covered, tray->indices.size());
    // The floor's top is at the origin, the cells span 3 x 4 units inside the walls.
    EXPECT_GT(tray->LocalBounds().max().x, 1.5f);
    EXPECT_GT(tray->LocalBounds().max().z, 2.0f);
    EXPECT_LT(tray->LocalBounds().min().y, 0.0f);
    EXPECT_GT(tray->LocalBounds().max().y, 0.2f);

    const Bounds pad = MeshFactory::HoldMarker()->LocalBounds();
    EXPECT_NEAR(pad.size().x, 2.2f, 1e-4f);
    EXPECT_NEAR(pad.size().z, 2.2f, 1e-4f);
    EXPECT_NEAR(pad.min().y, 0.0f, 1e-4f);

    for (const MeshPtr& m : { tray, MeshFactory::HoldMarker(), MeshFactory::Ground(), MeshFactory::Cube(),
             MeshFactory::Quad(), MeshFactory::Sphere() }) {
        for (std::uint32_t i : m->indices) {
            ASSERT_LT(i, m->positions.size()) << m->Name();
        }
        ASSERT_EQ(m->normals.size(), m->positions.size()) << m->Name();
        ExpectOutwardWinding(*m);
    }
    EXPECT_NEAR(MeshFactory::Cube()->LocalBounds().size().x, 1.0f, 1e-5f);
    EXPECT_NEAR(MeshFactory::Sphere()->LocalBounds().size().y, 1.0f, 1e-5f);
}

TEST(Bounds, EncapsulateContainsAndTransform)
{
    Bounds b(glm::vec3(0.0f), glm::vec3(2.0f, 1.0f, 4.0f));
    EXPECT_TRUE(b.Contains({ 1.0f, 0.5f, -2.0f }));
    EXPECT_FALSE(b.Contains({ 1.01f, 0.0f, 0.0f }));
    b.Encapsulate(glm::vec3(3.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(b.min().x, -1.0f);
    EXPECT_FLOAT_EQ(b.max().x, 3.0f);
    b.Encapsulate(Bounds(glm::vec3(0, 5, 0), glm::vec3(1.0f)));
    EXPECT_FLOAT_EQ(b.max().y, 5.5f);
    // A quarter turn about y swaps the x and z extents.
    const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0));
    const Bounds t = Bounds(glm::vec3(0.0f), glm::vec3(2.0f, 1.0f, 4.0f)).Transformed(turn);
    EXPECT_NEAR(t.extents.x, 2.0f, 1e-5f);
    EXPECT_NEAR(t.extents.z, 1.0f, 1e-5f);
}

} // namespace
