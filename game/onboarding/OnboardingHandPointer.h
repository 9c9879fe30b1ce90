#pragma once
// The pointing guide of the tutorial: a hand image or a rotate hint that sits over the screen
// position of a world point and loops a small animation.
//
// Layout it expects (scene configuration): this component on the guide's own object, whose
// UiRect (m_HandPointer) is a direct child of m_Canvas anchored at the canvas centre, so that
// a point in the canvas's local coordinates (origin at the screen centre) is its anchored
// position. The two images are children of that object; the hand image turns about its own
// pivot, between 55 and 90 degrees.
//
// Durations are seconds of game time; angles are degrees.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/onboarding/OnboardingTypes.h"

namespace engine {
class Camera;
class Canvas;
class GameObject;
class UiRect;
} // namespace engine

class OnboardingHandPointer : public engine::Component {
public:
    static constexpr float REST_ANGLE = 55.0f;
    static constexpr float PRESS_ANGLE = 90.0f;

    // Activates the guide's own object.
    void Show();
    // Deactivates both images (the guide's object stays active), stops the animation where it
    // is and puts the hand back at its rest angle. The rotate hint keeps its horizontal scale.
    void Hide();
    // Activates the image of that type only; the rotate hint starts its endless breathing
    // (x scale 1.15 and 0.85, 0.5 s each way).
    void SetOnboardingType(OnboardingDisplayType type);
    // Starts an endless turn of the hand: ClickHere 0.3 s down and 0.3 s up; TapAndHold the
    // same with a 2 s hold between. The previous animation is not stopped here.
    void PlayHandAnimation(HandAnimationType type);
    // Moves the guide over the screen position of a world point. Does nothing when the camera,
    // the guide's rectangle or the canvas is missing, or when the point lies behind the camera.
    void SetToPointPosition(const glm::vec3& world);

    engine::TweenHandle AnimationSequence() const { return m_AnimationSeq; }
    engine::Camera* Camera() const { return m_Camera.Get(); }

    // Configuration (set by the scene).
    engine::Ref<engine::UiRect> m_HandPointer;
    engine::Ref<engine::Canvas> m_Canvas;
    engine::Ref<engine::GameObject> m_HandPointerImg;
    engine::Ref<engine::GameObject> m_RotateHereImg;
    // The scene's main camera, taken when the component is created unless set before.
    engine::Ref<engine::Camera> m_Camera;

protected:
    void Awake() override;

private:
    engine::TweenHandle m_AnimationSeq;
};
