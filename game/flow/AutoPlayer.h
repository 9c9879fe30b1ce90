#pragma once
// The built-in player: plays the loaded level to its end like a careful person. It only taps
// bricks that may be taken, prefers one that goes straight into an open box, and otherwise
// waits for boxes that are about to ship before it picks the brick least likely to fill the
// buffer. It taps through the shared input asset, the same way a tap on the screen arrives.
//
// Used by `zezod --autoplay`, the `autoplay` script command and the level checker.

#include <cstddef>
#include <string>
#include <vector>

#include "game/common/LevelTypes.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameplayManager;
class LegoBlock;

class AutoPlayer : public engine::Component {
public:
    struct Result {
        bool finished = false;
        bool won = false;
        int taps = 0;
        double seconds = 0.0; // game time from the first frame to the result
        int largestBufferUse = 0;
        bool stuck = false; // nothing could be tapped for stuckSeconds: counted as lost
    };

    const Result& GetResult() const { return m_Result; }
    // The brick this player would take now, or nullptr when nothing may be taken. It draws
    // from the seeded random source as a tap of this player does (the same choice for the
    // same state and seed). Works on a disabled player too: the hint asks one.
    LegoBlock* Suggest() const
    {
        bool straight = false;
        return m_Gameplay ? ChooseBrick(straight) : nullptr;
    }
    bool Finished() const { return m_Result.finished; }

    // Configuration (set by whoever starts it).
    engine::Ref<GameplayManager> m_Gameplay;
    float thinkSeconds = 0.2f; // pause between two taps
    float settleSeconds = 2.8f; // a box fills, ships and is replaced within this after a tap
    float stuckSeconds = 60.0f; // no tap for this long without a result ends the play

protected:
    void Start() override;
    void Update() override;

private:
    // What the choice depends on. Bricks only leave and blockers only go within one figure, so
    // counting them tells whether the figure changed; the boxes and the buffer are read as the
    // choice reads them.
    struct StateKey {
        std::size_t bricks = 0;
        std::size_t gone = 0; // removed or destroyed
        std::size_t blockers = 0; // blocker links still standing
        std::vector<bool> placeable; // per (colour, footprint) seen on the figure: an open box takes it
        std::vector<ColorType> buffered;
        bool operator==(const StateKey&) const = default;
    };
    // The scored candidates of one state, in the figure's order, and the dig target once asked.
    struct Plan {
        struct Candidate {
            std::size_t index; // in the figure's bricks
            int score;
            bool straight;
        };
        StateKey key;
        std::vector<Candidate> candidates;
        bool digKnown = false;
        LegoBlock* dig = nullptr;
    };
    StateKey CurrentKey() const;
    // The plan of the current state: made anew only when the state has changed.
    Plan& CurrentPlan() const;
    LegoBlock* ChooseBrick(bool& straightToBox) const;
    int Score(const LegoBlock& brick) const;
    // With nothing for the boxes on top: a removable blocker of the waiting brick that is
    // cheapest to free, or nullptr when the boxes wait for nothing on the figure.
    LegoBlock* DigTowardWaitingBrick() const;

    Result m_Result;
    double m_StartTime = 0.0;
    double m_LastTapTime = -1.0e9;
    // A cache of what the state gives: choosing (a const question) may refresh it.
    mutable Plan m_Plan;
    mutable bool m_HavePlan = false;
};

// What both built-in players do each frame before they choose: note the buffer use and the end
// of the play (won, lost, or no tap for stuckSeconds) in result. True when the play goes on
// and a tap may follow now (play allowed, no tap being handled, thinkSeconds since the last).
bool FollowPlay(const GameplayManager& gameplay, AutoPlayer::Result& result, double startTime, double lastTapTime,
    float stuckSeconds, float thinkSeconds);
