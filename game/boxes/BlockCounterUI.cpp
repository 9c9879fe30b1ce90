/*
 * Keeps a shipped count and a total, fed by two optional event channels while the component is
 * enabled, and rewrites the label on each event.
 */
#include "game/boxes/BlockCounterUI.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

void BlockCounterUI::OnEnable()
{
    // Dropping old subscriptions first keeps a repeated enable from counting each shipment twice.
    m_Disposables.clear();
    if (m_OnBlocksInitialized) {
        m_Disposables.push_back(m_OnBlocksInitialized->Subscribe([this](int v) { InitCounter(v); }));
    }
    if (m_OnBlocksShipped) {
        m_Disposables.push_back(m_OnBlocksShipped->Subscribe([this](int v) { IncreaseCounter(v); }));
    }
}

void BlockCounterUI::OnDisable()
{
    m_Disposables.clear();
}

void BlockCounterUI::InitCounter(int value)
{
    m_InitialCounter = value;
    // A new total also restarts the shipped count.
    m_CurrentCount = 0;
    UpdateText();
}

void BlockCounterUI::IncreaseCounter(int value)
{
    m_CurrentCount += value;
    UpdateText();
    PlayCounterAnimation();
}

void BlockCounterUI::UpdateText()
{
    if (engine::Text* label = m_BlockCounterText.Get()) {
        label->text = std::to_string(m_CurrentCount) + "/" + std::to_string(m_InitialCounter);
    }
}

void BlockCounterUI::PlayCounterAnimation()
{
    engine::Text* label = m_BlockCounterText.Get();
    if (!label) {
        return;
    }
    engine::Transform& t = label->transform();
    // The running punch must end before the scale is reset; otherwise it could overwrite the
    // reset, and quick shipments would punch from an already distorted scale.
    engine::Tweens::KillTarget(t, false);
    t.SetLocalScale(glm::vec3(1.0f));
    engine::Tweens::PunchScale(t, glm::vec3(0.35f), 0.3f, 2, 0.2f);
}
