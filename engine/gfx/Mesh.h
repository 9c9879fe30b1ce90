#pragma once
// Triangle mesh data on the CPU. Meshes are shared between renderers as
// std::shared_ptr<Mesh>; the GPU copy is made by the renderer and refreshed whenever
// Version() changes, so call MarkChanged() after editing the arrays.
//
// Winding: front faces are counter-clockwise seen from outside, normals point outwards.
// A mesh has one or more submeshes (index ranges); material slot i of a renderer draws
// submesh i. With no submesh listed, the whole index array is submesh 0.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/gfx/Ray.h"

namespace engine {

struct SubMesh {
    std::uint32_t indexStart = 0;
    std::uint32_t indexCount = 0;
};

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name)
        : m_Name(std::move(name))
    { }

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    // Recomputes the local bounds from the positions and bumps the version.
    void MarkChanged();
    std::uint64_t Version() const { return m_Version; }
    // Meshes are numbered as they are made (a copy gets a number of its own): an order of
    // meshes that stays the same from run to run and build to build, unlike their addresses.
    std::uint64_t Serial() const { return m_Serial.value; }
    const Bounds& LocalBounds() const { return m_Bounds; }

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }
    std::size_t SubMeshCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }
    // Submesh i, or the whole index range when none is listed; an empty range when i is out of range.
    SubMesh GetSubMesh(std::size_t i) const;

    // Per vertex; normals and uvs are either empty or as long as positions.
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> subMeshes;

    // How far, in the mesh's own units, its surface may stray from the shape it stands for.
    float shapeError = 0.0f;
    // A lighter mesh of the same shape (same submeshes, same bounds, a larger shapeError) for
    // drawing this one small on screen; it may have a lighter one in turn. The renderer draws
    // the lightest whose shapeError comes to at most a pixel where it is drawn. A copy of a
    // mesh is a mesh of its own: it starts without one, since it may be edited.
    const std::shared_ptr<Mesh>& Lighter() const { return m_Lighter.mesh; }
    void SetLighter(std::shared_ptr<Mesh> lighter) { m_Lighter.mesh = std::move(lighter); }

private:
    struct Numbered {
        Numbered() = default;
        Numbered(const Numbered& /*other*/) { }
        Numbered& operator=(const Numbered& /*other*/) { return *this; }
        ~Numbered() = default;
        std::uint64_t value = Next();
        static std::uint64_t Next();
    };

    struct NotCopied {
        NotCopied() = default;
        NotCopied(const NotCopied& /*other*/) { }
        NotCopied& operator=(const NotCopied& other)
        {
            if (this != &other) {
                mesh.reset();
            }
            return *this;
        }
        ~NotCopied() = default;
        std::shared_ptr<Mesh> mesh;
    };

    std::string m_Name;
    Numbered m_Serial;
    NotCopied m_Lighter;
    Bounds m_Bounds;
    std::uint64_t m_Version = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace engine
