#pragma once
// The core manager of the game's full-screen panels, addressed by UIPanelType.
//
// It keeps one current panel: ShowPanel hides the current one and shows the new one, also
// when it is the same (the panel is then deactivated and activated again). A type without a
// screen in the panel list is still recorded as current; hiding or updating it does nothing.
// Clicks of the result panels' buttons are reported through OnGameButtonClicked: any button
// of m_RetryButtons as Retry, any of m_GameOverButtons as NextLevel. Every ShowPanel writes
// one "panel" trace event with the type's name (None excepted).

#include <any>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "game/core/ICoreSystemManager.h"
#include "game/presentation/UITypes.h"

namespace engine {
class Button;
}

class BaseUIScreen;

class UIManager : public engine::Component, public ICoreSystemManager {
public:
    struct UIPanel {
        UIPanelType type = UIPanelType::None;
        engine::Ref<BaseUIScreen> Screen;
    };

    // Builds the lookup (the first entry of a type wins), wires the result buttons and
    // initialises every listed screen, the losing duplicates too. Runs once.
    void Init() override;

    void ShowPanel(UIPanelType type);
    // Hides one panel; the current panel is left unchanged.
    void HidePanel(UIPanelType type);
    // Hands data (any record, or none) to the panel's screen; visibility does not change.
    void UpdatePanel(UIPanelType type, const std::any& data);
    // Hides the current panel; the current panel becomes None.
    void HideCurrentPanel();
    // Reports button through OnGameButtonClicked when anyone listens.
    void OnButtonClicked(GameUIButtons button);

    UIPanelType CurrentPanel() const { return currentPanel; }
    // The screen serving type, or nullptr.
    BaseUIScreen* GetScreen(UIPanelType type) const;
    // Whether the screen serving type is active (false for a type without one).
    bool IsShown(UIPanelType type) const;
    // The data last handed to UpdatePanel for type, whether or not a screen took it.
    const std::any& PanelData(UIPanelType type) const;

    // A result panel's button was clicked: Retry or NextLevel.
    engine::Notification<GameUIButtons> OnGameButtonClicked;

    // Configuration (set by the scene).
    std::vector<engine::Ref<engine::Button>> m_RetryButtons;
    std::vector<engine::Ref<engine::Button>> m_GameOverButtons;
    std::vector<UIPanel> panels;

private:
    void WireButtons(const std::vector<engine::Ref<engine::Button>>& buttons, GameUIButtons report);

    std::map<UIPanelType, engine::Ref<BaseUIScreen>> panelLookup;
    UIPanelType currentPanel = UIPanelType::None;
    std::map<UIPanelType, std::any> m_PanelData;
};
