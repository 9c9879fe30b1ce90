#include "game/flow/AutoPlayer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <tuple>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/boxes/BlockSorter.h"
#include "game/boxes/CompletionArea.h"
#include "game/figure/BlockFigureInitializer.h"
#include "game/figure/BlockTappedTrigger.h"
#include "game/figure/LegoBlock.h"
#include "game/flow/GameplayManager.h"
#include "game/input/InputGameEvents.h"

bool FollowPlay(const GameplayManager& gameplay, AutoPlayer::Result& result, double startTime, double lastTapTime,
    float stuckSeconds, float thinkSeconds)
{
    if (const BlockSorter* sorter = gameplay.m_BlockSorter.Get(); sorter && sorter->HasPositions()) {
        result.largestBufferUse
            = std::max(result.largestBufferUse, sorter->ConfiguredPositionCount() - sorter->GetFreeSpotCount());
    }
    if (gameplay.IsWon() || gameplay.IsLost()) {
        result.finished = true;
        result.won = gameplay.IsWon();
        result.seconds = engine::Time::Now() - startTime;
        return false;
    }
    const double now = engine::Time::Now();
    if (now - std::max(lastTapTime, startTime) > stuckSeconds) {
        result.finished = true;
        result.stuck = true;
        result.seconds = now - startTime;
        return false;
    }
    return gameplay.AllowGameplay() && !gameplay.IsOnCooldown() && now - lastTapTime >= thinkSeconds;
}

void AutoPlayer::Start()
{
    m_StartTime = engine::Time::Now();
}

void AutoPlayer::Update()
{
    GameplayManager* gameplay = m_Gameplay.Get();
    if (m_Result.finished || !gameplay) {
        return;
    }
    const double now = engine::Time::Now();
    if (!FollowPlay(*gameplay, m_Result, m_StartTime, m_LastTapTime, stuckSeconds, thinkSeconds)) {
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
            score += 10;
        }
    }
    // Buffered bricks of the same colour leave together when their box comes.
    if (sorter) {
        for (ColorType c : sorter->GetColorList()) {
            if (c == brick.ColorType()) {
                score += 3;
            }
        }
    }
    return score;
}

AutoPlayer::StateKey AutoPlayer::CurrentKey() const
{
    const GameplayManager* gameplay = m_Gameplay.Get();
    const BlockFigureInitializer* figure = gameplay->m_FigureInitializer.Get();
    const CompletionArea* area = gameplay->m_CompletionArea.Get();
    StateKey key;
    if (const BlockSorter* sorter = gameplay->m_BlockSorter.Get()) {
        key.buffered = sorter->GetColorList();
    }
    if (!figure) {
        return key;
    }
    // Which (colour, footprint) pairs occur, in a fixed order, so the table reads the same way
    // each time.
    std::vector<std::pair<ColorType, Vector2Int>> kinds;
    for (const auto& ref : figure->Blocks()) {
        ++key.bricks;
        const LegoBlock* b = ref.Get();
        if (!b || b->WasRemoved()) {
            ++key.gone;
            continue;
        }
        key.blockers += b->ThisConnectedTo().size();
        const std::pair kind { b->ColorType(), b->BlockDimension() };
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
            kinds.push_back(kind);
        }
    }
    std::sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first, a.second.x, a.second.y) < std::tie(b.first, b.second.x, b.second.y);
    });
    for (const auto& [color, dimension] : kinds) {
        key.placeable.push_back(area && area->CanPlaceBlockWithDimension(color, dimension));
    }
    return key;
}

AutoPlayer::Plan& AutoPlayer::CurrentPlan() const
{
    StateKey key = CurrentKey();
    if (m_HavePlan && key == m_Plan.key) {
        return m_Plan;
    }
    m_Plan = Plan {};
    m_Plan.key = std::move(key);
    m_HavePlan = true;
    const GameplayManager* gameplay = m_Gameplay.Get();
    const BlockFigureInitializer* figure = gameplay->m_FigureInitializer.Get();
    const CompletionArea* area = gameplay->m_CompletionArea.Get();
    if (!figure) {
        return m_Plan;
    }
    const auto& blocks = figure->Blocks();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const LegoBlock* b = blocks[i].Get();
        if (!b || b->WasRemoved() || !b->CanBeRemoved()) {
            continue;
        }
        const bool straight = area && area->CanPlaceBlockWithDimension(b->ColorType(), b->BlockDimension());
        // Into a box, bigger footprints first: boxes fill like the box estimate packs them
        // (largest first), and a small brick placed early can leave a gap no big one fits.
        const int score = Score(*b) + (straight ? 1000 + 20 * b->GetSpotCount() : 0);
        m_Plan.candidates.push_back({ i, score, straight });
    }
    return m_Plan;
}

LegoBlock* AutoPlayer::ChooseBrick(bool& straightToBox) const
{
    const GameplayManager* gameplay = m_Gameplay.Get();
    const BlockFigureInitializer* figure = gameplay->m_FigureInitializer.Get();
    if (!figure) {
        return nullptr;
    }
    // The scores come from the plan of this state; the pick among equal ones is drawn anew on
    // every call, as each call draws from the random source.
    Plan& plan = CurrentPlan();
    const auto& blocks = figure->Blocks();
    LegoBlock* best = nullptr;
    int bestScore = INT_MIN;
    bool bestStraight = false;
    int ties = 0;
    for (const Plan::Candidate& c : plan.candidates) {
        // Equally good bricks are picked at random (one uniform pick over the ties), so each
        // seed plays like another careful person.
        if (c.score > bestScore) {
            ties = 1;
        } else if (c.score == bestScore) {
            ++ties;
            if (engine::Random::Range(0, ties) != 0) {
                continue;
            }
        } else {
            continue;
        }
        best = blocks[c.index].Get();
        bestScore = c.score;
        bestStraight = c.straight;
    }
    straightToBox = bestStraight;
    if (best && !bestStraight) {
        if (!plan.digKnown) {
            plan.dig = DigTowardWaitingBrick();
            plan.digKnown = true;
        }
        if (plan.dig) {
            return plan.dig;
        }
    }
    return best;
}

namespace {
// Every brick still on the figure that has to go before this one (its blockers, theirs, ...).
void CollectBlockers(const LegoBlock& brick, std::set<const LegoBlock*>& out)
{
    for (const auto& [id, ref] : brick.ThisConnectedTo()) {
        const LegoBlock* b = ref.Get();
        if (b && !b->WasRemoved() && out.insert(b).second) {
            CollectBlockers(*b, out);
        }
    }
}
} // namespace

LegoBlock* AutoPlayer::DigTowardWaitingBrick() const
{
    // No brick can go straight into a box. The open boxes wait for bricks that are still
    // blocked: dig toward the one that costs the fewest buffer places to free (each blocker
    // that no open box can take costs one), taking a removable blocker of it.
    const GameplayManager* gameplay = m_Gameplay.Get();
    const BlockFigureInitializer* figure = gameplay->m_FigureInitializer.Get();
    const CompletionArea* area = gameplay->m_CompletionArea.Get();
    if (!figure || !area) {
        return nullptr;
    }
    LegoBlock* choice = nullptr;
    std::size_t bestCost = SIZE_MAX;
    int bestScore = INT_MIN;
    for (const auto& ref : figure->Blocks()) {
        const LegoBlock* target = ref.Get();
        if (!target || target->WasRemoved() || target->CanBeRemoved()
            || !area->CanPlaceBlockWithDimension(target->ColorType(), target->BlockDimension())) {
            continue;
        }
        std::set<const LegoBlock*> blockers;
        CollectBlockers(*target, blockers);
        std::size_t cost = 0;
        for (const LegoBlock* b : blockers) {
            cost += area->CanPlaceBlockWithDimension(b->ColorType(), b->BlockDimension()) ? 0 : 1;
        }
        for (const LegoBlock* b : blockers) {
            if (!b->CanBeRemoved()) {
                continue;
            }
            const int score = Score(*b);
            if (cost < bestCost || (cost == bestCost && score > bestScore)) {
                choice = const_cast<LegoBlock*>(b);
                bestCost = cost;
                bestScore = score;
            }
        }
    }
    return choice;
}
