#pragma once
// Scene objects: a name, a tag, a layer, an active flag, one Transform and components.
// Objects are owned by the Scene; components are owned by their object.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& Tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
    int Layer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }

    Transform& transform() { return m_Transform; }
    const Transform& transform() const { return m_Transform; }
    Scene& GetScene() const { return *m_Scene; }

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const;
    // Enables or disables the object and, through it, its descendants' components.
    void SetActive(bool active);

    // Adds a component. Outside a batch its Awake and OnEnable run before this returns (when
    // the object is active); inside a batch they run when the batch ends.
    template <class T, class... Args> T& AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>, "T must be a Component");
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        // Known from the type: the frame need not walk it for a step it does not have.
        Component& base = ref;
        base.m_UpdateIsEmpty = detail::StepsOf<T>::template EmptyUpdate<T>();
        base.m_LateUpdateIsEmpty = detail::StepsOf<T>::template EmptyLateUpdate<T>();
        Attach(std::move(c));
        return ref;
    }

    template <class T> T* GetComponent() const
    {
        for (const auto& c : m_Components) {
            if (!c->m_Destroyed) {
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (const auto& c : m_Components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_Destroyed) {
                out.push_back(t);
            }
        }
        return out;
    }
    // Depth-first, this object first; inactive objects are skipped unless asked for.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !ActiveInHierarchy()) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (Transform* child : m_Transform.Children()) {
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T> T* GetComponentInParent() const
    {
        for (const Transform* t = &m_Transform; t; t = t->Parent()) {
            if (T* c = t->gameObject().GetComponent<T>()) {
                return c;
            }
        }
        return nullptr;
    }

    const ObjectVector<std::unique_ptr<Component>>& Components() const { return m_Components; }

    // Marks the root of this object to survive scene loads.
    void DontDestroyOnLoad();
    bool IsPersistent() const;
    bool IsBeingDestroyed() const { return m_PendingDestroy; }

    // Called by Transform after a re-parenting: the effective active state may have changed.
    // wasActive: ActiveInHierarchy() before the move.
    void OnHierarchyChanged(bool wasActive);

private:
    friend class Scene;
    friend class Component;

    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const
    {
        if (!includeInactive && !ActiveInHierarchy()) {
            return;
        }
        CollectInSubtree<T>(out, includeInactive);
    }
    // The walk below an object found active (or with inactive ones included): a child is
    // active exactly when it is active itself.
    template <class T> void CollectInSubtree(std::vector<T*>& out, bool includeInactive) const
    {
        for (const auto& c : m_Components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_Destroyed) {
                out.push_back(t);
            }
        }
        for (Transform* child : m_Transform.Children()) {
            const GameObject& o = child->gameObject();
            if (includeInactive || o.m_ActiveSelf) {
                o.CollectInSubtree<T>(out, includeInactive);
            }
        }
    }

    void Attach(std::unique_ptr<Component> c);
    // Brings every component of this subtree in line with its effective active state.
    void RefreshActivation();
    // The same, given this object's state in the hierarchy as its parent's walk found it.
    void RefreshActivation(bool active);

    Scene* m_Scene;
    std::string m_Name;
    std::string m_Tag = "Untagged";
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_Persistent = false;
    bool m_PendingDestroy = false;
    std::uint64_t m_Sequence = 0;
    Transform m_Transform;
    ObjectVector<std::unique_ptr<Component>> m_Components;
};

template <class T> T* Component::GetComponent() const
{
    return m_Owner->GetComponent<T>();
}

} // namespace engine
