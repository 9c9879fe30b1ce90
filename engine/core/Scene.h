#pragma once
// The object store of the running game and the loader that fills it.
//
// One Scene holds every object, roots and children alike, in creation order; objects marked
// DontDestroyOnLoad survive a load, every other object is destroyed by it. The SceneManager
// builds a named scene by calling its scene function inside a batch (so configured fields are
// in place before Awake), and reloads it at the end of the frame in which LoadScene was asked.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Notification.h"

namespace engine {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new active object at the root, or under parent (local pose zero).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);

    // Runs build with Awake/OnEnable of everything it adds deferred to its end. Nests.
    template <class F> decltype(auto) Batch(F&& build)
    {
        BeginBatch();
        struct End {
            Scene* s;
            ~End() { s->EndBatch(); }
        } end { this };
        return build();
    }
    void BeginBatch();
    void EndBatch();
    bool InBatch() const { return m_BatchDepth > 0; }
    // Counts the switches and moves of objects (SetActive, SetParent), so a walk over a
    // hierarchy can tell whether a step it ran changed the states it is going by.
    std::uint64_t ActivationChanges() const { return m_ActivationChanges; }
    void NoteActivationChange() { ++m_ActivationChanges; }

    // Deferred to the end of the frame (or after delay seconds of game time). Destroying an
    // object destroys its descendants.
    void Destroy(GameObject& object, double delaySeconds = 0.0);
    void Destroy(Component& component);

    // Searches live objects in creation order.
    template <class T> T* FindObjectOfType(bool includeInactive = false) const
    {
        for (const auto& o : m_Objects) {
            if (o->m_PendingDestroy || (!includeInactive && !o->ActiveInHierarchy())) {
                continue;
            }
            if (T* t = o->GetComponent<T>()) {
                if (includeInactive || t->Enabled()) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const
    {
        std::vector<T*> out;
        for (const auto& o : m_Objects) {
            if (o->m_PendingDestroy || (!includeInactive && !o->ActiveInHierarchy())) {
                continue;
            }
            for (T* t : o->GetComponents<T>()) {
                out.push_back(t);
            }
        }
        return out;
    }
    GameObject* Find(std::string_view name) const;
    std::vector<GameObject*> Roots() const;
    std::size_t ObjectCount() const { return m_Objects.size(); }

    // Frame steps, driven by the Engine.
    void RunStartSteps();
    void RunUpdates();
    void RunLateUpdates();
    // A component added by a handler this runs (OnDisable, OnDestroy) joins its object once that
    // round of handlers is over: GetComponent does not find it before, and it is dropped, never
    // awoken, when it is destroyed first or its object goes in the same flush.
    void FlushDestroyed();
    // Destroys every object not marked persistent, at once (used by scene loads).
    void DestroyAllTransient();

private:
    friend class GameObject;
    friend class Component;

    // Adds a component to its owner (already set), or queues it while the destroy flush runs.
    void Attach(std::unique_ptr<Component> c);
    void Register(Component& c);
    void QueueStart(Component& c);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void MarkDestroy(GameObject& o, std::vector<GameObject*>& doomed);
    // Components that may do something in one frame step, in creation order. A component
    // that leaves (destroyed, or found to have an empty step) leaves a hole, closed at the
    // end of the frame; slot is the component's field that holds its place.
    struct StepList {
        std::vector<Component*> items;
        std::size_t firstHole = Component::NOT_LISTED;
        std::size_t Component::*slot;
    };
    static void Unlist(StepList& list, Component& c);
    static void CloseHoles(StepList& list);
    void Unlist(Component& c);
    template <class Step> void RunStep(StepList& list, Step step, bool Component::*empty, const char* what);

    std::vector<std::unique_ptr<GameObject>> m_Objects;
    StepList m_Updating { {}, Component::NOT_LISTED, &Component::m_UpdateSlot };
    StepList m_LateUpdating { {}, Component::NOT_LISTED, &Component::m_LateUpdateSlot };
    std::vector<Component*> m_PendingStart;
    std::vector<Component*> m_BatchComponents;
    std::vector<Component*> m_SpareBatch; // room kept from the last batch's list
    std::vector<GameObject*> m_PendingDestroy;
    std::vector<Component*> m_PendingComponentDestroy;
    // Components added by destroy handlers: they join their objects once the handlers of the
    // current round have run (a handler may be walking its object's components).
    std::vector<std::unique_ptr<Component>> m_QueuedAttach;
    bool m_Flushing = false;
    struct TimedDestroy {
        Ref<GameObject> target;
        double time;
    };
    std::vector<TimedDestroy> m_TimedDestroy;
    double m_NextTimedDestroy = 0.0; // no timed destroy is due before this game time
    int m_BatchDepth = 0;
    std::uint64_t m_NextSequence = 1;
    std::uint64_t m_ActivationChanges = 0;
};

using SceneFunction = std::function<void(Scene&)>;

class SceneManager {
public:
    explicit SceneManager(Scene& scene)
        : m_Scene(scene)
    { }

    void Register(std::string name, SceneFunction build);
    // Loads at the end of the current frame (a later call in the same frame wins).
    void LoadScene(const std::string& name);
    // Loads at once: the current transient objects are destroyed, the scene is built.
    void LoadSceneNow(const std::string& name);
    const std::string& ActiveSceneName() const { return m_Active; }
    bool HasPendingLoad() const { return !m_Pending.empty(); }
    // Scene functions that threw (logged, the scene stayed partly built) since the start.
    int BuildFailures() const { return m_BuildFailures; }

    // Runs a pending load; called by the Engine at the end of the frame.
    void ProcessPendingLoad();

    // Raised with the scene name once the scene's objects are created and enabled.
    Notification<const std::string&> OnSceneLoaded;
    // Raised with the old scene name after its objects have been destroyed.
    Notification<const std::string&> OnSceneUnloaded;

private:
    Scene& m_Scene;
    std::map<std::string, SceneFunction> m_Functions;
    std::string m_Active;
    std::string m_Pending;
    int m_BuildFailures = 0;
};

} // namespace engine
