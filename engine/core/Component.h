#pragma once
// Components: the behaviour attached to game objects.
//
// Lifecycle, in this order (each step runs at most once per enable, destroy ends all):
// 1. Awake      creation step; runs when the component first becomes active. Components added
//               while a scene or a prefab is being built (Scene::Batch) are awoken together
//               once the whole batch exists, object by object, so configured fields set by
//               the builder are in place; siblings may still be missing from other objects.
// 2. OnEnable   each time the component becomes active and enabled (right after Awake).
// 3. Start      once, before the first Update it receives, at the start step of the next
//               frame; all objects of the batch exist. Start steps of one frame run in
//               ascending ExecutionOrder, then in creation order.
// 4. Update, LateUpdate   every frame while active and enabled, in creation order. The frame
//               walks only components whose class overrides the step (AddComponent sees it
//               from the type; failing that, the first call of the empty default takes the
//               component off that step's list for good), so an override never calls
//               Component::Update or Component::LateUpdate itself.
// 5. OnDisable  each time it stops being active and enabled; its routines end here.
// 6. OnDestroy  once, when its object is destroyed (at the end of the frame of Destroy), if
//               it was ever awoken.
// An exception thrown by any step is logged as an error and the frame goes on.

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;

class Component;

namespace detail {
// Whether T's Update / LateUpdate is still the empty default of Component (T does not override
// it, nor does any class between). Derived from T only to name its protected steps; never made.
// A step that T makes private cannot be named and counts as overridden.
template <class T> struct StepsOf : T {
    template <class U> static constexpr bool EmptyUpdate() requires requires { &StepsOf<U>::Update; }
    {
        return std::is_same_v<decltype(&StepsOf<U>::Update), void (Component::*)()>;
    }
    template <class U> static constexpr bool EmptyUpdate() { return false; }
    template <class U> static constexpr bool EmptyLateUpdate() requires requires { &StepsOf<U>::LateUpdate; }
    {
        return std::is_same_v<decltype(&StepsOf<U>::LateUpdate), void (Component::*)()>;
    }
    template <class U> static constexpr bool EmptyLateUpdate() { return false; }
};
} // namespace detail

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *m_Owner; }
    Transform& transform() const;

    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsStarted() const { return m_Started; }
    // Destroyed, and waiting for the end of the frame to go.
    bool IsDestroyed() const { return m_Destroyed; }

    template <class T> T* GetComponent() const;

    // Start order within one frame (lower first). Configuration: set it before the first frame.
    int ExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int order) { m_ExecutionOrder = order; }

    // Runs the routine at once until its first wait; it then resumes in the routine step of
    // later frames. It ends when this component is disabled or destroyed. A routine cannot
    // start while the component is inactive (a warning is logged, 0 returned).
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Type name for messages (the dynamic type).
    std::string TypeName() const;
    // A MeshRenderer (or a class derived from one): walks over many objects find the
    // renderers without a cast on every component.
    bool IsMeshRenderer() const { return m_IsMeshRenderer; }

protected:
    virtual void Awake() { }
    virtual void OnEnable() { }
    virtual void Start() { }
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() { }
    virtual void OnDestroy() { }

    // Set by MeshRenderer's constructors.
    bool m_IsMeshRenderer = false;

private:
    friend class GameObject;
    friend class Scene;

    GameObject* m_Owner = nullptr;
    std::uint64_t m_Sequence = 0;
    // Places on the scene's update and late-update lists; NOT_LISTED once off a list.
    static constexpr std::size_t NOT_LISTED = static_cast<std::size_t>(-1);
    std::size_t m_UpdateSlot = NOT_LISTED;
    std::size_t m_LateUpdateSlot = NOT_LISTED;
    bool m_UpdateIsEmpty = false;
    bool m_LateUpdateIsEmpty = false;
    int m_ExecutionOrder = 0;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_EnableCalled = false;
    bool m_Started = false;
    bool m_StartQueued = false;
    bool m_Destroyed = false;
    bool m_AttachQueued = false; // added during the destroy flush, not yet on its object
};

} // namespace engine
