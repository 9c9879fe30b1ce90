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
    RefreshActivation();
}

void GameObject::RefreshActivation()
{
    if (m_PendingDestroy) {
        return;
    }
    const bool active = ActiveInHierarchy();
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
    const std::vector<Transform*> children = m_Transform.Children();
    for (Transform* child : children) {
        child->gameObject().RefreshActivation();
    }
}

void GameObject::OnHierarchyChanged()
{
    RefreshActivation();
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
