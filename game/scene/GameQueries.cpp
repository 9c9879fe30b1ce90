#include "game/scene/GameQueries.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Screen.h"
#include "engine/input/TouchService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "game/figure/BlockFigureInitializer.h"
#include "game/figure/BlockTappedTrigger.h"
#include "game/figure/LegoBlock.h"

namespace {

// Points on the brick a finger could aim at, best first: the top face's centre, then points
// around it, then the middles of the four sides.
std::vector<glm::vec3> AimPoints(const LegoBlock& brick)
{
    std::vector<glm::vec3> points { brick.TopFaceCenter() };
    const BlockTappedTrigger* trigger = brick.m_TapTrigger.Get();
    const engine::BoxCollider* collider = trigger ? trigger->gameObject().GetComponent<engine::BoxCollider>() : nullptr;
    if (!collider) {
        return points;
    }
    const engine::Bounds b = collider->WorldBounds();
    const glm::vec3 c = b.center;
    const glm::vec3 e = b.extents * 0.8f;
    const float top = c.y + b.extents.y * 0.95f;
    for (const glm::vec2 o : { glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1) }) {
        points.emplace_back(c.x + o.x * e.x * 0.5f, top, c.z + o.y * e.z * 0.5f);
    }
    for (const glm::vec3 o : { glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 0, -1) }) {
        points.push_back(c + o * (b.extents * 0.98f));
    }
    return points;
}

// True when a tap at that screen point reaches this brick's trigger: no touchable UI element
// and no other collider in front of it.
bool Reaches(const engine::Camera& camera, const glm::vec2& px, const LegoBlock& brick)
{
    if (engine::TouchService::Get().IsOverUi(px)) {
        return false;
    }
    auto hit = camera.ScreenPointToRay(px);
    auto nearest = engine::Physics::Raycast(
        hit, engine::Physics::INFINITE_DISTANCE, engine::LayerMask::Of(engine::LayerMask::NameToLayer("Tap")));
    if (!nearest || !nearest->collider) {
        return false;
    }
    const auto* trigger = nearest->collider->gameObject().GetComponent<BlockTappedTrigger>();
    return trigger && trigger->GetLegoBlock() == &brick;
}

} // namespace

std::optional<glm::vec2> BrickScreenPoint(int brickId)
{
    if (!engine::Engine::Exists()) {
        return std::nullopt;
    }
    const BlockFigureInitializer* figure = engine::ActiveScene().FindObjectOfType<BlockFigureInitializer>();
    const engine::Camera* camera = engine::Camera::Main();
    if (!figure || !camera) {
        return std::nullopt;
    }
    for (const engine::Ref<LegoBlock>& ref : figure->Blocks()) {
        const LegoBlock* brick = ref.Get();
        if (!brick || brick->BlockID() != brickId || brick->WasRemoved()) {
            continue;
        }
        // The first aim point a tap would really reach; when every one is covered, the top
        // face's centre (the tap then lands on whatever is in front, as a finger's would).
        std::optional<glm::vec2> fallback;
        for (const glm::vec3& p : AimPoints(*brick)) {
            const glm::vec3 screen = camera->WorldToScreenPoint(p);
            if (screen.z <= 0.0f) {
                continue;
            }
            const glm::vec2 px(screen.x, screen.y);
            if (!fallback) {
                fallback = px;
            }
            if (px.x >= 0 && px.y >= 0 && px.x < engine::Screen::Width() && px.y < engine::Screen::Height()
                && Reaches(*camera, px, *brick)) {
                return px;
            }
        }
        return fallback;
    }
    return std::nullopt;
}
