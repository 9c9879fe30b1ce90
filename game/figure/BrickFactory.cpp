#include "game/figure/BrickFactory.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/gfx/MeshFactory.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "game/common/LevelFile.h"
#include "game/figure/BlockTappedTrigger.h"
#include "game/figure/LegoBlock.h"
#include "game/figure/MaterialExtensions.h"

namespace {
constexpr int TAP_LAYER = 6;
// The base plate: a thin slab under the shell, inset from its sides.
constexpr float BASE_INSET = 0.08f;
constexpr float BASE_THICKNESS = 0.02f;
} // namespace

engine::MaterialPtr BrickFactory::DefaultOpaqueMaterial()
{
    static const engine::MaterialPtr material = engine::Material::Create("BrickOpaque", glm::vec4(1.0f));
    return material;
}

engine::MaterialPtr BrickFactory::DefaultSeeThroughMaterial()
{
    static const engine::MaterialPtr material = [] {
        engine::MaterialPtr m = engine::Material::Create("BrickSeeThrough", glm::vec4(1.0f, 1.0f, 1.0f, 0.3f));
        MaterialExtensions::SetTransparent(m.get());
        return m;
    }();
    return material;
}

LegoBlock& BrickFactory::Build(
    engine::Scene& scene, engine::Transform& piecesParent, const BrickRecord& record, const BrickSettings& settings)
{
    const float layerHeight = engine::MeshFactory::BRICK_HEIGHT;
    const int studsX = record.size.x;
    const int studsZ = record.size.y;
    const glm::vec2 pitch = settings.blockOffsets;
    const Vector2Int extent = FootprintExtent(record);

    // From the brick's origin (its last stud) to the centre of its footprint, brick-local.
    const glm::vec3 toCentre(
        -0.5f * static_cast<float>(studsX - 1) * pitch.x, 0.0f, -0.5f * static_cast<float>(studsZ - 1) * pitch.y);
    const glm::quat turn = glm::angleAxis(glm::radians(static_cast<float>(record.rotation)), glm::vec3(0, 1, 0));
    const glm::vec3 footprintCentre(
        (static_cast<float>(record.position.x) + 0.5f * static_cast<float>(extent.x)) * pitch.x,
        static_cast<float>(record.position.y) * layerHeight,
        (static_cast<float>(record.position.z) + 0.5f * static_cast<float>(extent.y)) * pitch.y);

    engine::GameObject& holder = scene.CreateObject("BrickSlot_" + std::to_string(record.id), &piecesParent);
    holder.transform().SetLocalPosition(footprintCentre - turn * toCentre);

    engine::GameObject& brick = scene.CreateObject("Brick_" + std::to_string(record.id), &holder.transform());
    brick.transform().SetLocalRotation(turn);

    engine::GameObject& body = scene.CreateObject("Body", &brick.transform());
    engine::GameObject& blockBody = scene.CreateObject("BlockBody", &body.transform());
    blockBody.transform().SetLocalPosition(toCentre);

    const engine::MeshPtr mesh = engine::MeshFactory::Brick(studsX, studsZ);
    const engine::MaterialPtr opaque = settings.opaqueMaterial ? settings.opaqueMaterial : DefaultOpaqueMaterial();
    const engine::MaterialPtr seeThrough
        = settings.seeThroughMaterial ? settings.seeThroughMaterial : DefaultSeeThroughMaterial();

    engine::GameObject& shell = scene.CreateObject("Shell", &blockBody.transform());
    auto& shellRenderer = shell.AddComponent<engine::MeshRenderer>(mesh, opaque);

    engine::GameObject& base = scene.CreateObject("Base", &blockBody.transform());
    base.transform().SetLocalPosition(glm::vec3(0.0f, 0.5f * BASE_THICKNESS, 0.0f));
    base.transform().SetLocalScale(glm::vec3(static_cast<float>(studsX) * pitch.x - BASE_INSET, BASE_THICKNESS,
        static_cast<float>(studsZ) * pitch.y - BASE_INSET));
    auto& baseRenderer = base.AddComponent<engine::MeshRenderer>(engine::MeshFactory::Cube(), opaque);

    engine::GameObject& ghost = scene.CreateObject("SeeThrough", &blockBody.transform());
    auto& ghostRenderer = ghost.AddComponent<engine::MeshRenderer>(mesh, seeThrough);
    ghost.SetActive(false);

    engine::GameObject& colliderObject = scene.CreateObject("Collider", &brick.transform());
    colliderObject.SetLayer(TAP_LAYER);
    colliderObject.SetTag(settings.tapTag);
    colliderObject.transform().SetLocalPosition(toCentre);
    auto& collider = colliderObject.AddComponent<engine::BoxCollider>();
    collider.center = glm::vec3(0.0f, 0.5f * layerHeight, 0.0f);
    collider.size = glm::vec3(static_cast<float>(studsX) * pitch.x, layerHeight, static_cast<float>(studsZ) * pitch.y);
    auto& trigger = colliderObject.AddComponent<BlockTappedTrigger>();

    auto& block = brick.AddComponent<LegoBlock>();
    block.InitIndex(record.id);
    block.m_OnBlockRemoved = settings.onBlockRemoved;
    block.m_Body = &body;
    block.m_BlockBody = &blockBody;
    block.m_TapTrigger = &trigger;
    block.m_BlockRenderers
        = { engine::Ref<engine::MeshRenderer>(shellRenderer), engine::Ref<engine::MeshRenderer>(baseRenderer) };
    block.m_TransparentBlockRenderer = &ghostRenderer;
    block.m_ColorType = record.color;
    block.m_ScaleDownMult = settings.scaleDownMult;
    block.m_BlockScale = record.size;
    block.m_BlockOffsets = pitch;
    block.m_TransparencyTargetAlpha = settings.transparencyTargetAlpha;
    block.m_Layermask = 1u << TAP_LAYER;
    trigger.m_LegoBlock = &block;
    // Its cells, for drawing only what can be seen: bricks of one stud's pitch sit flush.
    if (pitch == glm::vec2(1.0f)) {
        block.m_HasGridCell = true;
        block.m_GridCell = { record.position.x, record.position.y, record.position.z };
        block.m_GridExtent = extent;
        // From the shell to the pieces' space: its own local matrices up to the pieces.
        glm::mat4 toPieces = shell.transform().LocalMatrix();
        for (const engine::Transform* t = shell.transform().Parent(); t && t != &piecesParent; t = t->Parent()) {
            toPieces = t->LocalMatrix() * toPieces;
        }
        for (int i = 0; i < studsX; ++i) {
            for (int k = 0; k < studsZ; ++k) {
                const glm::vec4 stud(-0.5f * static_cast<float>(studsX) + 0.5f + static_cast<float>(i), layerHeight,
                    -0.5f * static_cast<float>(studsZ) + 0.5f + static_cast<float>(k), 1.0f);
                const glm::vec4 p = toPieces * stud;
                block.m_StudCells.emplace_back(
                    static_cast<int>(std::floor(p.x / pitch.x)), static_cast<int>(std::floor(p.z / pitch.y)));
            }
        }
    }
    return block;
}
