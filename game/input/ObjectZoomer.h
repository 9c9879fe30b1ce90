#pragma once
// Places the figure root on the line between two points, at a parameter 0 … 1 taken from the
// shared zoom value (the display's slider), gliding there with a short in-out animation.

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Transform;
}

class ObjectZoomer : public engine::Component {
public:
    // Takes the object to move and puts it at the start value at once, and sets the shared
    // zoom value to it without announcing it. Missing target or end points: "ObjectZoomer:
    // Missing references!" and the zoomer disables itself.
    void Init(engine::Transform* target);
    // Glides (5 s) back to the current zoom point, after the figure root was re-centred.
    void UpdatePosition();
    void ZoomIn();
    void ZoomOut();
    void ResetZoom();
    void SetZoomLevel(float normalizedValue);

    float CurrentT() const { return currentT; }

    // Configuration (set by the scene).
    engine::Ref<engine::GameObject> m_MinPoint;
    engine::Ref<engine::GameObject> m_MaxPoint;
    bool smoothZoom = true;
    float m_SmoothTime = 0.25f;
    float m_StartZoomValue = 0.5f;
    engine::FloatVariable* m_ZoomValue = nullptr;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSliderChanged(float value);
    void MoveObjectToPosition(float t, float smoothTime, bool instant);

    engine::Ref<engine::GameObject> m_Object;
    float currentT = 0.5f;
    engine::TweenHandle zoomTween;
    bool m_IsEnabled = false;
    engine::Subscription m_DisposableZoom;
};
