#include "game/input/SwipeRotateCameraRelative.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/gfx/Camera.h"
#include "engine/input/TouchService.h"
#include "engine/tween/Tweens.h"

engine::Transform* SwipeRotateCameraRelative::TargetRef::Get() const
{
    engine::GameObject* o = object.Get();
    return o ? &o->transform() : nullptr;
}

void SwipeRotateCameraRelative::TargetRef::Reset(engine::Transform* t)
{
    object.Reset(t ? &t->gameObject() : nullptr);
}

void SwipeRotateCameraRelative::Init(engine::Transform& target)
{
    m_RotationTarget.Reset(&target);
}

void SwipeRotateCameraRelative::Start()
{
    if (!m_RotationTarget.Get()) {
        m_RotationTarget.Reset(&transform());
    }
    if (!m_ReferenceCamera) {
        m_ReferenceCamera.Reset(engine::Camera::Main());
    }
    lastRotation = m_RotationTarget.Get()->Rotation();
}

void SwipeRotateCameraRelative::OnEnable()
{
    auto& touch = engine::TouchService::Get();
    m_Disposables.push_back(touch.OnFingerDown.Subscribe([this](const engine::Finger& f) { HandleFingerDown(f); }));
    m_Disposables.push_back(touch.OnFingerUp.Subscribe([this](const engine::Finger& f) { HandleFingerUp(f); }));
    m_Disposables.push_back(touch.OnFingerUpdate.Subscribe([this](const engine::Finger& f) { HandleFingerUpdate(f); }));
}

void SwipeRotateCameraRelative::OnDisable()
{
    m_Disposables.clear();
}

void SwipeRotateCameraRelative::HandleFingerDown(const engine::Finger& finger)
{
    if (m_DisableOnUI && finger.isOverGui) {
        return;
    }
    isDragging = true;
    swipeVelocity = glm::vec2(0.0f);
    if (m_OnRotationStarted) {
        m_OnRotationStarted->Raise();
    }
}

void SwipeRotateCameraRelative::HandleFingerUp(const engine::Finger&)
{
    isDragging = false;
}

void SwipeRotateCameraRelative::HandleFingerUpdate(const engine::Finger& finger)
{
    if (!m_IsEnabled || !isDragging || (m_DisableOnUI && finger.isOverGui)) {
        return;
    }
    glm::vec2 d = finger.ScaledDelta();
    glm::vec2 movement(d.x, -d.y);
    swipeVelocity = swipeVelocity + (movement - swipeVelocity) * 0.5f;
}

float SwipeRotateCameraRelative::AngleBetween(const glm::quat& a, const glm::quat& b)
{
    float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    if (d > 0.999999f) {
        return 0.0f;
    }
    return glm::degrees(2.0f * std::acos(d));
}

void SwipeRotateCameraRelative::Update()
{
    engine::Camera* cam = m_ReferenceCamera.Get();
    engine::Transform* target = m_RotationTarget.Get();
    if (!m_IsEnabled || !cam || !target) {
        return;
    }
    const glm::vec3 r = cam->transform().Right();
    const glm::vec3 u = cam->transform().Up();
    const float vx = swipeVelocity.x;
    const float vy = swipeVelocity.y;
    const float dt = engine::Time::DeltaTime();
    glm::vec3 e = Inverted ? (u * vx - r * vy) : (r * vy - u * vx);
    e *= rotationSpeed * dt;
    // Euler angles about the world axes, z first, then x, then y.
    const glm::vec3 rad = glm::radians(e);
    const glm::quat E = glm::angleAxis(rad.y, glm::vec3(0, 1, 0)) * glm::angleAxis(rad.x, glm::vec3(1, 0, 0))
        * glm::angleAxis(rad.z, glm::vec3(0, 0, 1));
    target->SetRotation(E * target->Rotation());

    totalAngleRotated += AngleBetween(target->Rotation(), lastRotation);
    if (totalAngleRotated >= m_DragNeededBeforeEventTrigger) {
        if (m_OnRotated) {
            m_OnRotated->Raise();
        }
        totalAngleRotated = 0.0f;
    }
    lastRotation = target->Rotation();
    if (!isDragging) {
        const float f = std::clamp(dt * dragDamping, 0.0f, 1.0f);
        swipeVelocity *= (1.0f - f);
    }
}

void SwipeRotateCameraRelative::ResetRotation()
{
    engine::Transform* target = m_RotationTarget.Get();
    if (!target) {
        return;
    }
    engine::Tweens::KillTarget(*target, false);
    engine::LifeWatch self(*this);
    engine::Tweens::Rotate(*target, glm::vec3(0.0f), 0.4f).SetEase(engine::Ease::InOutQuad).OnComplete([this, self] {
        if (!self.Alive()) {
            return;
        }
        totalAngleRotated = 0.0f;
        if (engine::Transform* t = m_RotationTarget.Get()) {
            lastRotation = t->Rotation();
        }
    });
}
