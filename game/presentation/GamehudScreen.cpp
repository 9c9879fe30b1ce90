/*
 * Connects the level panel's controls to the game. Init attaches handlers that turn clicks into
 * event channel raises and slider moves into writes to a shared float variable; UpdateScreen goes
 * the other way and fills the level text, slider and difficulty pill from the data it is given. A
 * control that is not set is skipped.
 */
#include "game/presentation/GamehudScreen.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/haptics/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/presentation/UITypes.h"

namespace {
void WarnUnset(const char* field)
{
    engine::Log::Warning(std::string("GamehudScreen: ") + field + " is not set; that control does nothing");
}

// An unset channel is allowed: the click then raises nothing.
void Raise(engine::VoidEventChannel* channel)
{
    if (channel) {
        channel->Raise();
    }
}
} // namespace

void GamehudScreen::Init(const std::any&)
{
    // A placeholder until the first UpdateScreen brings the real level.
    SetLevelText(1);
    // Handlers capture this Ref and check it on each call, because a button or slider may outlive
    // the screen. They are added, not replaced, so a second Init would make every click act twice.
    const engine::Ref<GamehudScreen> self(this);
    if (engine::Button* b = m_ResetLevelBtn.Get()) {
        b->onClick.Add([self] {
            if (GamehudScreen* s = self.Get()) {
                engine::Haptics::Get().Play(engine::HapticPreset::Selection);
                Raise(s->m_OnResetLevelEvent);
            }
        });
    } else {
        WarnUnset("m_ResetLevelBtn");
    }
    if (engine::Button* b = m_ResetRotationBtn.Get()) {
        b->onClick.Add([self] {
            if (GamehudScreen* s = self.Get()) {
                engine::Haptics::Get().Play(engine::HapticPreset::Selection);
                Raise(s->m_OnResetRotationEvent);
            }
        });
    } else {
        WarnUnset("m_ResetRotationBtn");
    }
    if (engine::Button* b = m_NextLevelBtn.Get()) {
        b->onClick.Add([self] {
            if (GamehudScreen* s = self.Get()) {
                Raise(s->m_OnNextLevelEvent);
            }
        });
    } else {
        WarnUnset("m_NextLevelBtn");
    }
    if (engine::Slider* slider = m_ZoomSlider.Get()) {
        slider->onValueChanged.Add([self](float value) {
            if (GamehudScreen* s = self.Get(); s && s->m_SliderFloatVariable) {
                s->m_SliderFloatVariable->SetValue(value);
            }
        });
    } else {
        WarnUnset("m_ZoomSlider");
    }
}

void GamehudScreen::UpdateScreen(const std::any& data)
{
    // Other data throws here, before any control has been changed.
    const auto& hud = std::any_cast<const GamehubScreenData&>(data);
    SetLevelText(hud.CurrentLevel);
    // The level is built by now: the slider shows the figure's real zoom value.
    if (engine::Slider* slider = m_ZoomSlider.Get(); slider && m_SliderFloatVariable) {
        // Here the variable is the source and the slider follows, the reverse of the handler added
        // in Init.
        slider->SetValue(m_SliderFloatVariable->Value(), false);
    }
    SetDifficulty(hud.Difficulty);
}

void GamehudScreen::SetLevelText(int level)
{
    if (engine::Text* t = m_LevelText.Get()) {
        t->text = "Level " + std::to_string(level);
    }
}

void GamehudScreen::SetDifficulty(LevelDifficulty difficulty)
{
    if (engine::Text* t = m_DifficultyTxt.Get()) {
        t->text = ToString(difficulty);
    }
    // Looked up before the pill is checked, so each difficulty passed in needs an entry in the
    // table even when no pill is set.
    const glm::vec4 color = m_DifficultyToColorDict.at(difficulty);
    if (engine::Image* pill = m_DifficultyPanel.Get()) {
        pill->color = color;
    }
}
