#include "game/levels/LevelManager.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/common/LevelFile.h"
#include "game/core/CoreSystems.h"
#include "game/figure/LegoBlock.h"
#include "game/figure/MaterialColorManager.h"
#include "game/levels/LevelCatalogue.h"

namespace {
// Entries of the catalogue read each frame once the first frame is on the screen.
constexpr std::size_t CATALOGUE_ENTRIES_PER_FRAME = 2;
} // namespace

int LevelManager::GetLevelCount() const
{
    if (m_Catalogue) {
        ReadCatalogue(-1);
        return static_cast<int>(m_Catalogue->Levels().size());
    }
    return static_cast<int>(m_LevelObjects.size());
}

bool LevelManager::HasLevel(int level) const
{
    if (level < 0) {
        return false;
    }
    if (m_Catalogue) {
        return ReadCatalogue(level);
    }
    return static_cast<std::size_t>(level) < m_LevelObjects.size();
}

bool LevelManager::ReadCatalogue(int level) const
{
    bool found = true;
    if (level < 0) {
        m_Catalogue->ReadAll();
    } else {
        found = m_Catalogue->ReadLevels(static_cast<std::size_t>(level) + 1);
    }
    LogCatalogueMessages();
    return found;
}

void LevelManager::LogCatalogueMessages() const
{
    for (const std::string& message : m_Catalogue->TakeMessages()) {
        engine::Log::Error(message);
    }
}

void LevelManager::Update()
{
    if (m_Catalogue && !m_Catalogue->Complete() && engine::Time::FrameCount() > 1) {
        m_Catalogue->ReadMore(CATALOGUE_ENTRIES_PER_FRAME);
        LogCatalogueMessages();
    }
}

LevelObject& LevelManager::GetLevelData(int level)
{
    return Template(m_Override ? m_OverrideLevel : level);
}

void LevelManager::SetCatalogue(std::shared_ptr<LevelCatalogueReader> catalogue)
{
    m_Catalogue = std::move(catalogue);
    m_LevelObjects.clear();
    m_TemplateMade.clear();
}

std::string LevelManager::LevelFileName(int level) const
{
    if (!HasLevel(level)) {
        return {};
    }
    if (m_Catalogue) {
        return m_Catalogue->Levels()[static_cast<std::size_t>(level)].file;
    }
    const LevelObject* object = m_LevelObjects[static_cast<std::size_t>(level)].Get();
    return object ? object->LevelName() : std::string();
}

void LevelManager::LoadLevel(int level)
{
    m_Level = m_Override ? m_OverrideLevel : level;
    const LevelObject& source = Template(m_Level);
    LevelObject& placed = BuildCopy(source);

    const CoreSystems* registry = m_CoreSystems.Get();
    if (MaterialColorManager* colors = registry ? registry->GetManager<MaterialColorManager>() : nullptr) {
        colors->colors = ColorPalette(source.BlockColors);
    } else if (!placed.Blocks.empty()) {
        engine::Log::Warning("LevelManager: no MaterialColorManager is registered; the level's palette is not applied");
    }

    engine::Trace::Emit("level_loaded",
        { { "level", m_Level }, { "number", m_ShownNumber.value_or(m_Level + 1) }, { "name", placed.LevelName() },
            { "bricks", placed.Blocks.size() } });

    if (OnLevelLoaded().HasSubscribers()) {
        OnLevelLoaded().Raise(LevelData { engine::Ref<LevelObject>(placed) });
    }
}

LevelObject& LevelManager::BuildCopy(const LevelObject& source)
{
    engine::Scene& scene = engine::ActiveScene();
    // The copy and its root wake first, then each brick as soon as it is built, while what its
    // components touch is still at hand: a brick's components wake to nothing but their own
    // object (renderers and colliders join their registries), in the order one batch for the
    // whole copy would wake them. Inside a caller's batch, all of it wakes when that one ends.
    LevelObject& placed = scene.Batch([&]() -> LevelObject& {
        engine::GameObject& copy = scene.CreateObject(source.gameObject().Name());
        copy.transform().SetPositionAndRotation(source.transform().Position(), source.transform().Rotation());
        LevelObject& level = copy.AddComponent<LevelObject>();
        level.BoxType = source.BoxType;
        level.Difficulty = source.Difficulty;
        level.BlockColors = ColorPalette(source.BlockColors);
        level.ColorTypesSequence = source.ColorTypesSequence;
        level.SetData(source.Data());
        level.PiecesParent = &scene.CreateObject("PiecesParent", &copy.transform());
        return level;
    });
    engine::GameObject& pieces = *placed.PiecesParent.Get();

    const LevelFileData* data = source.Data().get();
    if (!data) {
        return placed;
    }
    std::vector<const BrickRecord*> records;
    records.reserve(data->bricks.size());
    for (const BrickRecord& record : data->bricks) {
        records.push_back(&record);
    }
    std::stable_sort(records.begin(), records.end(), [](auto* a, auto* b) { return a->id < b->id; });

    // Built in id order, each id once: a blocker is found by a binary search.
    std::vector<std::pair<const BrickRecord*, LegoBlock*>> built;
    built.reserve(records.size());
    placed.Blocks.reserve(records.size());
    for (const BrickRecord* record : records) {
        if (!built.empty() && built.back().first->id == record->id) {
            engine::Log::Error("LevelManager: level '" + placed.LevelName() + "' has brick id "
                + std::to_string(record->id) + " twice; the second is left out");
            continue;
        }
        LegoBlock& block = scene.Batch(
            [&]() -> LegoBlock& { return BrickFactory::Build(scene, pieces.transform(), *record, m_BrickSettings); });
        built.emplace_back(record, &block);
        placed.Blocks.emplace_back(block);
    }
    for (const auto& [record, block] : built) {
        for (int blocker : record->blockedBy) {
            auto it = std::lower_bound(built.begin(), built.end(), blocker,
                [](const std::pair<const BrickRecord*, LegoBlock*>& b, int id) { return b.first->id < id; });
            if (it == built.end() || it->first->id != blocker) {
                engine::Log::Error("LevelManager: brick " + std::to_string(record->id) + " of level '"
                    + placed.LevelName() + "' is blocked by unknown brick " + std::to_string(blocker)
                    + "; that blocker is left out");
                continue;
            }
            block->AddBlocker(*it->second);
        }
    }
    return placed;
}

engine::Notification<const LevelData&>& LevelManager::OnLevelLoaded()
{
    static engine::Notification<const LevelData&> notification;
    return notification;
}

LevelObject& LevelManager::Template(int level)
{
    if (!HasLevel(level)) {
        throw std::out_of_range("LevelManager: level " + std::to_string(level) + " is outside the catalogue of "
            + std::to_string(GetLevelCount()));
    }
    const auto at = static_cast<std::size_t>(level);
    if (m_Catalogue) {
        if (m_TemplateMade.size() <= at) {
            m_TemplateMade.resize(at + 1, false);
            m_LevelObjects.resize(at + 1);
        }
        if (!m_TemplateMade[at]) {
            m_TemplateMade[at] = true;
            auto data = std::make_shared<const LevelFileData>(m_Catalogue->Levels()[at].level);
            m_LevelObjects[at] = LevelObject::CreateTemplate(gameObject().GetScene(), &transform(), std::move(data));
        }
    }
    LevelObject* found = m_LevelObjects[at].Get();
    if (!found) {
        throw std::out_of_range("LevelManager: the template of level " + std::to_string(level) + " no longer exists");
    }
    return *found;
}
