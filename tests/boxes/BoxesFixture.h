/*
 * Builds a small playable scene in code and offers helpers to create bricks, start a level,
 * advance time and read back logs and trace events. BoxesScene wires figure, sequencer, sorter and
 * completion area together through pointers and two int channels, then keeps raw pointers to them
 * for the tests. The usual order is to construct the scene, add bricks that should count as
 * demand, call StartLevel, and then Run frames. Trace capture is global, so a new scene clears the
 * events of the one before.
 */
#pragma once
// A small boxes-and-buffer scene for tests: a figure initializer holding the per-colour counts,
// the colour sequencer, a buffer with hold markers, a completion area with waiting positions,
// and real bricks from the brick builder. Nothing listens to the level-loaded notification's
// figure side: tests hand the sequencer its limits and call the area's Init themselves.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EventChannel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshFactory.h"
#include "engine/gfx/MeshRenderer.h"
#include "game/boxes/BlockSequenceHandler.h"
#include "game/boxes/BlockSorter.h"
#include "game/boxes/CompletionArea.h"
#include "game/boxes/CompletionBox.h"
#include "game/boxes/CompletionBoxTemplate.h"
#include "game/common/LevelFile.h"
#include "game/figure/BlockFigureInitializer.h"
#include "game/figure/BrickFactory.h"
#include "game/figure/LegoBlock.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelObject.h"

namespace boxes_test {

constexpr double STEP = 1.0 / 60.0;

// Log lines of one level, collected while the test runs.
class LogCapture {
public:
    // The handler keeps the this pointer, so the object has to stay where it was built for as long
    // as it listens.
    explicit LogCapture(engine::LogLevel level)
        : m_Sub(engine::Log::OnMessage().Subscribe([this, level](engine::LogLevel l, const std::string& text) {
            if (l == level) {
                lines.push_back(text);
            }
        }))
    { }
    bool Contains(const std::string& text) const
    {
        for (const auto& l : lines) {
            // Compares whole lines; a fragment of a message does not match.
            if (l == text) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> lines;

private:
    // Declared after lines, so it is built later and released earlier, and the handler cannot
    // write into a vector that is already gone.
    engine::Subscription m_Sub;
};

// Tests override single counts with designated initialisers, such as { .waitingPositions = 1 },
// and keep the other defaults.
struct SceneOptions {
    int waitingPositions = 3;
    int holdPositions = 6;
    // Free positions pulse once their number is at or below this value.
    int warningPlayCount = 2;
    int minimumSpotCount = 2;
};

class BoxesScene {
public:
    explicit BoxesScene(SceneOptions options = {})
    {
        // Capture is switched on and emptied before the scene is built, so event counts in a test
        // start from zero.
        engine::Trace::SetCapture(true);
        engine::Trace::ClearCaptured();
        engine::Scene& scene = eng.GetScene();
        scene.Batch([&] {
            engine::GameObject& figureObject = scene.CreateObject("Figure");
            figure = &figureObject.AddComponent<BlockFigureInitializer>();
            // The same channel is given to the area as m_OnColorRemoved below, so a colour
            // announced by the figure, or raised by a test, reaches the area.
            figure->m_OnColorCompleted = &colorCompleted;
            pieces = &scene.CreateObject("Pieces", &figureObject.transform());

            sequencer = &scene.CreateObject("Sequencer").AddComponent<BlockSequenceHandler>();
            sequencer->m_MinimumSpotCount = options.minimumSpotCount;

            engine::GameObject& sorterObject = scene.CreateObject("Sorter");
            sorter = &sorterObject.AddComponent<BlockSorter>();
            sorter->m_WarningPlayCount = options.warningPlayCount;
            sorter->m_PositionHolder = &scene.CreateObject("Holds", &sorterObject.transform());
            sorter->m_Offset = glm::vec3(0.0f, 0.5f, 0.0f);
            for (int i = 0; i < options.holdPositions; ++i) {
                // Made at the scene root on purpose: the sorter moves the markers under its
                // position holder itself. Six markers stand at x = 0, 2.5, up to 12.5.
                engine::GameObject& marker = scene.CreateObject("Hold" + std::to_string(i));
                marker.transform().SetPosition(glm::vec3(2.5f * static_cast<float>(i), -4.0f, 0.0f));
                marker.AddComponent<engine::MeshRenderer>(engine::MeshFactory::HoldMarker(),
                    engine::Material::Create("HoldMarker", glm::vec4(0.8f, 0.8f, 0.8f, 1.0f)));
                sorter->m_BufferPositions.emplace_back(&marker);
            }

            engine::GameObject& areaObject = scene.CreateObject("Area");
            area = &areaObject.AddComponent<CompletionArea>();
            area->m_BoxTypeToTemplateDict = CompletionBoxTemplate::AllTypes();
            area->m_BlockSequenceHandler = sequencer;
            area->m_BlockFigureInit = figure;
            area->m_OnBlocksShipped = &shipped;
            area->m_OnColorRemoved = &colorCompleted;
            for (int i = 0; i < options.waitingPositions; ++i) {
                engine::GameObject& slot = scene.CreateObject("Slot" + std::to_string(i), &areaObject.transform());
                slot.transform().SetPosition(glm::vec3(5.0f * static_cast<float>(i), -9.0f, 0.0f));
                // The order of this list defines the slot numbers that BoxAt and the trace events
                // use.
                area->m_BoxWaitingPositions.emplace_back(&slot);
            }
            // These links come last because sequencer and area point at each other, so both must
            // exist first.
            sequencer->m_FigureInitializer = figure;
            sequencer->m_BlockSorter = sorter;
            sequencer->m_CompletionArea = area;

            level = &scene.CreateObject("Level").AddComponent<LevelObject>();
        });
        // Each entry is the number of bricks in one shipment, in shipping order, not the number of
        // cells.
        m_ShippedSub = shipped.Subscribe([this](int n) { shippedCounts.push_back(n); });
    }
    ~BoxesScene() { engine::Trace::SetCapture(false); }

    // A brick of the figure, counted as outstanding (and removable) for its colour.
    LegoBlock& Brick(ColorType color, Vector2Int size, bool countIt = true)
    {
        BrickRecord record;
        // Ids rise from 0 in creation order within one scene, which lets a test match a brick with
        // its trace events.
        record.id = m_NextId++;
        record.color = color;
        record.size = size;
        record.position = glm::ivec3(0, 0, 0);
        // Filled inside the lambda and dereferenced right after, which relies on Batch having run
        // the lambda before it returns.
        LegoBlock* made = nullptr;
        eng.GetScene().Batch([&] {
            BrickSettings settings;
            made = &BrickFactory::Build(eng.GetScene(), pieces->transform(), record, settings);
        });
        made->InitIndex(record.id);
        // Pass countIt as false for a brick that should exist without adding to the figure's
        // per-colour counts.
        if (countIt) {
            figure->UpdateAllBlockDict(*made, false);
            figure->UpdateFreeBlockDict(*made, false);
        }
        return *made;
    }

    // Box type, limits and sequence have to be in place before Init, because Init already spawns
    // the first boxes from them. An empty sequence leaves the choice of colours to the sequencer.
    void StartLevel(BoxTypes type, ColorToCountDict limits, std::vector<ColorType> sequence = {})
    {
        level->BoxType = type;
        sequencer->UpdateBoxLimits(std::move(limits));
        sequencer->UpdateColorSequence(std::move(sequence));
        area->Init(LevelData { level });
    }

    void Run(double seconds)
    {
        // Rounds up to whole frames. The small tolerance absorbs floating-point noise: 0.35 s is
        // 21 frames and must not become 22, while 0.02 s, or 1.2 frames, becomes 2.
        const int frames = static_cast<int>(std::ceil(seconds / STEP - 1e-6));
        for (int i = 0; i < frames; ++i) {
            eng.Step(STEP);
        }
    }

    // Events of one name from the trace, in order.
    static std::vector<nlohmann::json> Events(const std::string& ev)
    {
        std::vector<nlohmann::json> out;
        for (const auto& e : engine::Trace::Captured()) {
            // The empty default covers entries without an "ev" key. Matches are copied, so the
            // result stays usable while the trace grows.
            if (e.value("ev", "") == ev) {
                out.push_back(e);
            }
        }
        return out;
    }

    // First member, so it is destroyed last and the components behind the raw pointers outlive the
    // subscription below.
    engine::Engine eng;
    engine::IntEventChannel shipped { "shipped" };
    engine::IntEventChannel colorCompleted { "colorCompleted" };
    BlockFigureInitializer* figure = nullptr;
    engine::GameObject* pieces = nullptr;
    BlockSequenceHandler* sequencer = nullptr;
    BlockSorter* sorter = nullptr;
    CompletionArea* area = nullptr;
    LevelObject* level = nullptr;
    std::vector<int> shippedCounts;

private:
    // Declared after the channel and shippedCounts, so it is released before either of them is
    // destroyed.
    engine::Subscription m_ShippedSub;
    int m_NextId = 0;
};

} // namespace boxes_test
