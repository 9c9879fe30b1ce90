#pragma once
// The cameras and mesh renderers that are currently active and enabled, kept by the engine so
// the renderer iterates them without walking the scene. Components add and remove themselves
// on enable and disable; nothing else should call Add/Remove.

#include <cstddef>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class Camera;
class MeshRenderer;

class RenderRegistry : public EngineService {
public:
    explicit RenderRegistry(Engine&) { }

    // In the order in which they were enabled.
    const std::vector<Camera*>& Cameras() const { return m_Cameras; }
    // Unordered (removal swaps the last entry into the gap).
    const std::vector<MeshRenderer*>& Renderers() const { return m_Renderers; }

    void Add(Camera& camera);
    void Remove(Camera& camera);
    void Add(MeshRenderer& renderer);
    void Remove(MeshRenderer& renderer);

private:
    std::vector<Camera*> m_Cameras;
    std::vector<MeshRenderer*> m_Renderers;
};

} // namespace engine
