#include "game/flow/AutoPlayer.h"

#include <algorithm>
#include <climits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/boxes/BlockSorter.h"
#include "game/boxes/CompletionArea.h"
#include "game/figure/BlockFigureInitializer.h"
#include "game/figure/BlockTappedTrigger.h"
#include "game/figure/LegoBlock.h"
#include "game/flow/GameplayManager.h"
#include "game/input/InputGameEvents.h"

void AutoPlayer::Start() { m_StartTime = engine::Time::Now(); }

void AutoPlayer::Update()
{
    GameplayManager* gameplay = m_Gameplay.Get();
    if (m_Result.finished || !gameplay) {
        return;
    }
    if (BlockSorter* sorter = gameplay->m_BlockSorter.Get(); sorter && sorter->HasPositions()) {
        m_Result.largestBufferUse = std::max(m_Result.largestBufferUse, sorter->ConfiguredPositionCount() - sorter->GetFreeSpotCount());
    }
    if (gameplay->IsWon() || gameplay->IsLost()) {
        m_Result.finished = true;
        m_Result.won = gameplay->IsWon();
        m_Result.seconds = engine::Time::Now() - m_StartTime;
        return;
    }
    const double now = engine::Time::Now();
    if (now - std::max(m_LastTapTime, m_StartTime) > stuckSeconds) {
        m_Result.finished = true;
        m_Result.stuck = true;
        m_Result.seconds = now - m_StartTime;
        return;
    }
    if (!gameplay->AllowGameplay() || gameplay->IsOnCooldown() || now - m_LastTapTime < thinkSeconds) {
        return;
    }
    bool straight = false;
    LegoBlock* brick = ChooseBrick(straight);
    if (!brick) {
        return;
    }
    // A brick for the buffer waits until what is already under way has settled: a box that is
    // about to ship brings a new box that may take it (or relieve the buffer first).
    if (!straight && (gameplay->IsBufferLogicRunning() || now - m_LastTapTime < settleSeconds)) {
        return;
    }
    BlockTappedTrigger* trigger = brick->m_TapTrigger.Get();
    if (!trigger || !gameplay->m_InputEvents) {
        return;
    }
    m_LastTapTime = now;
    ++m_Result.taps;
    gameplay->m_InputEvents->ObjectTapped(*trigger);
}

int AutoPlayer::Score(const LegoBlock& brick) const
{
    const GameplayManager* gameplay = m_Gameplay.Get();
    const CompletionArea* area = gameplay->m_CompletionArea.Get();
    const BlockSorter* sorter = gameplay->m_BlockSorter.Get();
    int score = 0;
    // Dependents this brick frees (it is their last blocker), worth more when they could go
    // straight into an open box.
    for (const auto& [id, depRef] : brick.OtherConnectedToThis()) {
        const LegoBlock* dep = depRef.Get();
        if (!dep || dep->WasRemoved() || dep->ThisConnectedTo().size() != 1) {
            continue;
        }
        score += 1;
        if (area && area->CanPlaceBlockWithDimension(dep->ColorType(), dep->BlockDimension())) {
            score += 3;
        }
    }
    // Buffered bricks of the same colour leave together when their box comes.
    if (sorter) {
        for (ColorType c : sorter->GetColorList()) {
            if (c == brick.ColorType()) {
                score += 2;
            }
        }
    }
    return score;
}

LegoBlock* AutoPlayer::ChooseBrick(bool& straightToBox) const
{
    const GameplayManager* gameplay = m_Gameplay.Get();
    const BlockFigureInitializer* figure = gameplay->m_FigureInitializer.Get();
    const CompletionArea* area = gameplay->m_CompletionArea.Get();
    if (!figure) {
        return nullptr;
    }
    LegoBlock* best = nullptr;
    int bestScore = INT_MIN;
    bool bestStraight = false;
    for (const auto& ref : figure->Blocks()) {
        LegoBlock* b = ref.Get();
        if (!b || b->WasRemoved() || !b->CanBeRemoved()) {
            continue;
        }
        const bool straight = area && area->CanPlaceBlockWithDimension(b->ColorType(), b->BlockDimension());
        const int score = Score(*b) + (straight ? 1000 : 0);
        if (score > bestScore) {
            best = b;
            bestScore = score;
            bestStraight = straight;
        }
    }
    straightToBox = bestStraight;
    return best;
}
