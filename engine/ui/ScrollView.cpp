#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {
// Below this speed a glide stops (canvas units per second).
constexpr float REST_SPEED = 60.0f;
// Pulled past an end, the list moves only this fraction of the finger's way.
constexpr float OVERSCROLL_RESISTANCE = 0.4f;
} // namespace

float ScrollView::ViewportHeight() const
{
    const UiRect* rect = gameObject().GetComponent<UiRect>();
    return rect ? rect->Size().y : 0.0f;
}

float ScrollView::ContentHeight() const
{
    const UiRect* rect = content.Get();
    return rect ? rect->Size().y : 0.0f;
}

float ScrollView::MaxOffset() const
{
    return std::max(0.0f, ContentHeight() - ViewportHeight());
}

void ScrollView::SetOffset(float offset)
{
    m_Offset = std::clamp(offset, 0.0f, MaxOffset());
    m_Velocity = 0.0f;
    Apply();
}

void ScrollView::CenterOn(float top, float height)
{
    SetOffset(top + height * 0.5f - ViewportHeight() * 0.5f);
}

void ScrollView::BeginDrag()
{
    m_Dragging = true;
    m_Velocity = 0.0f;
}

void ScrollView::DragBy(float dy)
{
    const bool outside = m_Offset < 0.0f || m_Offset > MaxOffset();
    m_Offset -= outside ? dy * OVERSCROLL_RESISTANCE : dy;
    Apply();
}

void ScrollView::EndDrag(float speed)
{
    m_Dragging = false;
    m_Velocity = -speed;
}

void ScrollView::Update()
{
    if (m_Dragging) {
        return;
    }
    const float dt = Time::UnscaledDeltaTime();
    if (dt <= 0.0f) {
        return;
    }
    const float max = MaxOffset();
    if (m_Offset < 0.0f || m_Offset > max) {
        // Spring back to the nearer end, ending any glide.
        const float end = m_Offset < 0.0f ? 0.0f : max;
        m_Velocity = 0.0f;
        m_Offset = end + (m_Offset - end) * std::exp(-dt / springSeconds);
        if (std::abs(m_Offset - end) < 0.5f) {
            m_Offset = end;
        }
        Apply();
        return;
    }
    if (m_Velocity == 0.0f) {
        return;
    }
    m_Offset += m_Velocity * dt;
    m_Velocity *= std::pow(deceleration, dt);
    if (std::abs(m_Velocity) < REST_SPEED) {
        m_Velocity = 0.0f;
    }
    Apply();
}

void ScrollView::Apply()
{
    if (UiRect* rect = content.Get()) {
        rect->anchoredPosition.y = -m_Offset;
    }
}

} // namespace engine
