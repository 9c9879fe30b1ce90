/*
 * Routes panel requests by type to screens, and result-button clicks to one notification. Init has
 * to run first: until panelLookup is filled, GetScreen finds nothing and requests reach no screen.
 * Which panel is current, which screens are active and which data was last sent are tracked
 * separately, so changing one through HidePanel or UpdatePanel does not adjust the others.
 */
#include "game/presentation/UIManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "game/presentation/BaseUIScreen.h"

void UIManager::Init()
{
    panelLookup.clear();
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const UIPanel& panel = panels[i];
        if (!panel.Screen) {
            engine::Log::Warning("UIManager: panel entry " + std::to_string(i) + " (" + ToString(panel.type)
                + ") has no screen and is left out");
            continue;
        }
        panelLookup.try_emplace(panel.type, panel.Screen);
    }
    WireButtons(m_RetryButtons, GameUIButtons::Retry);
    WireButtons(m_GameOverButtons, GameUIButtons::NextLevel);
    for (const UIPanel& panel : panels) {
        if (BaseUIScreen* screen = panel.Screen.Get()) {
            screen->Init(std::any {});
        }
    }
}

void UIManager::WireButtons(const std::vector<engine::Ref<engine::Button>>& buttons, GameUIButtons report)
{
    const engine::Ref<UIManager> self(this);
    for (const auto& ref : buttons) {
        if (engine::Button* button = ref.Get()) {
            // The value to report is copied into the listener, since the parameter is gone by the
            // time of a click.
            button->onClick.Add([self, report] {
                if (UIManager* m = self.Get()) {
                    m->OnButtonClicked(report);
                }
            });
        }
    }
}

BaseUIScreen* UIManager::GetScreen(UIPanelType type) const
{
    auto it = panelLookup.find(type);
    // Null has two causes: no entry for the type, or an entry whose Ref no longer resolves.
    return it == panelLookup.end() ? nullptr : it->second.Get();
}

bool UIManager::IsShown(UIPanelType type) const
{
    const BaseUIScreen* screen = GetScreen(type);
    return screen && screen->gameObject().ActiveSelf();
}

void UIManager::ShowPanel(UIPanelType type)
{
    // Hiding comes before showing so that a request for the current panel ends with it visible;
    // the reverse order would leave it hidden.
    if (currentPanel != UIPanelType::None) {
        if (BaseUIScreen* current = GetScreen(currentPanel)) {
            current->Hide();
        }
    }
    if (type != UIPanelType::None) {
        if (BaseUIScreen* next = GetScreen(type)) {
            next->Show();
        }
        engine::Trace::Emit("panel", { { "panel", ToString(type) } });
    }
    // Assigned last, so code run by Hide or Show that asks for CurrentPanel still gets the
    // previous one.
    currentPanel = type;
}

void UIManager::HidePanel(UIPanelType type)
{
    if (BaseUIScreen* screen = GetScreen(type)) {
        screen->Hide();
    }
}

void UIManager::UpdatePanel(UIPanelType type, const std::any& data)
{
    // Stored before the screen sees it, so the data stays recorded even when UpdateScreen throws,
    // as GamehudScreen does for a wrong type.
    m_PanelData[type] = data;
    if (BaseUIScreen* screen = GetScreen(type)) {
        screen->UpdateScreen(data);
    }
}

void UIManager::HideCurrentPanel()
{
    if (currentPanel != UIPanelType::None) {
        if (BaseUIScreen* current = GetScreen(currentPanel)) {
            current->Hide();
        }
    }
    currentPanel = UIPanelType::None;
}

void UIManager::OnButtonClicked(GameUIButtons button)
{
    if (OnGameButtonClicked.HasSubscribers()) {
        OnGameButtonClicked.Raise(button);
    }
}

const std::any& UIManager::PanelData(UIPanelType type) const
{
    // The empty value is static because a reference to it is returned. Looking up with find keeps
    // a query from adding an entry, which operator[] would do.
    static const std::any NONE;
    auto it = m_PanelData.find(type);
    return it == m_PanelData.end() ? NONE : it->second;
}
