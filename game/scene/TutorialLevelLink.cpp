/*
 * Reads which level and brick the tutorial belongs to, and wires the tutorial script to that level
 * when it loads. The file is parsed strictly, so a result exists only when both values passed
 * their checks. While enabled, the component listens for level loads and compares names, so m_Info
 * and m_Tutorial have to be set before the load is announced. The targets are handed over before
 * the tutorial object is activated. One target is a function the tutorial calls later, which is
 * why it captures engine::Ref handles and tests each brick and level again.
 */
#include "game/scene/TutorialLevelLink.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/figure/LegoBlock.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelObject.h"
#include "game/onboarding/ZezodOdudovuOnboarding.h"

std::optional<TutorialLevelInfo> LoadTutorialLevelInfo(const std::filesystem::path& file, std::string& error)
{
    error.clear();
    // With an error code, exists() reports a failed lookup as false instead of throwing, so such a
    // file is treated like a missing one: no info and an empty error.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return std::nullopt;
    }
    const std::string where = file.filename().string();
    std::optional<std::string> text = engine::ReadTextFile(file.string(), error);
    // Parsing is skipped when reading failed, so error still holds the reader's message when the
    // file name is put in front of it.
    std::optional<nlohmann::json> parsed = text ? engine::ParseJson(*text, error) : std::nullopt;
    if (!parsed) {
        error = where + ": " + error;
        return std::nullopt;
    }
    try {
        const nlohmann::json& j = *parsed;
        if (!j.is_object()) {
            error = where + ": expected an object with 'level' and 'firstBrick'";
            return std::nullopt;
        }
        // An unknown key rejects the whole file, so a misspelt 'firstBrick' is named here rather
        // than reported as missing below.
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() != "level" && it.key() != "firstBrick") {
                error = where + ": unknown key '" + it.key() + "'";
                return std::nullopt;
            }
        }
        if (!j.contains("level") || !j["level"].is_string()) {
            error = where + ": 'level' must be the name of a level";
            return std::nullopt;
        }
        // The range is compared as double before the narrowing to int: 2147483647 passes,
        // 2147483648 and -1 do not. A value written as 21.0 is refused too, because it is not
        // stored as an integer.
        if (!j.contains("firstBrick") || !j["firstBrick"].is_number_integer() || j["firstBrick"].get<double>() < 0
            || j["firstBrick"].get<double>() > std::numeric_limits<int>::max()) {
            error = where + ": 'firstBrick' must be a brick id (a whole number from 0)";
            return std::nullopt;
        }
        return TutorialLevelInfo { j["level"].get<std::string>(), j["firstBrick"].get<int>() };
    } catch (const nlohmann::json::exception& e) {
        error = where + ": " + e.what();
        return std::nullopt;
    }
}

void TutorialLevelLink::OnEnable()
{
    m_LevelLoaded = LevelManager::OnLevelLoaded().Subscribe([this](const LevelData& data) { HandleLevelLoaded(data); });
}

void TutorialLevelLink::OnDisable()
{
    m_LevelLoaded.Dispose();
}

void TutorialLevelLink::HandleLevelLoaded(const LevelData& data)
{
    LevelObject* level = data.LevelObject.Get();
    ZezodOdudovuOnboarding* tutorial = m_Tutorial.Get();
    if (!level || !tutorial || level->LevelName() != m_Info.level) {
        return;
    }
    engine::GameObject* pieces = level->PiecesParent.Get();
    if (!pieces) {
        engine::Log::Error("TutorialLevelLink: level '" + level->LevelName() + "' has no figure; no tutorial");
        return;
    }

    LegoBlock* first = nullptr;
    // There is no break, so if several bricks share the id, the last one in Blocks is used.
    for (const auto& ref : level->Blocks) {
        LegoBlock* brick = ref.Get();
        if (brick && brick->BlockID() == m_Info.firstBrick) {
            first = brick;
        }
    }
    if (!first) {
        // Any removable brick still teaches the tap; point at the first one.
        for (const auto& ref : level->Blocks) {
            if (LegoBlock* brick = ref.Get(); brick && brick->CanBeRemoved()) {
                first = brick;
                break;
            }
        }
        engine::Log::Warning("TutorialLevelLink: level '" + level->LevelName() + "' has no brick "
            + std::to_string(m_Info.firstBrick) + "; the first step points at brick "
            + (first ? std::to_string(first->BlockID()) : std::string("(none)")));
    }

    engine::GameObject* tapPoint = nullptr;
    if (first) {
        // Being a child of the brick's transform is what makes the point follow the brick. Without
        // a brick, tapPoint stays null.
        tapPoint = &engine::ActiveScene().CreateObject("TutorialTapPoint", &first->transform());
        tapPoint->transform().SetPosition(first->TopFaceCenter());
    }
    tutorial->m_FirstClickableBlock = tapPoint;
    // Taken during the first wait, the first brick is in a box by the time the step shows: the
    // hand then points at another removable brick of the top layer, or at the figure.
    tutorial->m_ChooseFirstTarget
        = [firstBrick = engine::Ref<LegoBlock>(first), levelRef = engine::Ref<LevelObject>(level),
              point = engine::Ref<engine::GameObject>(tapPoint),
              figure = engine::Ref<engine::GameObject>(pieces)]() -> engine::GameObject* {
        // A null, destroyed or removed first brick falls through to the search below.
        if (const LegoBlock* b = firstBrick.Get(); b && !b->WasRemoved()) {
            return point.Get();
        }
        LegoBlock* best = nullptr;
        if (const LevelObject* l = levelRef.Get()) {
            for (const auto& ref : l->Blocks) {
                LegoBlock* brick = ref.Get();
                // The strict comparison keeps the earlier brick on a tie: with top faces at
                // heights 2, 3 and 3, the second brick is chosen.
                if (brick && !brick->WasRemoved() && brick->CanBeRemoved()
                    && (!best || brick->TopFaceCenter().y > best->TopFaceCenter().y)) {
                    best = brick;
                }
            }
        }
        if (!best) {
            return figure.Get();
        }
        engine::GameObject& next = engine::ActiveScene().CreateObject("TutorialTapPoint", &best->transform());
        next.transform().SetPosition(best->TopFaceCenter());
        return &next;
    };
    tutorial->m_BlockCenter = pieces;
    tutorial->m_RotateCenter = pieces;
    // Activation comes last because the tutorial starts from here and needs its targets in place.
    tutorial->gameObject().SetActive(true);
}
