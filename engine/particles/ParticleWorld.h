#pragma once
// The service that runs every enabled particle system: once a frame, in the Simulation phase,
// it steps each playing system by the scaled frame time and hands every live particle to the
// renderer as a billboard. Systems register themselves when enabled.

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Notification.h"
#include "engine/particles/ParticleSystem.h"

namespace engine {

class ParticleWorld : public EngineService {
public:
    explicit ParticleWorld(Engine& engine);
    ~ParticleWorld() override;

    void Register(ParticleSystem& system);
    void Unregister(ParticleSystem& system);
    std::size_t SystemCount() const { return m_Systems.size(); }
    // Live particles over every registered system.
    std::size_t ParticleCount() const;

    // The billboards handed to the renderer in the last frame (world space); none without a
    // renderer that draws.
    const std::vector<BillboardInstance>& LastFrameBillboards() const { return m_Billboards; }

private:
    void StepAll();
    void Submit();

    Engine& m_Engine;
    std::vector<ParticleSystem*> m_Systems;
    std::vector<BillboardInstance> m_Billboards;
    Subscription m_Hook;
};

} // namespace engine
