#include "game/flow/CasualPlayer.h"

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/boxes/BlockSorter.h"
#include "game/boxes/CompletionArea.h"
#include "game/figure/BlockFigureInitializer.h"
#include "game/figure/BlockTappedTrigger.h"
#include "game/figure/LegoBlock.h"
#include "game/flow/GameplayManager.h"
#include "game/input/InputGameEvents.h"

void CasualPlayer::Start()
{
    m_StartTime = engine::Time::Now();
}

void CasualPlayer::Update()
{
    GameplayManager* gameplay = m_Gameplay.Get();
    if (m_Result.finished || !gameplay) {
        return;
    }
    const double now = engine::Time::Now();
    if (!FollowPlay(*gameplay, m_Result, m_StartTime, m_LastTapTime, stuckSeconds, thinkSeconds)) {
        return;
    }
    LegoBlock* brick = ChooseBrick();
    BlockTappedTrigger* trigger = brick ? brick->m_TapTrigger.Get() : nullptr;
    if (!trigger || !gameplay->m_InputEvents) {
        return;
    }
    m_LastTapTime = now;
    ++m_Result.taps;
    gameplay->m_InputEvents->ObjectTapped(*trigger);
}

LegoBlock* CasualPlayer::ChooseBrick() const
{
    const GameplayManager* gameplay = m_Gameplay.Get();
    const BlockFigureInitializer* figure = gameplay->m_FigureInitializer.Get();
    const CompletionArea* area = gameplay->m_CompletionArea.Get();
    if (!figure) {
        return nullptr;
    }
    std::vector<LegoBlock*> free;
    std::vector<LegoBlock*> intoBox;
    for (const auto& ref : figure->Blocks()) {
        LegoBlock* b = ref.Get();
        if (!b || b->WasRemoved() || !b->CanBeRemoved()) {
            continue;
        }
        free.push_back(b);
        if (area && area->CanPlaceBlockWithDimension(b->ColorType(), b->BlockDimension())) {
            intoBox.push_back(b);
        }
    }
    const std::vector<LegoBlock*>& pool = intoBox.empty() ? free : intoBox;
    if (pool.empty()) {
        return nullptr;
    }
    return pool[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
}
