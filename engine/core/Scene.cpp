#include "engine/core/Scene.h"

#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
template <class F> void Guarded(Component& c, const char* step, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string("exception in ") + c.TypeName() + "." + step + " on '" + c.gameObject().Name()
            + "': " + e.what());
    } catch (...) {
        Log::Error(std::string("exception in ") + c.TypeName() + "." + step + " on '" + c.gameObject().Name() + "'");
    }
}
} // namespace

Scene::Scene() = default;

Scene::~Scene()
{
    // Tear down without running lifecycle steps: the engine is going away.
    m_Components.clear();
    m_Objects.clear();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent)
{
    auto o = std::make_unique<GameObject>(*this, std::move(name));
    o->m_Sequence = m_NextSequence++;
    GameObject& ref = *o;
    m_Objects.push_back(std::move(o));
    if (parent) {
        ref.transform().SetParent(parent, false);
    }
    return ref;
}

void Scene::BeginBatch()
{
    ++m_BatchDepth;
}

void Scene::EndBatch()
{
    if (--m_BatchDepth > 0) {
        return;
    }
    std::vector<Component*> batch;
    batch.swap(m_BatchComponents);
    std::stable_sort(batch.begin(), batch.end(),
        [](const Component* a, const Component* b) { return a->m_Owner->m_Sequence < b->m_Owner->m_Sequence; });
    // Awake then OnEnable, component by component, object by object.
    for (Component* c : batch) {
        if (!c->m_Destroyed && !c->m_Owner->m_PendingDestroy && c->m_Owner->ActiveInHierarchy() && !c->m_Awoken) {
            ActivateComponent(*c);
        }
    }
}

void Scene::Register(Component& c)
{
    c.m_Sequence = m_NextSequence++;
    c.m_Slot = m_Components.size();
    m_Components.push_back(&c);
    if (m_BatchDepth > 0) {
        m_BatchComponents.push_back(&c);
        return;
    }
    if (c.m_Owner->ActiveInHierarchy()) {
        ActivateComponent(c);
    }
}

void Scene::ActivateComponent(Component& c)
{
    if (c.m_Destroyed || c.m_Owner->m_PendingDestroy) {
        return;
    }
    if (!c.m_Awoken) {
        c.m_Awoken = true;
        Guarded(c, "Awake", [&] { c.Awake(); });
        // Awake may have destroyed or disabled it.
        if (c.m_Destroyed || c.m_Owner->m_PendingDestroy || !c.m_Owner->ActiveInHierarchy()) {
            return;
        }
    }
    if (c.m_Enabled && !c.m_EnableCalled) {
        c.m_EnableCalled = true;
        Guarded(c, "OnEnable", [&] { c.OnEnable(); });
        QueueStart(c);
    }
}

void Scene::DeactivateComponent(Component& c)
{
    if (!c.m_EnableCalled) {
        return;
    }
    c.m_EnableCalled = false;
    if (Engine::Exists()) {
        Engine::Get().Routines().StopAll(c);
    }
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void Scene::QueueStart(Component& c)
{
    if (!c.m_Started && !c.m_StartQueued) {
        c.m_StartQueued = true;
        m_PendingStart.push_back(&c);
    }
}

void Scene::RunStartSteps()
{
    // Components enabled by a Start step are started in the same pass.
    while (!m_PendingStart.empty()) {
        std::vector<Component*> pending;
        pending.swap(m_PendingStart);
        std::stable_sort(pending.begin(), pending.end(), [](const Component* a, const Component* b) {
            return a->m_ExecutionOrder != b->m_ExecutionOrder ? a->m_ExecutionOrder < b->m_ExecutionOrder
                                                              : a->m_Sequence < b->m_Sequence;
        });
        for (Component* c : pending) {
            c->m_StartQueued = false;
            if (c->m_Started || c->m_Destroyed) {
                continue;
            }
            if (!c->IsActiveAndEnabled()) {
                continue; // started when it is next enabled
            }
            c->m_Started = true;
            Guarded(*c, "Start", [&] { c->Start(); });
        }
    }
}

template <class Step> void Scene::ForEachComponent(Step step, const char* what)
{
    const std::size_t count = m_Components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = m_Components[i];
        if (c && c->m_Started && c->IsActiveAndEnabled()) {
            Guarded(*c, what, [&] { step(*c); });
        }
    }
}

void Scene::RunUpdates()
{
    ForEachComponent([](Component& c) { c.Update(); }, "Update");
}

void Scene::RunLateUpdates()
{
    ForEachComponent([](Component& c) { c.LateUpdate(); }, "LateUpdate");
}

void Scene::Destroy(GameObject& object, double delaySeconds)
{
    if (object.m_PendingDestroy) {
        return;
    }
    if (delaySeconds > 0.0) {
        m_TimedDestroy.push_back({ Ref<GameObject>(object), Time::Now() + delaySeconds });
        return;
    }
    m_PendingDestroy.push_back(&object);
    object.m_PendingDestroy = true;
}

void Scene::Destroy(Component& component)
{
    // A component whose object is on its way out goes with the object; a queued one is queued once.
    if (component.m_Destroyed || component.m_Owner->m_PendingDestroy
        || std::find(m_PendingComponentDestroy.begin(), m_PendingComponentDestroy.end(), &component)
            != m_PendingComponentDestroy.end()) {
        return;
    }
    m_PendingComponentDestroy.push_back(&component);
}

void Scene::MarkDestroy(GameObject& o)
{
    o.m_PendingDestroy = true;
    for (Transform* child : o.transform().Children()) {
        MarkDestroy(child->gameObject());
    }
}

void Scene::FlushDestroyed()
{
    if (!m_TimedDestroy.empty() && Engine::Exists()) {
        const double now = Time::Now();
        std::vector<TimedDestroy> keep;
        std::vector<GameObject*> due;
        for (auto& t : m_TimedDestroy) {
            if (!t.target) {
                continue;
            }
            if (now + 1e-6 >= t.time) {
                due.push_back(t.target.Get());
            } else {
                keep.push_back(t);
            }
        }
        m_TimedDestroy.swap(keep);
        for (GameObject* o : due) {
            Destroy(*o);
        }
    }

    // Components destroyed on their own are freed when the flush ends: a destroy handler may queue
    // one again while it is being destroyed, and the queue must still be able to look at it.
    std::vector<std::unique_ptr<Component>> released;
    // Destroy handlers may destroy more objects and components: loop until nothing is pending.
    while (!m_PendingComponentDestroy.empty() || !m_PendingDestroy.empty()) {
        while (!m_PendingComponentDestroy.empty()) {
            std::vector<Component*> comps;
            comps.swap(m_PendingComponentDestroy);
            for (Component* c : comps) {
                if (c->m_Destroyed) {
                    continue;
                }
                DeactivateComponent(*c);
                if (c->m_Awoken) {
                    Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
                }
                c->m_Destroyed = true;
                m_Components[c->m_Slot] = nullptr;
                m_ComponentsHaveHoles = true;
                std::erase(m_PendingStart, c);
                auto& list = c->m_Owner->m_Components;
                auto it = std::find_if(
                    list.begin(), list.end(), [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
                if (it != list.end()) {
                    released.push_back(std::move(*it));
                    list.erase(it);
                }
            }
        }

        while (!m_PendingDestroy.empty()) {
            std::vector<GameObject*> roots;
            roots.swap(m_PendingDestroy);
            std::vector<GameObject*> doomed;
            for (GameObject* r : roots) {
                MarkDestroy(*r);
            }
            for (auto& o : m_Objects) {
                if (o->m_PendingDestroy) {
                    doomed.push_back(o.get());
                }
            }
            for (GameObject* o : doomed) {
                for (auto& c : o->m_Components) {
                    if (!c->m_Destroyed) {
                        DeactivateComponent(*c);
                    }
                }
            }
            for (GameObject* o : doomed) {
                for (auto& c : o->m_Components) {
                    if (!c->m_Destroyed) {
                        if (c->m_Awoken) {
                            Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
                        }
                        c->m_Destroyed = true;
                        m_Components[c->m_Slot] = nullptr;
                        m_ComponentsHaveHoles = true;
                    }
                }
            }
            // Unlink from parents outside this round (they may be queued for the next), then free.
            std::vector<GameObject*> round = doomed;
            std::sort(round.begin(), round.end());
            auto inRound = [&](const GameObject* o) { return std::binary_search(round.begin(), round.end(), o); };
            for (GameObject* o : doomed) {
                Transform* parent = o->transform().Parent();
                if (parent && !inRound(&parent->gameObject())) {
                    parent->DetachChild(&o->transform());
                    o->transform().m_Parent = nullptr;
                }
            }
            std::erase_if(m_PendingStart, [](Component* c) { return c->m_Destroyed; });
            std::erase_if(m_PendingComponentDestroy, [](Component* c) { return c->m_Owner->m_PendingDestroy; });
            std::erase_if(m_Objects, [&](const std::unique_ptr<GameObject>& o) { return inRound(o.get()); });
        }
    }

    if (m_ComponentsHaveHoles) {
        std::erase(m_Components, nullptr);
        for (std::size_t i = 0; i < m_Components.size(); ++i) {
            m_Components[i]->m_Slot = i;
        }
        m_ComponentsHaveHoles = false;
    }
}

void Scene::DestroyAllTransient()
{
    for (auto& o : m_Objects) {
        if (!o->transform().Parent() && !o->m_Persistent) {
            Destroy(*o);
        }
    }
    std::erase_if(m_TimedDestroy, [](const TimedDestroy& t) { return !t.target || !t.target->IsPersistent(); });
    FlushDestroyed();
}

GameObject* Scene::Find(std::string_view name) const
{
    for (const auto& o : m_Objects) {
        if (!o->m_PendingDestroy && o->ActiveInHierarchy() && o->Name() == name) {
            return o.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> Scene::Roots() const
{
    std::vector<GameObject*> out;
    for (const auto& o : m_Objects) {
        if (!o->transform().Parent() && !o->m_PendingDestroy) {
            out.push_back(o.get());
        }
    }
    return out;
}

void SceneManager::Register(std::string name, SceneFunction build)
{
    m_Functions[std::move(name)] = std::move(build);
}

void SceneManager::LoadScene(const std::string& name)
{
    m_Pending = name;
}

void SceneManager::LoadSceneNow(const std::string& name)
{
    auto it = m_Functions.find(name);
    if (it == m_Functions.end()) {
        Log::Error("Scene '" + name + "' is not registered");
        return;
    }
    if (!m_Active.empty()) {
        m_Scene.DestroyAllTransient();
        std::string old = m_Active;
        OnSceneUnloaded.Raise(old);
    }
    m_Active = name;
    try {
        m_Scene.Batch([&] { it->second(m_Scene); });
    } catch (const std::exception& e) {
        Log::Error("Scene '" + name + "' failed to build: " + e.what());
        ++m_BuildFailures;
    }
    OnSceneLoaded.Raise(m_Active);
}

void SceneManager::ProcessPendingLoad()
{
    if (m_Pending.empty()) {
        return;
    }
    std::string name;
    name.swap(m_Pending);
    LoadSceneNow(name);
}

} // namespace engine
