#include "game/scene/FigureFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Screen.h"
#include "game/common/LevelFile.h"
#include "game/input/ObjectZoomer.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelObject.h"

namespace {
constexpr float LAYER_HEIGHT = 1.2f;
} // namespace

void FigureFraming::OnEnable()
{
    m_LevelLoaded = LevelManager::OnLevelLoaded().Subscribe([this](const LevelData& d) { Frame(d); });
}

void FigureFraming::OnDisable()
{
    m_LevelLoaded.Dispose();
}

float FigureFraming::FitDistance(const glm::vec3& size) const
{
    const engine::Camera* cam = m_Camera.Get();
    const float fov = cam ? cam->fieldOfView : 40.0f;
    const float tanHalf = std::tan(glm::radians(fov) * 0.5f);
    const float aspect
        = static_cast<float>(engine::Screen::Width()) / static_cast<float>(std::max(1, engine::Screen::Height()));
    // The figure turns under the finger: frame its widest horizontal extent (the diagonal)
    // and its height, each against its share of the view.
    const float width = std::sqrt(size.x * size.x + size.z * size.z);
    const float byHeight = size.y / ((regionBottom - regionTop) * 2.0f * tanHalf);
    const float byWidth = width / ((regionRight - regionLeft) * 2.0f * tanHalf * aspect);
    // The near half of the figure is closer than its centre: keep that depth in front too.
    return std::max(minimumDistance, std::max(byHeight, byWidth) + 0.5f * width);
}

void FigureFraming::Frame(const LevelData& data)
{
    engine::Camera* cam = m_Camera.Get();
    ObjectZoomer* zoomer = m_Zoomer.Get();
    LevelObject* level = data.LevelObject.Get();
    if (!cam || !zoomer || !level || !level->Data() || level->Data()->bricks.empty()) {
        return;
    }
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const BrickRecord& b : level->Data()->bricks) {
        const Vector2Int e = FootprintExtent(b);
        const glm::vec3 p(static_cast<float>(b.position.x), static_cast<float>(b.position.y) * LAYER_HEIGHT,
            static_cast<float>(b.position.z));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p + glm::vec3(static_cast<float>(e.x), LAYER_HEIGHT, static_cast<float>(e.y)));
    }
    const float d = FitDistance(hi - lo);
    const engine::Transform& view = cam->transform();
    const float tanHalf = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    // The centre of the free region, as a tilt of the view ray up (screen y runs down).
    const float lift = (0.5f - 0.5f * (regionTop + regionBottom)) * 2.0f * tanHalf;
    const glm::vec3 ray = view.Forward() + view.Up() * lift;
    if (engine::GameObject* far = zoomer->m_MinPoint.Get()) {
        far->transform().SetPosition(view.Position() + ray * (d * farFactor));
    }
    if (engine::GameObject* near = zoomer->m_MaxPoint.Get()) {
        near->transform().SetPosition(view.Position() + ray * (d * nearFactor));
    }
    // The start value puts the figure at the fitted distance.
    zoomer->m_StartZoomValue = std::clamp((farFactor - 1.0f) / (farFactor - nearFactor), 0.0f, 1.0f);
    if (engine::GameObject* holder = m_FigureHolder.Get()) {
        holder->transform().SetPosition(view.Position() + ray * d);
    }
}
