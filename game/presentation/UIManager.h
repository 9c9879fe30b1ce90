#pragma once
// Starting version, to be completed: keeps the current panel and the set of shown panels
// without screens of its own.
//
// The manager keeps one current panel: showing a panel hides the one shown before.

#include <any>
#include <map>
#include <set>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "game/core/ICoreSystemManager.h"
#include "game/presentation/UITypes.h"

class UIManager : public engine::Component, public ICoreSystemManager {
public:
    void Init() override;

    // Hides the current panel, shows type and makes it current.
    void ShowPanel(UIPanelType type);
    // Hides one panel; the current panel is left unchanged.
    void HidePanel(UIPanelType type);
    // Hands data (any record, or none) to the panel's screen.
    void UpdatePanel(UIPanelType type, std::any data);
    // Hides the current panel; the current panel becomes None.
    void HideCurrentPanel();
    // Reports button through OnGameButtonClicked when anyone listens.
    void OnButtonClicked(GameUIButtons button);

    UIPanelType CurrentPanel() const { return currentPanel; }
    bool IsShown(UIPanelType type) const { return m_Shown.contains(type); }
    // The data last handed to UpdatePanel for type (empty when none).
    const std::any& PanelData(UIPanelType type) const;

    // A result panel's button was clicked: Retry or NextLevel.
    engine::Notification<GameUIButtons> OnGameButtonClicked;

private:
    UIPanelType currentPanel = UIPanelType::None;
    std::set<UIPanelType> m_Shown;
    std::map<UIPanelType, std::any> m_PanelData;
};
