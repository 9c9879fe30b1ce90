#include "game/input/ObjectZoomer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

void ObjectZoomer::MoveObjectToPosition(float t, float smoothTime, bool instant)
{
    engine::GameObject* object = m_Object.Get();
    engine::GameObject* minPoint = m_MinPoint.Get();
    engine::GameObject* maxPoint = m_MaxPoint.Get();
    if (!object || !minPoint || !maxPoint) {
        return;
    }
    t = std::clamp(t, 0.0f, 1.0f);
    const glm::vec3 a = minPoint->transform().Position();
    const glm::vec3 b = maxPoint->transform().Position();
    const glm::vec3 p = a + t * (b - a);
    if (!smoothZoom || instant) {
        object->transform().SetPosition(p);
        return;
    }
    zoomTween.Kill(false);
    zoomTween = engine::Tweens::Move(object->transform(), p, smoothTime).SetEase(engine::Ease::InOutQuad).Handle();
}

void ObjectZoomer::Init(engine::Transform* target)
{
    m_Object.Reset(target ? &target->gameObject() : nullptr);
    if (!target || !m_MinPoint || !m_MaxPoint) {
        engine::Log::Error("ObjectZoomer: Missing references!");
        SetEnabled(false);
        return;
    }
    currentT = m_StartZoomValue;
    MoveObjectToPosition(m_StartZoomValue, m_SmoothTime, true);
    // The shared value outlives the scene: it now tells where this figure really is, so the
    // slider shows that and any move away from it, also back to the last scene's value, counts.
    if (m_ZoomValue) {
        m_ZoomValue->SetValueSilently(std::clamp(currentT, 0.0f, 1.0f));
    }
}

void ObjectZoomer::Start()
{
    m_IsEnabled = true;
}

void ObjectZoomer::OnEnable()
{
    if (m_ZoomValue) {
        m_DisposableZoom = m_ZoomValue->Subscribe([this](float v) { OnSliderChanged(v); });
    }
}

void ObjectZoomer::OnDisable()
{
    m_DisposableZoom.Dispose();
}

void ObjectZoomer::OnSliderChanged(float value)
{
    if (!m_IsEnabled) {
        return;
    }
    value = std::clamp(value, 0.0f, 1.0f);
    currentT = value;
    MoveObjectToPosition(value, m_SmoothTime, false);
}

void ObjectZoomer::UpdatePosition()
{
    MoveObjectToPosition(currentT, 5.0f, false);
}

void ObjectZoomer::ZoomIn()
{
    currentT = 1.0f;
    MoveObjectToPosition(currentT, m_SmoothTime, false);
}

void ObjectZoomer::ZoomOut()
{
    currentT = 0.0f;
    MoveObjectToPosition(currentT, m_SmoothTime, false);
}

void ObjectZoomer::ResetZoom()
{
    ZoomOut();
}

void ObjectZoomer::SetZoomLevel(float normalizedValue)
{
    currentT = std::clamp(normalizedValue, 0.0f, 1.0f);
    MoveObjectToPosition(currentT, m_SmoothTime, false);
}
