#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"

namespace engine {

glm::vec3 Transform::LocalEulerAngles() const
{
    return glm::degrees(glm::eulerAngles(m_LocalRotation));
}
void Transform::SetLocalEulerAngles(const glm::vec3& d)
{
    m_LocalRotation = glm::quat(glm::radians(d));
}

glm::mat4 Transform::LocalMatrix() const
{
    glm::mat4 m = glm::translate(glm::mat4(1.0f), m_LocalPosition);
    m *= glm::mat4_cast(m_LocalRotation);
    return glm::scale(m, m_LocalScale);
}

glm::mat4 Transform::LocalToWorldMatrix() const
{
    glm::mat4 m = LocalMatrix();
    for (const Transform* p = m_Parent; p; p = p->m_Parent) {
        m = p->LocalMatrix() * m;
    }
    return m;
}

glm::mat4 Transform::WorldToLocalMatrix() const
{
    return glm::inverse(LocalToWorldMatrix());
}

glm::vec3 Transform::Position() const
{
    if (!m_Parent) {
        return m_LocalPosition;
    }
    return m_Parent->TransformPoint(m_LocalPosition);
}

glm::quat Transform::Rotation() const
{
    glm::quat r = m_LocalRotation;
    for (const Transform* p = m_Parent; p; p = p->m_Parent) {
        r = p->m_LocalRotation * r;
    }
    return r;
}

glm::vec3 Transform::LossyScale() const
{
    glm::vec3 s = m_LocalScale;
    for (const Transform* p = m_Parent; p; p = p->m_Parent) {
        s *= p->m_LocalScale;
    }
    return s;
}

void Transform::SetPosition(const glm::vec3& p)
{
    m_LocalPosition = m_Parent ? m_Parent->InverseTransformPoint(p) : p;
}

void Transform::SetRotation(const glm::quat& r)
{
    glm::quat n = glm::normalize(r);
    m_LocalRotation = m_Parent ? glm::normalize(glm::inverse(m_Parent->Rotation()) * n) : n;
}

glm::vec3 Transform::EulerAngles() const
{
    return glm::degrees(glm::eulerAngles(Rotation()));
}
void Transform::SetEulerAngles(const glm::vec3& d)
{
    SetRotation(glm::quat(glm::radians(d)));
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r)
{
    SetPosition(p);
    SetRotation(r);
}

glm::vec3 Transform::Right() const
{
    return glm::normalize(Rotation() * glm::vec3(1, 0, 0));
}
glm::vec3 Transform::Up() const
{
    return glm::normalize(Rotation() * glm::vec3(0, 1, 0));
}
glm::vec3 Transform::Forward() const
{
    return glm::normalize(Rotation() * glm::vec3(0, 0, 1));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const
{
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const
{
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const
{
    return Rotation() * local;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const
{
    return glm::inverse(Rotation()) * world;
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees)
{
    if (glm::length(axis) < 1e-12f) {
        return;
    }
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    glm::vec3 p = Position();
    SetPosition(point + q * (p - point));
    SetRotation(q * Rotation());
}

void Transform::RotateWorld(const glm::vec3& axis, float degrees)
{
    if (glm::length(axis) < 1e-12f) {
        return;
    }
    SetRotation(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)) * Rotation());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    if (parent == m_Parent) {
        return;
    }
    for (Transform* p = parent; p; p = p->m_Parent) {
        if (p == this) {
            throw std::invalid_argument("Transform::SetParent: a transform cannot become its own descendant");
        }
    }
    const bool wasActive = m_Owner->ActiveInHierarchy();
    glm::vec3 worldPos(0.0f);
    glm::quat worldRot(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 worldScale(1.0f);
    if (worldPositionStays) {
        worldPos = Position();
        worldRot = Rotation();
        worldScale = LossyScale();
    }
    if (m_Parent) {
        m_Parent->DetachChild(this);
    }
    m_Parent = parent;
    if (parent) {
        // Room for a few children at once: most parents get more than one (one allocation,
        // not one for each of the first few).
        constexpr std::size_t FIRST_ROOM = 4;
        if (parent->m_Children.capacity() == 0) {
            parent->m_Children.reserve(FIRST_ROOM);
        }
        parent->m_Children.push_back(this);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 ps = parent ? parent->LossyScale() : glm::vec3(1.0f);
        m_LocalScale = worldScale / glm::max(glm::abs(ps), glm::vec3(1e-12f)) * glm::sign(ps + glm::vec3(1e-30f));
    }
    m_Owner->OnHierarchyChanged(wasActive);
}

Transform* Transform::Root()
{
    Transform* t = this;
    while (t->m_Parent) {
        t = t->m_Parent;
    }
    return t;
}

std::size_t Transform::SiblingIndex() const
{
    if (!m_Parent) {
        return 0;
    }
    auto& c = m_Parent->m_Children;
    return static_cast<std::size_t>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::SetSiblingIndex(std::size_t index)
{
    if (!m_Parent) {
        return;
    }
    auto& c = m_Parent->m_Children;
    c.erase(std::find(c.begin(), c.end(), this));
    c.insert(c.begin() + static_cast<std::ptrdiff_t>(std::min(index, c.size())), this);
}

Transform* Transform::Find(std::string_view path) const
{
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : m_Children) {
        if (c->gameObject().Name() == head) {
            if (slash == std::string_view::npos) {
                return c;
            }
            if (Transform* deeper = c->Find(path.substr(slash + 1))) {
                return deeper;
            }
        }
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Transform* p = this; p; p = p->m_Parent) {
        if (p == &ancestor) {
            return true;
        }
    }
    return false;
}

void Transform::DetachChild(Transform* child)
{
    std::erase(m_Children, child);
}

} // namespace engine
