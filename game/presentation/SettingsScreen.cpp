/*
 * Connects the buttons to the stored settings and to the panel's active flag. Awake applies the
 * settings, adds the click listeners and paints the toggles. After that a click changes the store
 * first and the look is read back from it, so the toggles keep no on/off state of their own.
 * References that are not set are skipped.
 */
#include "game/presentation/SettingsScreen.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void SettingsScreen::Awake()
{
    GameSettings::LoadAndApply();
    // The listeners capture this Ref instead of a raw pointer and resolve it on each click, doing
    // nothing when it yields null.
    const engine::Ref<SettingsScreen> self(this);
    if (engine::Button* open = m_OpenButton.Get()) {
        open->onClick.Add([self] {
            if (SettingsScreen* s = self.Get()) {
                s->Open();
            }
        });
    }
    if (engine::Button* close = m_CloseButton.Get()) {
        close->onClick.Add([self] {
            if (SettingsScreen* s = self.Get()) {
                s->Close();
            }
        });
    }
    for (std::size_t i = 0; i < m_Toggles.size(); ++i) {
        if (engine::Button* b = m_Toggles[i].button.Get()) {
            b->onClick.Add([self, i] {
                // The index is captured, not an element's address, because the vector may
                // reallocate; the bound check covers a list that has shrunk since.
                if (SettingsScreen* s = self.Get(); s && i < s->m_Toggles.size()) {
                    GameSettings::Toggle(s->m_Toggles[i].setting);
                    s->RefreshToggles();
                }
            });
        }
    }
    RefreshToggles();
}

void SettingsScreen::Open()
{
    // Refreshing before the panel appears picks up settings changed elsewhere since the last
    // refresh.
    RefreshToggles();
    if (engine::GameObject* panel = m_Panel.Get()) {
        panel->SetActive(true);
    }
}

void SettingsScreen::Close()
{
    if (engine::GameObject* panel = m_Panel.Get()) {
        panel->SetActive(false);
    }
}

bool SettingsScreen::IsOpen() const
{
    const engine::GameObject* panel = m_Panel.Get();
    return panel && panel->ActiveSelf();
}

void SettingsScreen::RefreshToggles()
{
    for (const Toggle& t : m_Toggles) {
        const bool on = GameSettings::Get(t.setting);
        if (engine::Image* bg = t.background.Get()) {
            bg->color = on ? onColor : offColor;
        }
        if (engine::Text* label = t.stateLabel.Get()) {
            label->text = on ? "ON" : "OFF";
        }
        if (engine::Image* icon = t.icon.Get()) {
            icon->icon = on ? t.onIcon : t.offIcon;
        }
    }
}
