#include "game/scene/FigureFraming.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/gfx/Camera.h"
#include "game/common/LevelFile.h"
#include "game/input/ObjectZoomer.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelObject.h"

namespace {
constexpr float LAYER_HEIGHT = 1.2f;
constexpr float STUD_HEIGHT = 0.2f;
constexpr float FARTHEST = 2000.0f;
constexpr int SEARCH_STEPS = 40;
constexpr int CENTRING_PASSES = 3;

// The screen rectangle of a box of `size` centred at `centre`, unturned.
engine::PixelRect Project(const engine::Camera& camera, const glm::vec3& centre, const glm::vec3& size)
{
    engine::PixelRect r { glm::vec2(1e9f), glm::vec2(-1e9f) };
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner
            = centre + 0.5f * size * glm::vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
        const glm::vec3 p = camera.WorldToScreenPoint(corner);
        r.min = glm::min(r.min, glm::vec2(p));
        r.max = glm::max(r.max, glm::vec2(p));
    }
    return r;
}

bool Inside(const engine::PixelRect& inner, const engine::PixelRect& outer)
{
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x
        && inner.max.y <= outer.max.y;
}
} // namespace

bool FigureFraming::SetFigure(const LevelData& data)
{
    m_HasFigure = false;
    LevelObject* level = data.LevelObject.Get();
    if (!level || !level->Data() || level->Data()->bricks.empty()) {
        return false;
    }
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const BrickRecord& b : level->Data()->bricks) {
        const Vector2Int e = FootprintExtent(b);
        const glm::vec3 p(static_cast<float>(b.position.x), static_cast<float>(b.position.y) * LAYER_HEIGHT,
            static_cast<float>(b.position.z));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p + glm::vec3(static_cast<float>(e.x), LAYER_HEIGHT, static_cast<float>(e.y)));
    }
    m_Size = hi - lo + glm::vec3(0.0f, STUD_HEIGHT, 0.0f);
    m_HasFigure = true;
    return true;
}

std::optional<FigureFraming::Fit> FigureFraming::Measure(
    const engine::Camera& camera, const engine::PixelRect& region) const
{
    if (!m_HasFigure) {
        return std::nullopt;
    }
    const glm::vec3 eye = camera.transform().Position();
    const glm::vec2 target = region.Center();
    glm::vec2 aim = target;
    glm::vec3 ray(0.0f);
    float distance = minimumDistance;
    engine::PixelRect rect;
    for (int pass = 0; pass < CENTRING_PASSES; ++pass) {
        ray = camera.ScreenPointToRay(aim).direction;
        // The nearest distance at which the projected box fits: the box shrinks on the screen
        // as it goes farther, so the fit is monotonic and a bisection finds it.
        float nearFit = minimumDistance;
        float farFit = FARTHEST;
        if (Inside(Project(camera, eye + ray * nearFit, m_Size), region)) {
            farFit = nearFit;
        } else {
            for (int i = 0; i < SEARCH_STEPS; ++i) {
                const float mid = 0.5f * (nearFit + farFit);
                (Inside(Project(camera, eye + ray * mid, m_Size), region) ? farFit : nearFit) = mid;
            }
        }
        distance = farFit;
        rect = Project(camera, eye + ray * distance, m_Size);
        // Aim so that the box, not its centre, sits in the middle of the region.
        aim += target - rect.Center();
    }
    return Fit { ray, distance, rect };
}

void FigureFraming::Apply(
    const engine::Camera& camera, const Fit& fit, ObjectZoomer& zoomer, engine::GameObject* holder) const
{
    const glm::vec3 eye = camera.transform().Position();
    const glm::vec3& ray = fit.ray;
    const float distance = fit.distance;
    if (engine::GameObject* far = zoomer.m_MinPoint.Get()) {
        far->transform().SetPosition(eye + ray * (distance * farFactor));
    }
    if (engine::GameObject* near = zoomer.m_MaxPoint.Get()) {
        near->transform().SetPosition(eye + ray * (distance * nearFactor));
    }
    // The start value puts the figure at the fitted distance.
    zoomer.m_StartZoomValue = std::clamp((farFactor - 1.0f) / (farFactor - nearFactor), 0.0f, 1.0f);
    if (holder) {
        holder->transform().SetPosition(eye + ray * distance);
    }
}
