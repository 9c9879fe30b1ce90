/*
 * Keeps the lists of active cameras and mesh renderers that drawing reads. Cameras are found by
 * searching, while a mesh renderer carries its own registry pointer and list index, so removing
 * one needs no search.
 */
#include "engine/gfx/RenderRegistry.h"

#include <algorithm>

#include "engine/gfx/MeshRenderer.h"

namespace engine {

void RenderRegistry::Add(Camera& camera)
{
    if (std::find(m_Cameras.begin(), m_Cameras.end(), &camera) == m_Cameras.end()) {
        m_Cameras.push_back(&camera);
    }
}

void RenderRegistry::Remove(Camera& camera)
{
    std::erase(m_Cameras, &camera);
}

void RenderRegistry::Add(MeshRenderer& renderer)
{
    if (renderer.m_Registry == this) {
        return;
    }
    renderer.m_Registry = this;
    renderer.m_RegistryIndex = m_Renderers.size();
    m_Renderers.push_back(&renderer);
}

void RenderRegistry::Remove(MeshRenderer& renderer)
{
    if (renderer.m_Registry != this) {
        return;
    }
    const std::size_t i = renderer.m_RegistryIndex;
    // Removing index 0 of three moves entry 2 to index 0; the last entry simply overwrites itself.
    MeshRenderer* last = m_Renderers.back();
    m_Renderers[i] = last;
    last->m_RegistryIndex = i;
    m_Renderers.pop_back();
    renderer.m_Registry = nullptr;
}

} // namespace engine
