#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : m_Scene(&scene)
    , m_Name(std::move(name))
    , m_Transform(*this)
{ }

GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const
{
    for (const Transform* t = &m_Transform; t; t = t->Parent()) {
        if (!t->gameObject().m_ActiveSelf) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active)
{
    if (m_ActiveSelf == active) {
        return;
    }
    m_ActiveSelf = active;
    m_Scene->NoteActivationChange();
    RefreshActivation();
}

void GameObject::RefreshActivation()
{
    RefreshActivation(ActiveInHierarchy());
}

void GameObject::RefreshActivation(bool active)
{
    if (m_PendingDestroy) {
        return;
    }
    const std::uint64_t changes = m_Scene->ActivationChanges();
    // Components first (in order), then the children, as an engine walks a hierarchy.
    for (std::size_t i = 0; i < m_Components.size(); ++i) {
        Component& c = *m_Components[i];
        if (c.m_Destroyed) {
            continue;
        }
        if (active && c.m_Enabled) {
            if (!(m_Scene->InBatch() && !c.m_Awoken)) {
                m_Scene->ActivateComponent(c);
            }
        } else {
            m_Scene->DeactivateComponent(c);
        }
    }
    if (m_Transform.ChildCount() == 0) {
        return;
    }
    const std::vector<Transform*> children(m_Transform.Children().begin(), m_Transform.Children().end());
    for (Transform* child : children) {
        GameObject& o = child->gameObject();
        // A step run above may have switched an object or moved one: then ask the hierarchy.
        const bool childActive
            = m_Scene->ActivationChanges() == changes ? active && o.m_ActiveSelf : o.ActiveInHierarchy();
        o.RefreshActivation(childActive);
    }
}

void GameObject::OnHierarchyChanged(bool wasActive)
{
    m_Scene->NoteActivationChange();
    // Every component of the subtree is already in line with a state that did not change (a
    // component added inside a batch waits for the batch's end either way); a figure of
    // thousands of objects moves without a walk over them.
    const bool active = ActiveInHierarchy();
    if (active == wasActive) {
        return;
    }
    RefreshActivation(active);
}

void GameObject::Attach(std::unique_ptr<Component> c)
{
    c->m_Owner = this;
    m_Scene->Attach(std::move(c));
}

void GameObject::DontDestroyOnLoad()
{
    m_Transform.Root()->gameObject().m_Persistent = true;
}

bool GameObject::IsPersistent() const
{
    return const_cast<Transform&>(m_Transform).Root()->gameObject().m_Persistent;
}

} // namespace engine
