#pragma once
// The engine context: one per running game (and one per test). It owns the scene, the clock,
// the routine scheduler and every platform service, and runs frames in this order:
//
//   1. clock advance          5. late updates          9. deferred destruction
//   2. Input hooks            6. timed routines       10. pending scene load
//   3. start steps            7. Tween hooks          11. Render hooks
//   4. updates                8. Simulation hooks
//
// Services (tweens, touch, audio, renderer, ...) are looked up by type. A service is created
// on first use with its default constructor taking the Engine, unless the app installed one.

#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/Notification.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

class RoutineScheduler;

class EngineService {
public:
    virtual ~EngineService() = default;
};

enum class FramePhase { Input, Tweens, Simulation, Render };

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine constructed last and not yet destroyed.
    static Engine& Get();
    static bool Exists();

    Scene& GetScene() { return *m_Scene; }
    SceneManager& Scenes() { return *m_SceneManager; }
    const SceneManager& Scenes() const { return *m_SceneManager; }
    Clock& GetClock() { return m_Clock; }
    RoutineScheduler& Routines() { return *m_Routines; }

    template <class T> T& Service()
    {
        if (T* s = FindService<T>()) {
            return *s;
        }
        return InstallService(std::make_unique<T>(*this));
    }
    template <class T> T* FindService() const
    {
        auto it = m_Services.find(std::type_index(typeid(T)));
        return it == m_Services.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T> T& InstallService(std::unique_ptr<T> service)
    {
        T& ref = *service;
        RemoveService(std::type_index(typeid(T)));
        m_Services[std::type_index(typeid(T))] = service.get();
        m_ServiceOrder.push_back({ std::type_index(typeid(T)), std::move(service) });
        return ref;
    }

    // Hooks run in their phase, in the order added, for as long as the token lives.
    [[nodiscard]] Subscription AddHook(FramePhase phase, std::function<void()> hook);

    // Runs one frame of unscaledDelta real seconds (headless runs pass 1/60).
    void Step(double unscaledDelta);
    // True once Quit() was asked; the app loop ends after the current frame.
    bool QuitRequested() const { return m_Quit; }
    void Quit() { m_Quit = true; }

private:
    void RemoveService(std::type_index type);

    Engine* m_Previous;
    Clock m_Clock;
    std::unique_ptr<Scene> m_Scene;
    std::unique_ptr<SceneManager> m_SceneManager;
    std::unique_ptr<RoutineScheduler> m_Routines;
    std::map<std::type_index, EngineService*> m_Services;
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineService>>> m_ServiceOrder;
    std::map<FramePhase, Notification<>> m_Hooks;
    bool m_Quit = false;
};

// Shorthands for the current engine.
inline Scene& ActiveScene()
{
    return Engine::Get().GetScene();
}
inline void Destroy(GameObject& object, double delaySeconds = 0.0)
{
    ActiveScene().Destroy(object, delaySeconds);
}

} // namespace engine
