#include "engine/core/Scene.h"

#include <algorithm>
#include <exception>
#include <limits>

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
    m_QueuedAttach.clear();
    m_Updating.items.clear();
    m_LateUpdating.items.clear();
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
    // The list is taken (an Awake may start a batch of its own); the one taken last time
    // lends its room to the next batch.
    std::vector<Component*> batch = std::move(m_BatchComponents);
    m_BatchComponents = std::move(m_SpareBatch);
    m_BatchComponents.clear();
    // Usually already in order: components are mostly added to the object made last. Each
    // object's number is read once, so a large batch sorts small keys in one block of memory
    // (a small one, still at hand, is sorted where it is).
    const auto byOwner
        = [](const Component* a, const Component* b) { return a->m_Owner->m_Sequence < b->m_Owner->m_Sequence; };
    constexpr std::size_t SMALL_BATCH = 64;
    if (batch.size() <= SMALL_BATCH) {
        if (!std::is_sorted(batch.begin(), batch.end(), byOwner)) {
            std::stable_sort(batch.begin(), batch.end(), byOwner);
        }
    } else {
        struct Keyed {
            std::uint64_t object;
            Component* component;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(batch.size());
        for (Component* c : batch) {
            keyed.push_back({ c->m_Owner->m_Sequence, c });
        }
        const auto byObject = [](const Keyed& a, const Keyed& b) { return a.object < b.object; };
        if (!std::is_sorted(keyed.begin(), keyed.end(), byObject)) {
            std::stable_sort(keyed.begin(), keyed.end(), byObject);
            for (std::size_t i = 0; i < keyed.size(); ++i) {
                batch[i] = keyed[i].component;
            }
        }
    }
    // Awake then OnEnable, component by component, object by object. An object's state in
    // the hierarchy is looked up once for its components in a row, while no step has switched
    // or moved an object since.
    const GameObject* owner = nullptr;
    bool ownerActive = false;
    std::uint64_t changes = 0;
    for (Component* c : batch) {
        if (c->m_Destroyed || c->m_Owner->m_PendingDestroy || c->m_Awoken) {
            continue;
        }
        if (c->m_Owner != owner || m_ActivationChanges != changes) {
            owner = c->m_Owner;
            ownerActive = owner->ActiveInHierarchy();
            changes = m_ActivationChanges;
        }
        if (ownerActive) {
            ActivateComponent(*c);
        }
    }
    batch.clear();
    m_SpareBatch = std::move(batch);
}

void Scene::Attach(std::unique_ptr<Component> c)
{
    if (m_Flushing) {
        c->m_AttachQueued = true;
        m_QueuedAttach.push_back(std::move(c));
        return;
    }
    Component& ref = *c;
    ref.m_Owner->m_Components.push_back(std::move(c));
    Register(ref);
}

void Scene::Register(Component& c)
{
    c.m_Sequence = m_NextSequence++;
    for (auto [list, empty] :
        { std::pair { &m_Updating, c.m_UpdateIsEmpty }, std::pair { &m_LateUpdating, c.m_LateUpdateIsEmpty } }) {
        if (!empty) {
            c.*(list->slot) = list->items.size();
            list->items.push_back(&c);
        }
    }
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
    if (c.m_Destroyed || c.m_AttachQueued || c.m_Owner->m_PendingDestroy) {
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

void Scene::Unlist(StepList& list, Component& c)
{
    std::size_t& slot = c.*(list.slot);
    if (slot == Component::NOT_LISTED) {
        return;
    }
    list.items[slot] = nullptr;
    list.firstHole = std::min(list.firstHole, slot);
    slot = Component::NOT_LISTED;
}

void Scene::Unlist(Component& c)
{
    Unlist(m_Updating, c);
    Unlist(m_LateUpdating, c);
}

void Scene::CloseHoles(StepList& list)
{
    if (list.firstHole == Component::NOT_LISTED) {
        return;
    }
    // Only the part from the first hole on moves; the list keeps its order.
    auto kept
        = std::remove(list.items.begin() + static_cast<std::ptrdiff_t>(list.firstHole), list.items.end(), nullptr);
    list.items.erase(kept, list.items.end());
    for (std::size_t i = list.firstHole; i < list.items.size(); ++i) {
        list.items[i]->*(list.slot) = i;
    }
    list.firstHole = Component::NOT_LISTED;
}

template <class Step> void Scene::RunStep(StepList& list, Step step, bool Component::*empty, const char* what)
{
    // Components added by a step join the list at its end and run from the next frame on.
    const std::size_t count = list.items.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list.items[i];
        if (c && c->m_Started && c->IsActiveAndEnabled()) {
            Guarded(*c, what, [&] { step(*c); });
            if (c->*empty) {
                Unlist(list, *c);
            }
        }
    }
}

void Scene::RunUpdates()
{
    RunStep(
        m_Updating, [](Component& c) { c.Update(); }, &Component::m_UpdateIsEmpty, "Update");
}

void Scene::RunLateUpdates()
{
    RunStep(
        m_LateUpdating, [](Component& c) { c.LateUpdate(); }, &Component::m_LateUpdateIsEmpty, "LateUpdate");
}

void Scene::Destroy(GameObject& object, double delaySeconds)
{
    if (object.m_PendingDestroy) {
        return;
    }
    if (delaySeconds > 0.0) {
        m_TimedDestroy.push_back({ Ref<GameObject>(object), Time::Now() + delaySeconds });
        m_NextTimedDestroy = std::min(m_NextTimedDestroy, m_TimedDestroy.back().time);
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

void Scene::MarkDestroy(GameObject& o, std::vector<GameObject*>& doomed)
{
    o.m_PendingDestroy = true;
    doomed.push_back(&o);
    for (Transform* child : o.transform().Children()) {
        MarkDestroy(child->gameObject(), doomed);
    }
}

void Scene::FlushDestroyed()
{
    if (!m_TimedDestroy.empty() && Engine::Exists() && Time::Now() + 1e-6 >= m_NextTimedDestroy) {
        const double now = Time::Now();
        std::vector<TimedDestroy> keep;
        std::vector<GameObject*> due;
        m_NextTimedDestroy = std::numeric_limits<double>::infinity();
        for (auto& t : m_TimedDestroy) {
            if (!t.target) {
                continue;
            }
            if (now + 1e-6 >= t.time) {
                due.push_back(t.target.Get());
            } else {
                keep.push_back(t);
                m_NextTimedDestroy = std::min(m_NextTimedDestroy, t.time);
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
    struct FlushScope {
        bool& flag;
        explicit FlushScope(bool& f)
            : flag(f)
        {
            flag = true;
        }
        ~FlushScope() { flag = false; }
    } flushing { m_Flushing };
    // A component added during the flush and dropped before it joined its object.
    auto dropQueued = [&](Component* c) {
        auto it = std::find_if(m_QueuedAttach.begin(), m_QueuedAttach.end(),
            [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        c->m_Destroyed = true;
        released.push_back(std::move(*it));
        m_QueuedAttach.erase(it);
    };
    // Destroy handlers may destroy more objects and components and add components: loop until
    // nothing is pending.
    while (!m_PendingComponentDestroy.empty() || !m_PendingDestroy.empty() || !m_QueuedAttach.empty()) {
        while (!m_PendingComponentDestroy.empty()) {
            std::vector<Component*> comps;
            comps.swap(m_PendingComponentDestroy);
            for (Component* c : comps) {
                if (c->m_Destroyed) {
                    continue;
                }
                if (c->m_AttachQueued) {
                    dropQueued(c);
                    continue;
                }
                DeactivateComponent(*c);
                if (c->m_Awoken) {
                    Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
                }
                c->m_Destroyed = true;
                Unlist(*c);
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
            // The roots and their descendants, in creation order (the order of m_Objects).
            std::vector<GameObject*> doomed;
            for (GameObject* r : roots) {
                MarkDestroy(*r, doomed);
            }
            auto byCreation = [](const GameObject* a, const GameObject* b) { return a->m_Sequence < b->m_Sequence; };
            std::sort(doomed.begin(), doomed.end(), byCreation);
            doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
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
                        Unlist(*c);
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
            std::vector<Component*> orphans;
            for (const auto& c : m_QueuedAttach) {
                if (inRound(c->m_Owner)) {
                    orphans.push_back(c.get());
                }
            }
            for (Component* c : orphans) {
                dropQueued(c);
            }
            // Objects before the first doomed one stay where they are.
            const auto from = std::lower_bound(m_Objects.begin(), m_Objects.end(), doomed.front(),
                [&](const std::unique_ptr<GameObject>& o, const GameObject* d) { return byCreation(o.get(), d); });
            m_Objects.erase(std::remove_if(from, m_Objects.end(),
                                [&](const std::unique_ptr<GameObject>& o) { return inRound(o.get()); }),
                m_Objects.end());
        }

        // Components added by the handlers above join their objects; their own Awake may add,
        // destroy and queue more, which the next pass takes.
        std::vector<std::unique_ptr<Component>> joining;
        joining.swap(m_QueuedAttach);
        for (auto& c : joining) {
            c->m_AttachQueued = false;
            if (std::erase(m_PendingComponentDestroy, c.get()) > 0) {
                // Destroyed before it joined: it never wakes.
                c->m_Destroyed = true;
                released.push_back(std::move(c));
                continue;
            }
            Component& ref = *c;
            ref.m_Owner->m_Components.push_back(std::move(c));
            Register(ref);
        }
    }

    CloseHoles(m_Updating);
    CloseHoles(m_LateUpdating);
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
