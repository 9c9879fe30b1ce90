#include "game/presentation/UIManager.h"

#include "engine/core/Trace.h"

void UIManager::Init()
{
    currentPanel = UIPanelType::None;
    m_Shown.clear();
    m_PanelData.clear();
}

void UIManager::ShowPanel(UIPanelType type)
{
    m_Shown.erase(currentPanel);
    m_Shown.insert(type);
    currentPanel = type;
    engine::Trace::Emit("panel", { { "panel", ToString(type) } });
}

void UIManager::HidePanel(UIPanelType type)
{
    m_Shown.erase(type);
}

void UIManager::UpdatePanel(UIPanelType type, std::any data)
{
    m_PanelData[type] = std::move(data);
}

void UIManager::HideCurrentPanel()
{
    m_Shown.erase(currentPanel);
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
    static const std::any NONE;
    auto it = m_PanelData.find(type);
    return it == m_PanelData.end() ? NONE : it->second;
}
