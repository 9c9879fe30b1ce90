#include "game/scene/GameQueries.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/gfx/Camera.h"
#include "game/figure/BlockFigureInitializer.h"
#include "game/figure/LegoBlock.h"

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
        const glm::vec3 screen = camera->WorldToScreenPoint(brick->TopFaceCenter());
        if (screen.z <= 0.0f) {
            return std::nullopt;
        }
        return glm::vec2(screen.x, screen.y);
    }
    return std::nullopt;
}
