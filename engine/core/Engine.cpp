#include "engine/core/Engine.h"

#include <stdexcept>

#include "engine/core/RoutineScheduler.h"

namespace engine {

namespace {
Engine* g_Current = nullptr;
} // namespace

Engine::Engine()
    : m_Previous(g_Current)
    , m_Scene(std::make_unique<Scene>())
    , m_SceneManager(std::make_unique<SceneManager>(*m_Scene))
    , m_Routines(std::make_unique<RoutineScheduler>(m_Clock))
{
    g_Current = this;
}

Engine::~Engine()
{
    // Objects first (their destructors may still look at services), then services, newest first.
    m_Scene.reset();
    while (!m_ServiceOrder.empty()) {
        m_Services.erase(m_ServiceOrder.back().first);
        m_ServiceOrder.pop_back();
    }
    g_Current = m_Previous;
}

Engine& Engine::Get()
{
    if (!g_Current) {
        throw std::logic_error("no engine is running");
    }
    return *g_Current;
}

bool Engine::Exists()
{
    return g_Current != nullptr;
}

void Engine::RemoveService(std::type_index type)
{
    m_Services.erase(type);
    std::erase_if(m_ServiceOrder, [&](const auto& p) { return p.first == type; });
}

Subscription Engine::AddHook(FramePhase phase, std::function<void()> hook)
{
    return m_Hooks[phase].Subscribe(std::move(hook));
}

void Engine::Step(double unscaledDelta)
{
    Clock& c = m_Clock;
    c.frameCount += 1;
    c.unscaledDeltaTime = static_cast<float>(unscaledDelta);
    c.unscaledTime += unscaledDelta;
    const double scaled = unscaledDelta * c.timeScale;
    c.deltaTime = static_cast<float>(scaled);
    c.time += scaled;

    m_Hooks[FramePhase::Input].Raise();
    m_Scene->RunStartSteps();
    m_Scene->RunUpdates();
    m_Scene->RunLateUpdates();
    m_Routines->StepAll();
    m_Hooks[FramePhase::Tweens].Raise();
    m_Hooks[FramePhase::Simulation].Raise();
    m_Scene->FlushDestroyed();
    m_SceneManager->ProcessPendingLoad();
    m_Hooks[FramePhase::Render].Raise();
}

} // namespace engine
