#include "engine/particles/ParticleWorld.h"

#include <algorithm>

#include "engine/gfx/Renderer.h"

namespace engine {

ParticleWorld::ParticleWorld(Engine& engine)
    : m_Engine(engine)
    , m_Hook(engine.AddHook(FramePhase::Simulation, [this] {
        StepAll();
        Submit();
    }))
{ }

ParticleWorld::~ParticleWorld() = default;

void ParticleWorld::Register(ParticleSystem& system)
{
    if (std::find(m_Systems.begin(), m_Systems.end(), &system) == m_Systems.end()) {
        m_Systems.push_back(&system);
    }
}

void ParticleWorld::Unregister(ParticleSystem& system)
{
    std::erase(m_Systems, &system);
}

std::size_t ParticleWorld::ParticleCount() const
{
    std::size_t n = 0;
    for (const ParticleSystem* s : m_Systems) {
        n += s->ParticleCount();
    }
    return n;
}

void ParticleWorld::StepAll()
{
    const float dt = m_Engine.GetClock().deltaTime;
    // Stepping runs no user code, so the list cannot change under the loop.
    for (ParticleSystem* s : m_Systems) {
        s->Step(dt);
    }
}

void ParticleWorld::Submit()
{
    m_Billboards.clear();
    // Without an installed renderer that draws (headless runs) nothing would look at them; do
    // not create a renderer just for this.
    Renderer* renderer = m_Engine.FindService<Renderer>();
    if (!renderer || !renderer->IsDrawing()) {
        return;
    }
    for (const ParticleSystem* s : m_Systems) {
        s->CollectBillboards(m_Billboards);
    }
    if (!m_Billboards.empty()) {
        renderer->SubmitBillboards(m_Billboards);
    }
}

} // namespace engine
