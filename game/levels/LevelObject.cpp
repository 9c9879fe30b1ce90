#include "game/levels/LevelObject.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/common/LevelFile.h"
#include "game/figure/LegoBlock.h"

LevelObject& LevelObject::CreateTemplate(
    engine::Scene& scene, engine::Transform* parent, std::shared_ptr<const LevelFileData> data)
{
    engine::GameObject& object = scene.CreateObject(data ? data->name : std::string("Level"), parent);
    object.SetActive(false);
    auto& level = object.AddComponent<LevelObject>();
    if (data) {
        level.BoxType = data->boxType;
        level.Difficulty = data->difficulty;
        if (!data->palette.empty()) {
            level.BlockColors = ColorPalette(data->palette);
        } else {
            level.BlockColors.keyData = data->paletteKeys;
            level.BlockColors.valueData = data->paletteValues;
            level.BlockColors.OnAfterDeserialize();
        }
        level.ColorTypesSequence = data->colorSequence;
    }
    level.m_LevelData = std::move(data);
    return level;
}

void LevelObject::SetupConnections()
{
    Blocks.clear();
    for (LegoBlock* block : gameObject().GetComponentsInChildren<LegoBlock>(false)) {
        Blocks.emplace_back(block);
    }
    auto parentHeight = [](const engine::Ref<LegoBlock>& b) {
        const engine::Transform* parent = b->transform().Parent();
        return parent ? parent->LocalPosition().y : 0.0f;
    };
    std::stable_sort(
        Blocks.begin(), Blocks.end(), [&](const auto& a, const auto& b) { return parentHeight(a) < parentHeight(b); });
    for (std::size_t i = 0; i < Blocks.size(); ++i) {
        Blocks[i]->InitIndex(static_cast<int>(i));
    }
    for (const auto& block : Blocks) {
        block->InitConnectionsEditMode();
    }
}

std::vector<BrickFootprint> LevelObject::Footprints() const
{
    std::vector<BrickFootprint> footprints;
    footprints.reserve(Blocks.size());
    for (const auto& ref : Blocks) {
        if (const LegoBlock* block = ref.Get()) {
            footprints.push_back({ block->ColorType(), block->BlockDimension() });
        }
    }
    return footprints;
}

BlockDimensionCounts LevelObject::GetBlockDimensionCount() const
{
    BlockDimensionReport report = ::GetBlockDimensionCount(Footprints());
    engine::Log::Info(report.report);
    return std::move(report.counts);
}

ColorToCountDict LevelObject::GetValidateCompletionBoxCounts() const
{
    const BoxCountEstimate estimate = ::GetValidateCompletionBoxCounts(BoxType, Footprints());
    engine::Log::Info(estimate.report);
    ColorToCountDict result;
    for (const auto& [color, boxes] : estimate.boxes) {
        result.insert_or_assign(color, boxes);
    }
    return result;
}

std::string LevelObject::LevelName() const
{
    return m_LevelData ? m_LevelData->name : gameObject().Name();
}
