#pragma once
// The casual built-in player: plays the loaded level like a person who taps whatever looks
// free. It takes a random removable brick, preferring one that goes straight into an open box,
// and plans nothing ahead: it never waits for a box about to ship and never digs toward a
// brick the boxes wait for. How often it wins a level is the level's measured difficulty.
//
// Used by `zezod --autoplay --player casual` and the level checker. It reports its play in the
// same record as the careful AutoPlayer.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/flow/AutoPlayer.h"

class GameplayManager;
class LegoBlock;

class CasualPlayer : public engine::Component {
public:
    using Result = AutoPlayer::Result;

    const Result& GetResult() const { return m_Result; }
    bool Finished() const { return m_Result.finished; }

    // Configuration (set by whoever starts it).
    engine::Ref<GameplayManager> m_Gameplay;
    float thinkSeconds = 0.5f; // pause between two taps: a person looks for the next free brick
    float stuckSeconds = 60.0f; // no tap for this long without a result ends the play

protected:
    void Start() override;
    void Update() override;

private:
    LegoBlock* ChooseBrick() const;

    Result m_Result;
    double m_StartTime = 0.0;
    double m_LastTapTime = -1.0e9;
};
