#include "engine/gfx/Mesh.h"

#include <atomic>

namespace engine {

std::uint64_t Mesh::Numbered::Next()
{
    static std::atomic<std::uint64_t> next { 0 };
    return next.fetch_add(1, std::memory_order_relaxed);
}

void Mesh::MarkChanged()
{
    if (positions.empty()) {
        m_Bounds = Bounds();
    } else {
        glm::vec3 lo = positions.front();
        glm::vec3 hi = lo;
        for (const glm::vec3& p : positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        m_Bounds = Bounds::FromMinMax(lo, hi);
    }
    ++m_Version;
}

SubMesh Mesh::GetSubMesh(std::size_t i) const
{
    if (subMeshes.empty()) {
        return i == 0 ? SubMesh { 0, static_cast<std::uint32_t>(indices.size()) } : SubMesh {};
    }
    return i < subMeshes.size() ? subMeshes[i] : SubMesh {};
}

} // namespace engine
