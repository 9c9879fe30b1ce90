#pragma once
// The display's shipped-bricks label: "shipped/total", with a short pop each time a box ships.

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

class BlockCounterUI : public engine::Component {
public:
    void InitCounter(int value);
    void IncreaseCounter(int value);
    int InitialCounter() const { return m_InitialCounter; }
    int CurrentCount() const { return m_CurrentCount; }

    // Configuration (set by the scene).
    engine::Ref<engine::Text> m_BlockCounterText;
    engine::IntEventChannel* m_OnBlocksInitialized = nullptr;
    engine::IntEventChannel* m_OnBlocksShipped = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateText();
    void PlayCounterAnimation();

    int m_InitialCounter = 0;
    int m_CurrentCount = 0;
    engine::Disposables m_Disposables;
};
