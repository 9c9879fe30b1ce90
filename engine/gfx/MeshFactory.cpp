#include "engine/gfx/MeshFactory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <string>
#include <tuple>

namespace engine {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float BODY_ROUNDING = 0.07f; // a brick body's edges and corners
constexpr float STUD_RIM = 0.045f; // a stud's top edge
constexpr float STUD_SINK = 0.01f; // studs sink a hair into the body so no seam shows

// Collects vertices and triangles; every triangle is wound to face the way its vertex normals
// point, so the shape code never has to get the winding right by hand.
class Builder {
public:
    explicit Builder(Mesh& mesh)
        : m_Mesh(mesh)
    { }

    std::uint32_t Vertex(const glm::vec3& p, const glm::vec3& n)
    {
        m_Mesh.positions.push_back(p);
        m_Mesh.normals.push_back(n);
        return static_cast<std::uint32_t>(m_Mesh.positions.size() - 1);
    }

    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        const auto& p = m_Mesh.positions;
        const auto& n = m_Mesh.normals;
        const glm::vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        if (glm::dot(face, n[a] + n[b] + n[c]) < 0.0f) {
            std::swap(b, c);
        }
        m_Mesh.indices.insert(m_Mesh.indices.end(), { a, b, c });
    }

    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // Closes the current submesh at the current end of the index array.
    void EndSubMesh()
    {
        const auto end = static_cast<std::uint32_t>(m_Mesh.indices.size());
        m_Mesh.subMeshes.push_back({ m_SubMeshStart, end - m_SubMeshStart });
        m_SubMeshStart = end;
    }

    // A box from lo to hi whose edges and corners are rounded with radius r, built from one
    // grid per face projected onto the rounded shape (smooth normals across the rounding).
    void RoundedBox(const glm::vec3& lo, const glm::vec3& hi, float r, int bandSegments = 2)
    {
        const glm::vec3 half = (hi - lo) * 0.5f;
        const glm::vec3 centre = (hi + lo) * 0.5f;
        r = std::min({ r, half.x, half.y, half.z });
        const glm::vec3 inner = half - glm::vec3(r);
        // Per axis: the sample coordinates across a face. Within the rounding band the samples
        // are spaced by angle (0 to 45 degrees per face), which spreads the facets evenly.
        auto samples = [&](int axis) {
            std::vector<float> s;
            std::vector<float> band;
            for (int k = 0; k <= bandSegments; ++k) {
                band.push_back(r * std::tan(PI * 0.25f * static_cast<float>(k) / static_cast<float>(bandSegments)));
            }
            for (int k = bandSegments; k >= 0; --k) {
                s.push_back(-inner[axis] - band[k]);
            }
            if (inner[axis] > 1e-5f) {
                for (int k = 0; k <= bandSegments; ++k) {
                    s.push_back(inner[axis] + band[k]);
                }
            } else {
                for (int k = 1; k <= bandSegments; ++k) {
                    s.push_back(inner[axis] + band[k]);
                }
            }
            return s;
        };
        for (int axis = 0; axis < 3; ++axis) {
            const int ua = (axis + 1) % 3;
            const int va = (axis + 2) % 3;
            const std::vector<float> us = samples(ua);
            const std::vector<float> vs = samples(va);
            for (float sign : { -1.0f, 1.0f }) {
                const std::uint32_t base = static_cast<std::uint32_t>(m_Mesh.positions.size());
                for (float v : vs) {
                    for (float u : us) {
                        glm::vec3 p(0.0f);
                        p[axis] = sign * half[axis];
                        p[ua] = u;
                        p[va] = v;
                        const glm::vec3 core = glm::clamp(p, -inner, inner);
                        glm::vec3 n = p - core;
                        const float len = glm::length(n);
                        n = len > 1e-6f ? n / len : glm::vec3(0.0f);
                        if (len <= 1e-6f) {
                            n[axis] = sign;
                        }
                        Vertex(centre + core + n * r, n);
                    }
                }
                const auto nu = static_cast<std::uint32_t>(us.size());
                for (std::uint32_t j = 0; j + 1 < vs.size(); ++j) {
                    for (std::uint32_t i = 0; i + 1 < nu; ++i) {
                        const std::uint32_t a = base + j * nu + i;
                        Quad(a, a + 1, a + 1 + nu, a + nu);
                    }
                }
            }
        }
    }

    // A lighter form of RoundedBox: each face's flat part, one strip across each edge and three
    // triangles at each corner, meeting at the corner's point on the rounding (60 triangles).
    // The normals blend from face to face across the strips, so it shades as the rounding does.
    void BevelledBox(const glm::vec3& lo, const glm::vec3& hi, float r)
    {
        const glm::vec3 half = (hi - lo) * 0.5f;
        const glm::vec3 centre = (hi + lo) * 0.5f;
        r = std::min({ r, half.x, half.y, half.z });
        const glm::vec3 inner = half - glm::vec3(r);
        // The flat part of face (axis, side) has a vertex at each corner of the inner box.
        std::array<std::array<std::uint32_t, 4>, 6> flat {};
        for (int axis = 0; axis < 3; ++axis) {
            const int ua = (axis + 1) % 3;
            const int va = (axis + 2) % 3;
            for (int side = 0; side < 2; ++side) {
                glm::vec3 n(0.0f);
                n[axis] = side != 0 ? 1.0f : -1.0f;
                const int face = (axis * 2) + side;
                auto& ids = flat[static_cast<std::size_t>(face)];
                for (int i = 0; i < 4; ++i) {
                    glm::vec3 p = n * half;
                    p[ua] = (i & 1) != 0 ? inner[ua] : -inner[ua];
                    p[va] = (i & 2) != 0 ? inner[va] : -inner[va];
                    ids[static_cast<std::size_t>(i)] = Vertex(centre + p, n);
                }
                Quad(ids[0], ids[1], ids[3], ids[2]);
            }
        }
        // The vertex of the face across `axis` at the inner box's corner towards `signs`.
        auto at = [&](int axis, const glm::vec3& signs) {
            const int ua = (axis + 1) % 3;
            const int va = (axis + 2) % 3;
            const int i = (signs[ua] > 0.0f ? 1 : 0) | (signs[va] > 0.0f ? 2 : 0);
            const int face = (axis * 2) + (signs[axis] > 0.0f ? 1 : 0);
            return flat[static_cast<std::size_t>(face)][static_cast<std::size_t>(i)];
        };
        for (int along = 0; along < 3; ++along) {
            const int a = (along + 1) % 3;
            const int b = (along + 2) % 3;
            for (float sa : { -1.0f, 1.0f }) {
                for (float sb : { -1.0f, 1.0f }) {
                    glm::vec3 from(0.0f);
                    from[a] = sa;
                    from[b] = sb;
                    from[along] = -1.0f;
                    glm::vec3 to = from;
                    to[along] = 1.0f;
                    Quad(at(a, from), at(a, to), at(b, to), at(b, from));
                }
            }
        }
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 signs(
                (corner & 1) != 0 ? 1.0f : -1.0f, (corner & 2) != 0 ? 1.0f : -1.0f, (corner & 4) != 0 ? 1.0f : -1.0f);
            const glm::vec3 n = glm::normalize(signs);
            const std::uint32_t tip = Vertex(centre + inner * signs + n * r, n);
            for (int axis = 0; axis < 3; ++axis) {
                Triangle(at(axis, signs), at((axis + 1) % 3, signs), tip);
            }
        }
    }

    // A slab standing on y = bottom with the given outline (points and outward normals in the
    // xz plane, in order around a convex shape), height h, the top edge rounded by radius b.
    void Extrusion(const std::vector<glm::vec2>& outline, const std::vector<glm::vec2>& normals,
        const glm::vec2& centre, float bottom, float h, float b, bool closeBottom, int arcs = 2)
    {
        const std::size_t n = outline.size();
        const int arcCount = std::max(arcs, 1);
        // Rings from the bottom edge up the side, over the rounded edge, onto the top.
        struct Ring {
            float inset, y, nh, nv;
        };
        std::vector<Ring> rings { { 0.0f, bottom, 1.0f, 0.0f }, { 0.0f, bottom + h - b, 1.0f, 0.0f } };
        for (int k = 1; k <= arcCount; ++k) {
            const float a = PI * 0.5f * static_cast<float>(k) / static_cast<float>(arcCount);
            rings.push_back({ b - b * std::cos(a), bottom + h - b + b * std::sin(a), std::cos(a), std::sin(a) });
        }
        std::vector<std::uint32_t> first;
        for (const Ring& ring : rings) {
            first.push_back(static_cast<std::uint32_t>(m_Mesh.positions.size()));
            for (std::size_t i = 0; i < n; ++i) {
                const glm::vec2 p = outline[i] - normals[i] * ring.inset;
                Vertex(glm::vec3(p.x, ring.y, p.y), glm::vec3(normals[i].x * ring.nh, ring.nv, normals[i].y * ring.nh));
            }
        }
        for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
            for (std::size_t i = 0; i < n; ++i) {
                const auto j = static_cast<std::uint32_t>((i + 1) % n);
                const auto ii = static_cast<std::uint32_t>(i);
                Quad(first[r] + ii, first[r] + j, first[r + 1] + j, first[r + 1] + ii);
            }
        }
        const std::uint32_t top = Vertex(glm::vec3(centre.x, bottom + h, centre.y), glm::vec3(0, 1, 0));
        for (std::size_t i = 0; i < n; ++i) {
            const auto j = static_cast<std::uint32_t>((i + 1) % n);
            const std::uint32_t last = first.back();
            Triangle(top, last + static_cast<std::uint32_t>(i), last + j);
        }
        if (closeBottom) {
            const std::uint32_t base = static_cast<std::uint32_t>(m_Mesh.positions.size());
            for (std::size_t i = 0; i < n; ++i) {
                Vertex(glm::vec3(outline[i].x, bottom, outline[i].y), glm::vec3(0, -1, 0));
            }
            const std::uint32_t mid = Vertex(glm::vec3(centre.x, bottom, centre.y), glm::vec3(0, -1, 0));
            for (std::size_t i = 0; i < n; ++i) {
                Triangle(mid, base + static_cast<std::uint32_t>(i), base + static_cast<std::uint32_t>((i + 1) % n));
            }
        }
    }

    void Stud(const glm::vec2& c, float y, int segments, int rimArcs)
    {
        std::vector<glm::vec2> outline;
        std::vector<glm::vec2> normals;
        for (int i = 0; i < segments; ++i) {
            const float a = 2.0f * PI * static_cast<float>(i) / static_cast<float>(segments);
            const glm::vec2 d(std::cos(a), std::sin(a));
            outline.push_back(c + d * MeshFactory::STUD_RADIUS);
            normals.push_back(d);
        }
        // Sunk a hair into the body so no seam shows where the stud meets it.
        Extrusion(outline, normals, c, y - STUD_SINK, MeshFactory::STUD_HEIGHT + STUD_SINK, STUD_RIM, false, rimArcs);
    }

private:
    Mesh& m_Mesh;
    std::uint32_t m_SubMeshStart = 0;
};

std::mutex g_CacheMutex;
std::map<std::string, MeshPtr> g_Cache;

MeshPtr Find(const std::string& key)
{
    std::lock_guard lock(g_CacheMutex);
    auto it = g_Cache.find(key);
    return it != g_Cache.end() ? it->second : nullptr;
}

template <class Make> MeshPtr Cached(const std::string& key, Make make)
{
    std::lock_guard lock(g_CacheMutex);
    auto it = g_Cache.find(key);
    if (it != g_Cache.end()) {
        return it->second;
    }
    auto mesh = std::make_shared<Mesh>(key);
    make(*mesh);
    mesh->MarkChanged();
    g_Cache.emplace(key, mesh);
    return mesh;
}

// How finely a brick is built: the full brick first, then lighter ones for drawing it small
// on screen (the renderer picks one by how far it lies from the true shape, MeasureBrickError).
struct BrickDetail {
    int bodyBands; // segments per 45 degrees of the body's rounding; 0: one strip an edge
    int studSegments; // around a stud
    int rimArcs; // across a stud's rounded top edge
};
constexpr std::array<BrickDetail, 4> BRICK_DETAILS { { { 1, 12, 2 }, { 0, 10, 1 }, { 0, 8, 1 }, { 0, 6, 1 } } };

// Signed distance from p to the box of half size `half` around the origin rounded by r.
float RoundedBoxDistance(const glm::vec3& p, const glm::vec3& half, float r)
{
    const glm::vec3 q = glm::abs(p) - (half - glm::vec3(r));
    return glm::length(glm::max(q, glm::vec3(0.0f))) + std::min(std::max({ q.x, q.y, q.z }), 0.0f) - r;
}

float RoundedRectDistance(const glm::vec2& p, const glm::vec2& half, float r)
{
    const glm::vec2 q = glm::abs(p) - (half - glm::vec2(r));
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// How far a brick mesh's surface strays from the brick it stands for (a body rounded by
// BODY_ROUNDING, studs that are true cylinders with a round rim), in its own units: the largest
// distance of a grid of points on each triangle from the nearest part of that shape.
float MeasureBrickError(const Mesh& m, int studsX, int studsZ)
{
    const glm::vec3 bodyHalf(
        0.5f * static_cast<float>(studsX), 0.5f * MeshFactory::BRICK_HEIGHT, 0.5f * static_cast<float>(studsZ));
    const glm::vec3 bodyCentre(0.0f, bodyHalf.y, 0.0f);
    // A stud's outline as seen from the side, mirrored about its axis; it reaches well down
    // into the body, so only its rim is rounded where it shows.
    const float studTop = MeshFactory::BRICK_HEIGHT + MeshFactory::STUD_HEIGHT;
    const float studBottom = MeshFactory::BRICK_HEIGHT - 1.0f;
    const glm::vec2 studHalf(MeshFactory::STUD_RADIUS, 0.5f * (studTop - studBottom));
    auto distance = [&](const glm::vec3& p) {
        const float body = std::abs(RoundedBoxDistance(p - bodyCentre, bodyHalf, BODY_ROUNDING));
        const glm::vec2 cell(std::clamp(std::floor(p.x + bodyHalf.x), 0.0f, static_cast<float>(studsX - 1)),
            std::clamp(std::floor(p.z + bodyHalf.z), 0.0f, static_cast<float>(studsZ - 1)));
        const glm::vec2 axis = cell + glm::vec2(0.5f) - glm::vec2(bodyHalf.x, bodyHalf.z);
        const glm::vec2 side(glm::length(glm::vec2(p.x, p.z) - axis), p.y - 0.5f * (studTop + studBottom));
        return std::min(body, std::abs(RoundedRectDistance(side, studHalf, STUD_RIM)));
    };
    constexpr int STEPS = 4;
    float worst = 0.0f;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::vec3& a = m.positions[m.indices[t]];
        const glm::vec3& b = m.positions[m.indices[t + 1]];
        const glm::vec3& c = m.positions[m.indices[t + 2]];
        for (int i = 0; i <= STEPS; ++i) {
            for (int j = 0; i + j <= STEPS; ++j) {
                const float u = static_cast<float>(i) / STEPS;
                const float v = static_cast<float>(j) / STEPS;
                worst = std::max(worst, distance(a + (b - a) * u + (c - a) * v));
            }
        }
    }
    return worst;
}

// The whole brick at one detail (0: the full one), the lighter ones chained behind it.
std::string BrickName(int studsX, int studsZ, std::size_t detail)
{
    return "Brick_" + std::to_string(studsX) + "x" + std::to_string(studsZ)
        + (detail > 0 ? "_detail_" + std::to_string(detail) : std::string());
}

MeshPtr WholeBrick(int studsX, int studsZ, std::size_t detail)
{
    const std::string key = BrickName(studsX, studsZ, detail);
    if (MeshPtr found = Find(key)) {
        return found;
    }
    MeshPtr lighter = detail + 1 < BRICK_DETAILS.size() ? WholeBrick(studsX, studsZ, detail + 1) : nullptr;
    // Every footprint has the same roundings and studs, and its flat faces stray by nothing, so
    // the single-stud brick's error is every brick's at that detail: measured once.
    const bool single = studsX == 1 && studsZ == 1;
    const float error = single ? 0.0f : WholeBrick(1, 1, detail)->shapeError;
    return Cached(key, [&](Mesh& m) {
        const BrickDetail& d = BRICK_DETAILS[detail];
        Builder b(m);
        const glm::vec3 half(
            0.5f * static_cast<float>(studsX), MeshFactory::BRICK_HEIGHT, 0.5f * static_cast<float>(studsZ));
        const glm::vec3 lo(-half.x, 0.0f, -half.z);
        const glm::vec3 hi(half.x, MeshFactory::BRICK_HEIGHT, half.z);
        if (d.bodyBands > 0) {
            b.RoundedBox(lo, hi, BODY_ROUNDING, d.bodyBands);
        } else {
            b.BevelledBox(lo, hi, BODY_ROUNDING);
        }
        // Submesh 0 is the body, then one submesh a stud (PartOfBrick picks from them); a
        // renderer with one material draws submesh 0 only, so the whole range is listed last.
        b.EndSubMesh();
        for (int i = 0; i < studsX; ++i) {
            for (int k = 0; k < studsZ; ++k) {
                b.Stud(glm::vec2(-half.x + 0.5f + static_cast<float>(i), -half.z + 0.5f + static_cast<float>(k)),
                    MeshFactory::BRICK_HEIGHT, d.studSegments, d.rimArcs);
                b.EndSubMesh();
            }
        }
        m.subMeshes.insert(m.subMeshes.begin(), SubMesh { 0, static_cast<std::uint32_t>(m.indices.size()) });
        m.shapeError = single ? MeasureBrickError(m, 1, 1) : error;
        m.SetLighter(lighter);
    });
}

MeshPtr PartOfBrick(int studsX, int studsZ, std::uint64_t studs, bool body, std::size_t detail)
{
    const std::string key
        = BrickName(studsX, studsZ, detail) + "_part_" + (body ? std::to_string(studs) : std::string("none"));
    if (MeshPtr found = Find(key)) {
        return found;
    }
    const MeshPtr whole = detail == 0 ? MeshFactory::Brick(studsX, studsZ) : WholeBrick(studsX, studsZ, detail);
    MeshPtr lighter
        = body && detail + 1 < BRICK_DETAILS.size() ? PartOfBrick(studsX, studsZ, studs, body, detail + 1) : nullptr;
    return Cached(key, [&](Mesh& m) {
        m.positions = whole->positions;
        m.normals = whole->normals;
        if (!body) {
            return;
        }
        // Ranges: [0] the whole, [1] the body, [2 + s] stud s.
        auto append = [&](const SubMesh& r) {
            m.indices.insert(m.indices.end(), whole->indices.begin() + r.indexStart,
                whole->indices.begin() + r.indexStart + r.indexCount);
        };
        append(whole->subMeshes[1]);
        for (int s = 0; s < studsX * studsZ; ++s) {
            if (studs & (1ull << s)) {
                append(whole->subMeshes[2 + static_cast<std::size_t>(s)]);
            }
        }
        m.shapeError = whole->shapeError;
        m.SetLighter(lighter);
    });
}

} // namespace

MeshPtr MeshFactory::Brick(int studsX, int studsZ)
{
    studsX = std::clamp(studsX, 1, 8);
    studsZ = std::clamp(studsZ, 1, 8);
    // Every brick of a figure asks for its mesh, some more than once: each footprint's is
    // kept at hand as well, found without making its name.
    static std::array<MeshPtr, 64> made;
    MeshPtr& slot = made[static_cast<std::size_t>((studsX - 1) * 8 + studsZ - 1)];
    {
        std::lock_guard lock(g_CacheMutex);
        if (slot) {
            return slot;
        }
    }
    MeshPtr mesh = WholeBrick(studsX, studsZ, 0);
    std::lock_guard lock(g_CacheMutex);
    slot = mesh;
    return mesh;
}

std::uint64_t MeshFactory::AllStuds(int studsX, int studsZ)
{
    const int n = std::clamp(studsX, 1, 8) * std::clamp(studsZ, 1, 8);
    return n >= 64 ? ~0ull : (1ull << n) - 1;
}

MeshPtr MeshFactory::BrickPart(int studsX, int studsZ, std::uint64_t studs, bool body)
{
    studsX = std::clamp(studsX, 1, 8);
    studsZ = std::clamp(studsZ, 1, 8);
    studs &= AllStuds(studsX, studsZ);
    if (body && studs == AllStuds(studsX, studsZ)) {
        return Brick(studsX, studsZ);
    }
    return PartOfBrick(studsX, studsZ, studs, body, 0);
}

MeshPtr MeshFactory::BoxTray(int cols, int rows, float cell)
{
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    cell = cell > 0.0f ? cell : 1.0f;
    const std::string key = "BoxTray_" + std::to_string(cols) + "x" + std::to_string(rows) + "_" + std::to_string(cell);
    return Cached(key, [&](Mesh& m) {
        Builder b(m);
        constexpr float WALL = 0.18f;
        constexpr float WALL_HEIGHT = 0.45f;
        constexpr float FLOOR = 0.15f;
        constexpr float RIDGE_WIDTH = 0.07f;
        constexpr float RIDGE_HEIGHT = 0.06f;
        const float w = 0.5f * cell * static_cast<float>(cols);
        const float d = 0.5f * cell * static_cast<float>(rows);
        // Shell: left and right walls run the full depth, front and back sit between them.
        b.RoundedBox({ -w - WALL, -FLOOR, -d - WALL }, { -w, WALL_HEIGHT, d + WALL }, 0.06f);
        b.RoundedBox({ w, -FLOOR, -d - WALL }, { w + WALL, WALL_HEIGHT, d + WALL }, 0.06f);
        b.RoundedBox({ -w - 0.01f, -FLOOR, -d - WALL }, { w + 0.01f, WALL_HEIGHT, -d }, 0.06f);
        b.RoundedBox({ -w - 0.01f, -FLOOR, d }, { w + 0.01f, WALL_HEIGHT, d + WALL }, 0.06f);
        b.EndSubMesh();
        // Floor and the ridges between its cells.
        b.RoundedBox({ -w - 0.01f, -FLOOR, -d - 0.01f }, { w + 0.01f, 0.0f, d + 0.01f }, 0.02f, 1);
        for (int i = 1; i < cols; ++i) {
            const float x = -w + cell * static_cast<float>(i);
            b.RoundedBox(
                { x - RIDGE_WIDTH * 0.5f, -0.02f, -d }, { x + RIDGE_WIDTH * 0.5f, RIDGE_HEIGHT, d }, 0.025f, 1);
        }
        for (int k = 1; k < rows; ++k) {
            const float z = -d + cell * static_cast<float>(k);
            b.RoundedBox(
                { -w, -0.02f, z - RIDGE_WIDTH * 0.5f }, { w, RIDGE_HEIGHT, z + RIDGE_WIDTH * 0.5f }, 0.025f, 1);
        }
        b.EndSubMesh();
    });
}

MeshPtr MeshFactory::HoldMarker()
{
    return Cached("HoldMarker", [](Mesh& m) {
        Builder b(m);
        constexpr float HALF = 1.1f;
        constexpr float CORNER = 0.45f;
        constexpr int CORNER_SEGMENTS = 6;
        std::vector<glm::vec2> outline;
        std::vector<glm::vec2> normals;
        const glm::vec2 centres[4] = { { HALF - CORNER, HALF - CORNER }, { -HALF + CORNER, HALF - CORNER },
            { -HALF + CORNER, -HALF + CORNER }, { HALF - CORNER, -HALF + CORNER } };
        for (int c = 0; c < 4; ++c) {
            for (int i = 0; i <= CORNER_SEGMENTS; ++i) {
                const float a = PI * 0.5f * (static_cast<float>(c) + static_cast<float>(i) / CORNER_SEGMENTS);
                const glm::vec2 dir(std::cos(a), std::sin(a));
                outline.push_back(centres[c] + dir * CORNER);
                normals.push_back(dir);
            }
        }
        b.Extrusion(outline, normals, glm::vec2(0.0f), 0.0f, 0.1f, 0.04f, true);
    });
}

MeshPtr MeshFactory::Ground()
{
    return Cached("Ground", [](Mesh& m) {
        Builder b(m);
        constexpr float HALF = 200.0f;
        const glm::vec3 up(0, 1, 0);
        b.Quad(b.Vertex({ -HALF, 0, -HALF }, up), b.Vertex({ HALF, 0, -HALF }, up), b.Vertex({ HALF, 0, HALF }, up),
            b.Vertex({ -HALF, 0, HALF }, up));
    });
}

MeshPtr MeshFactory::Cube()
{
    return Cached("Cube", [](Mesh& m) {
        Builder b(m);
        for (int axis = 0; axis < 3; ++axis) {
            for (float sign : { -1.0f, 1.0f }) {
                glm::vec3 n(0.0f);
                n[axis] = sign;
                glm::vec3 u(0.0f);
                u[(axis + 1) % 3] = 0.5f;
                glm::vec3 v(0.0f);
                v[(axis + 2) % 3] = 0.5f;
                const glm::vec3 c = n * 0.5f;
                b.Quad(b.Vertex(c - u - v, n), b.Vertex(c + u - v, n), b.Vertex(c + u + v, n), b.Vertex(c - u + v, n));
            }
        }
    });
}

MeshPtr MeshFactory::Quad()
{
    return Cached("Quad", [](Mesh& m) {
        Builder b(m);
        const glm::vec3 n(0, 0, -1);
        b.Quad(b.Vertex({ -0.5f, -0.5f, 0 }, n), b.Vertex({ 0.5f, -0.5f, 0 }, n), b.Vertex({ 0.5f, 0.5f, 0 }, n),
            b.Vertex({ -0.5f, 0.5f, 0 }, n));
        m.uvs = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    });
}

MeshPtr MeshFactory::Sphere()
{
    return Cached("Sphere", [](Mesh& m) {
        Builder b(m);
        constexpr int SLICES = 16;
        constexpr int STACKS = 10;
        for (int j = 0; j <= STACKS; ++j) {
            const float phi = PI * static_cast<float>(j) / STACKS;
            for (int i = 0; i <= SLICES; ++i) {
                const float theta = 2.0f * PI * static_cast<float>(i) / SLICES;
                const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
                b.Vertex(n * 0.5f, n);
            }
        }
        for (std::uint32_t j = 0; j < STACKS; ++j) {
            for (std::uint32_t i = 0; i < SLICES; ++i) {
                const std::uint32_t a = j * (SLICES + 1) + i;
                const std::uint32_t c = a + SLICES + 1;
                if (j > 0) {
                    b.Triangle(a, a + 1, c);
                }
                if (j + 1 < STACKS) {
                    b.Triangle(a + 1, c + 1, c);
                }
            }
        }
    });
}

} // namespace engine
