#include "game/comforts/LevelMapScreen.h"

#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/haptics/Haptics.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "game/comforts/LevelRecords.h"
#include "game/flow/GameManager.h"
#include "game/levels/LevelManager.h"

void LevelMapScreen::OnEnable()
{
    if (engine::Button* open = m_OpenButton.Get()) {
        m_Disposables.push_back(open->onClick.Subscribe([this] { Open(); }));
    }
    if (engine::Button* close = m_CloseButton.Get()) {
        m_Disposables.push_back(close->onClick.Subscribe([this] { Close(); }));
    }
    SubscribeRows();
}

void LevelMapScreen::SubscribeRows()
{
    for (std::size_t i = 0; i < m_Rows.size(); ++i) {
        if (engine::Button* row = m_Rows[i].button.Get()) {
            const int level = static_cast<int>(i);
            m_Disposables.push_back(row->onClick.Subscribe([this, level] { PlayLevel(level); }));
        }
    }
}

void LevelMapScreen::OnDisable()
{
    m_Disposables.clear();
}

bool LevelMapScreen::IsOpen() const
{
    const engine::GameObject* panel = m_Panel.Get();
    return panel && panel->ActiveSelf();
}

LevelMapScreen::RowState LevelMapScreen::StateOf(int level) const
{
    const GameManager* manager = m_GameManager.Get();
    const LevelManager* levels = m_LevelManager.Get();
    if (!manager || !levels || level < 0 || level >= levels->GetLevelCount()) {
        return RowState::Locked;
    }
    const engine::Store& store = engine::Engine::Get().Service<engine::Store>();
    if (ReadLevelRecord(store, levels->LevelFileName(level)).won) {
        return RowState::Won;
    }
    // The number shown runs past the catalogue once it has come round: every level was reached.
    const bool cameRound = manager->CurrentLevelCount() > levels->GetLevelCount();
    return level <= manager->CurrentLevel() || cameRound ? RowState::Open : RowState::Locked;
}

void LevelMapScreen::Open()
{
    engine::GameObject* panel = m_Panel.Get();
    if (!panel) {
        return;
    }
    engine::Haptics::Get().Play(engine::HapticPreset::Selection);
    if (m_MakeRows) {
        m_Rows = std::exchange(m_MakeRows, nullptr)();
        if (IsActiveAndEnabled()) {
            SubscribeRows();
        }
    }
    panel->SetActive(true);
    Refresh();
    if (const LevelManager* levels = m_LevelManager.Get(); levels && m_Scroll) {
        m_Scroll->CenterOn(levels->LastLoadedLevel() * rowHeight, rowHeight);
    }
}

void LevelMapScreen::Close()
{
    if (engine::GameObject* panel = m_Panel.Get()) {
        panel->SetActive(false);
    }
}

void LevelMapScreen::Refresh()
{
    const LevelManager* levels = m_LevelManager.Get();
    const engine::Store& store = engine::Engine::Get().Service<engine::Store>();
    const int playing = levels ? levels->LastLoadedLevel() : -1; // the level on the screen
    for (std::size_t i = 0; i < m_Rows.size(); ++i) {
        Row& row = m_Rows[i];
        const int level = static_cast<int>(i);
        const RowState state = StateOf(level);
        const LevelRecord record = levels ? ReadLevelRecord(store, levels->LevelFileName(level)) : LevelRecord {};
        if (engine::Button* button = row.button.Get()) {
            button->interactable = state != RowState::Locked;
        }
        if (engine::Image* background = row.background.Get()) {
            background->color = level == playing ? currentRowColor : rowColor;
        }
        if (engine::GameObject* tick = row.tick.Get()) {
            tick->SetActive(state == RowState::Won);
        }
        if (engine::GameObject* lock = row.lock.Get()) {
            lock->SetActive(state == RowState::Locked);
        }
        for (std::size_t s = 0; s < row.stars.size(); ++s) {
            if (engine::Image* star = row.stars[s].Get()) {
                star->color = static_cast<int>(s) < record.stars ? starOnColor : starOffColor;
            }
        }
    }
}

void LevelMapScreen::PlayLevel(int level)
{
    GameManager* manager = m_GameManager.Get();
    if (!manager || StateOf(level) == RowState::Locked) {
        return;
    }
    Close();
    manager->ReplayLevel(level);
    manager->RestartLevel();
}
