/*
 * Keeps the state of one hold position and runs the tweens on its marker. SetFree changes only the
 * bookkeeping, while the other methods animate the marker and leave the brick and the free flag
 * alone. PlayWarning stores a handle to its endless pulse, which StopWarning and ShrinkObject use
 * to end it.
 */
#include "game/boxes/HoldPosition.h"

#include "engine/core/GameObject.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "game/figure/LegoBlock.h"

namespace {

constexpr glm::vec4 WARNING_RED { 1.0f, 0.0f, 0.0f, 1.0f };
constexpr float WARNING_HALF_SECONDS = 0.5f;
constexpr float WARNING_SCALE = 1.2f;

} // namespace

void HoldPosition::SetFree()
{
    CurrentBlock.Reset();
    IsFree = true;
}

void HoldPosition::ShrinkObject(float delay, float multiplier)
{
    // The warning has to go first: its rewind restores the marker's colour and scale, so the
    // shrink starts from there and no red tint stays behind.
    if (m_WarningSeq) {
        StopWarning();
    }
    engine::GameObject* marker = PointObject.Get();
    if (!marker) {
        return;
    }
    engine::Tweens::KillTarget(marker->transform(), false);
    engine::Tweens::Scale(marker->transform(), glm::vec3(1.0f) * multiplier, 0.5f).SetDelay(delay);
}

void HoldPosition::ResetPointScale(float delay, float duration)
{
    engine::GameObject* marker = PointObject.Get();
    if (!marker) {
        return;
    }
    engine::Tweens::KillTarget(marker->transform(), false);
    engine::Tweens::Scale(marker->transform(), glm::vec3(1.0f), duration)
        .SetEase(engine::Ease::OutBack)
        .SetDelay(delay);
}

void HoldPosition::PlayWarning()
{
    engine::GameObject* marker = PointObject.Get();
    if (!marker) {
        return;
    }
    engine::MeshRenderer* renderer = marker->GetComponentInChildren<engine::MeshRenderer>(true);
    if (!renderer) {
        return;
    }
    engine::MaterialPtr material = renderer->GetMaterial(0);
    if (!material) {
        return;
    }
    // Passes true, unlike the two scaling methods, so earlier tweens finish and the pulse does not
    // start from a half-way scale.
    engine::Tweens::KillTarget(marker->transform(), true);
    // Read before the pulse changes the colour, since the second half of each loop fades back to
    // this value.
    const glm::vec4 original = material->Color();

    // The material pointer is captured by value because the tweens call these lambdas long after
    // this method has returned.
    auto get = [material] { return material->Color(); };
    auto set = [material](const glm::vec4& c) { material->SetColor(c); };
    engine::Transform& t = marker->transform();
    engine::Sequence& seq = engine::Tweens::CreateSequence();
    // The colour steps are appended and fill 0 to 0.5 s and 0.5 to 1 s; the scale steps are
    // inserted at the same two times, so they run alongside and the loop stays 1 s long.
    seq.Append(engine::Tweens::ColorTo(get, set, WARNING_RED, WARNING_HALF_SECONDS, marker))
        .Append(engine::Tweens::ColorTo(get, set, original, WARNING_HALF_SECONDS, marker))
        .Insert(0.0f,
            engine::Tweens::Scale(t, glm::vec3(WARNING_SCALE), WARNING_HALF_SECONDS).SetEase(engine::Ease::OutQuad))
        .Insert(WARNING_HALF_SECONDS,
            engine::Tweens::Scale(t, glm::vec3(1.0f), WARNING_HALF_SECONDS).SetEase(engine::Ease::OutBack))
        .SetLoops(-1, engine::LoopType::Restart);
    m_WarningSeq = engine::TweenHandle(seq);
}

void HoldPosition::StopWarning()
{
    if (m_WarningSeq) {
        // Rewinding must come before the kill, which would otherwise leave the marker at whatever
        // colour and size the pulse had reached.
        m_WarningSeq.Rewind();
        m_WarningSeq.Kill(false);
    }
    m_WarningSeq.Reset();
}
