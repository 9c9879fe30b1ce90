#pragma once
// Position, rotation and scale of a game object, and its place in the object hierarchy.
// Units: world units (one brick stud is 1 unit wide); rotations are unit quaternions.
// Directions follow a right-handed, y-up frame: Right = +x, Up = +y, Forward = +z.

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner)
        : m_Owner(&owner)
    { }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *m_Owner; }

    // Local pose, relative to the parent (or the world at the root).
    const glm::vec3& LocalPosition() const { return m_LocalPosition; }
    const glm::quat& LocalRotation() const { return m_LocalRotation; }
    const glm::vec3& LocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const glm::vec3& p) { m_LocalPosition = p; }
    void SetLocalRotation(const glm::quat& r) { m_LocalRotation = glm::normalize(r); }
    void SetLocalScale(const glm::vec3& s) { m_LocalScale = s; }
    glm::vec3 LocalEulerAngles() const; // degrees
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World pose.
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& r);
    glm::vec3 EulerAngles() const; // degrees
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);

    // World directions of the local axes (unit length).
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    glm::vec3 Forward() const;

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

    // Rotates about an axis through a world point (degrees, world axis).
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    // Rotates by an angle about a world axis, keeping the position.
    void RotateWorld(const glm::vec3& axis, float degrees);

    // Hierarchy. With worldPositionStays the world pose is kept; otherwise the local pose is.
    Transform* Parent() const { return m_Parent; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root();
    std::size_t ChildCount() const { return m_Children.size(); }
    Transform* GetChild(std::size_t i) const { return m_Children.at(i); }
    const ObjectVector<Transform*>& Children() const { return m_Children; }
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    // The first direct child with that name, or nullptr; a '/' path walks down.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

private:
    friend class GameObject;
    friend class Scene;
    void DetachChild(Transform* child);

    GameObject* m_Owner;
    Transform* m_Parent = nullptr;
    ObjectVector<Transform*> m_Children;
    glm::vec3 m_LocalPosition { 0.0f };
    glm::quat m_LocalRotation { 1.0f, 0.0f, 0.0f, 0.0f };
    glm::vec3 m_LocalScale { 1.0f };
};

} // namespace engine
