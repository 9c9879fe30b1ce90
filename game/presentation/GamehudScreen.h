#pragma once
// The in-game display: the level line, the level's difficulty (name on a tinted pill), and
// the controls that reach the rest of the game through shared channels: reset the level,
// reset the figure's rotation, skip to the next level, and the zoom slider's value.
//
// Init wires the controls (listeners are added on every call and never removed, so it is
// meant to run once, from UIManager::Init). UpdateScreen takes a GamehubScreenData; any other
// data throws std::bad_any_cast and leaves the labels as they were. A difficulty missing from
// m_DifficultyToColorDict throws std::out_of_range after the name is set; the pill keeps its
// previous colour.

#include "engine/core/EventChannel.h"
#include "engine/core/Object.h"
#include "game/common/SerializedDictionary.h"
#include "game/presentation/BaseUIScreen.h"

namespace engine {
class Button;
class Image;
class Slider;
class Text;
} // namespace engine

class GamehudScreen : public BaseUIScreen {
public:
    void Init(const std::any& data) override;
    void UpdateScreen(const std::any& data) override;

    // Configuration (set by the scene).
    engine::Ref<engine::Text> m_LevelText;
    engine::Ref<engine::Text> m_DifficultyTxt;
    engine::Ref<engine::Image> m_DifficultyPanel;
    engine::Ref<engine::Button> m_ResetRotationBtn;
    engine::Ref<engine::Button> m_ResetLevelBtn;
    engine::Ref<engine::Button> m_NextLevelBtn;
    engine::Ref<engine::Slider> m_ZoomSlider;
    engine::VoidEventChannel* m_OnResetRotationEvent = nullptr;
    engine::VoidEventChannel* m_OnResetLevelEvent = nullptr;
    engine::VoidEventChannel* m_OnNextLevelEvent = nullptr;
    engine::FloatVariable* m_SliderFloatVariable = nullptr;
    DifficultyToColorDict m_DifficultyToColorDict;

private:
    void SetLevelText(int level);
    void SetDifficulty(LevelDifficulty difficulty);
};
