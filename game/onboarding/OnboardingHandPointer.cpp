#include "game/onboarding/OnboardingHandPointer.h"

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

void OnboardingHandPointer::Awake()
{
    if (!m_Camera) {
        m_Camera = engine::Camera::Main();
    }
}

void OnboardingHandPointer::Show()
{
    gameObject().SetActive(true);
}

void OnboardingHandPointer::Hide()
{
    if (engine::GameObject* hand = m_HandPointerImg.Get()) {
        hand->SetActive(false);
    }
    if (engine::GameObject* hint = m_RotateHereImg.Get()) {
        hint->SetActive(false);
    }
    m_AnimationSeq.Kill(false);
    if (engine::GameObject* hand = m_HandPointerImg.Get()) {
        engine::Tweens::KillTarget(hand->transform());
        hand->transform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, REST_ANGLE));
    }
}

void OnboardingHandPointer::SetOnboardingType(OnboardingDisplayType type)
{
    engine::GameObject* hand = m_HandPointerImg.Get();
    engine::GameObject* hint = m_RotateHereImg.Get();
    if (hand) {
        hand->SetActive(false);
    }
    if (hint) {
        hint->SetActive(false);
    }
    switch (type) {
    case OnboardingDisplayType::RotateLeftToRight:
        if (hint) {
            hint->SetActive(true);
            engine::Sequence& seq = engine::Tweens::CreateSequence();
            seq.Append(engine::Tweens::ScaleX(hint->transform(), 1.15f, 0.5f));
            seq.Append(engine::Tweens::ScaleX(hint->transform(), 0.85f, 0.5f));
            seq.SetLoops(-1, engine::LoopType::Yoyo);
            m_AnimationSeq = seq;
        }
        break;
    case OnboardingDisplayType::HandPointing:
        if (hand) {
            hand->SetActive(true);
        }
        break;
    }
}

void OnboardingHandPointer::PlayHandAnimation(HandAnimationType type)
{
    engine::GameObject* hand = m_HandPointerImg.Get();
    if (!hand || (type != HandAnimationType::ClickHere && type != HandAnimationType::TapAndHold)) {
        return;
    }
    engine::Transform& t = hand->transform();
    engine::Sequence& seq = engine::Tweens::CreateSequence();
    seq.Append(engine::Tweens::LocalRotate(t, glm::vec3(0.0f, 0.0f, PRESS_ANGLE), 0.3f));
    if (type == HandAnimationType::TapAndHold) {
        seq.AppendInterval(2.0f);
    }
    seq.Append(engine::Tweens::LocalRotate(t, glm::vec3(0.0f, 0.0f, REST_ANGLE), 0.3f));
    seq.SetLoops(-1, engine::LoopType::Restart);
    m_AnimationSeq = seq;
}

void OnboardingHandPointer::SetToPointPosition(const glm::vec3& world)
{
    engine::Camera* camera = m_Camera.Get();
    engine::UiRect* guide = m_HandPointer.Get();
    engine::Canvas* canvas = m_Canvas.Get();
    if (!camera || !guide || !canvas) {
        return;
    }
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    if (screen.z < 0.0f) {
        return;
    }
    // Our canvases are always screen overlays, so the conversion needs no camera.
    const std::optional<engine::UiFrame> frame = engine::UiRect::ResolveFrame(canvas->gameObject());
    if (!frame) {
        return;
    }
    guide->anchoredPosition = frame->ToLocal(glm::vec2(screen.x, screen.y));
}
