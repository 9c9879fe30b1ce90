#include "game/input/TapNotifier.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/gfx/Camera.h"
#include "engine/input/TouchService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/input/ITapReciever.h"
#include "game/input/InputGameEvents.h"

void TapNotifier::Awake()
{
    mainCam.Reset(engine::Camera::Main());
    m_TapSubscription
        = engine::TouchService::Get().OnFingerTap.Subscribe([this](const engine::Finger& f) { HandleTap(f); });
}

void TapNotifier::OnDestroy()
{
    m_TapSubscription.Dispose();
}

ITapReciever* TapNotifier::FindReceiver(const glm::vec2& screenPx) const
{
    engine::Camera* cam = mainCam.Get();
    if (!cam) {
        cam = engine::Camera::Main();
    }
    if (!cam) {
        return nullptr;
    }
    auto hit = engine::Physics::Raycast(cam->ScreenPointToRay(screenPx), engine::Physics::INFINITE_DISTANCE, m_Layer);
    if (!hit || !hit->collider) {
        return nullptr;
    }
    engine::GameObject& object = hit->collider->gameObject();
    if (!object.CompareTag(m_Tag)) {
        return nullptr;
    }
    ITapReciever* receiver = object.GetComponent<ITapReciever>();
    if (!receiver || !receiver->IsTapEnabled()) {
        return nullptr;
    }
    return receiver;
}

void TapNotifier::HandleTap(const engine::Finger& finger)
{
    if (!m_InputEvents || finger.startedOverGui || finger.isOverGui) {
        return;
    }
    if (ITapReciever* receiver = FindReceiver(finger.screenPosition)) {
        m_TakenFinger = finger.index;
        m_TakenFrame = engine::Time::FrameCount();
        m_InputEvents->ObjectTapped(*receiver);
    }
}

bool TapNotifier::TookTap(const engine::Finger& finger) const
{
    return m_TakenFinger == finger.index && m_TakenFrame == engine::Time::FrameCount();
}
