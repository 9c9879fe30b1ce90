#include "tools/common/levelcheck/PlayObserver.h"

PlayObserver::PlayObserver(const LevelFileData& level)
{
    for (const BrickRecord& brick : level.bricks)
        ++m_Total[ToString(brick.color)];
}

void PlayObserver::OnEvent(const nlohmann::json& event)
{
    const std::string ev = event.value("ev", "");
    if (ev == "brick_removed") {
        m_ColorOfBrick[event.value("brick", -1)] = event.value("color", "");
    } else if (ev == "brick_landed") {
        auto color = m_ColorOfBrick.find(event.value("brick", -1));
        if (color != m_ColorOfBrick.end())
            ++m_Landed[color->second];
    } else if (ev == "box_shipped") {
        ++m_Shipped;
    } else if (ev == "box_spawn_refused") {
        ++m_Refusals;
        RefusedSpawn refusal;
        refusal.seconds = event.value("t", 0.0);
        refusal.slot = event.value("slot", -1);
        refusal.color = event.value("color", "");
        auto total = m_Total.find(refusal.color);
        refusal.bricksLeft = total == m_Total.end() ? 0 : total->second - m_Landed[refusal.color];
        if (refusal.bricksLeft > 0)
            m_Harmful.push_back(refusal);
    }
}
