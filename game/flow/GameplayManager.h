#pragma once
// The turn logic of a level: a tap on a removable brick lifts it off the figure and sends it
// into an open box of its colour or, when no box can take it, to the buffer; a tap on a
// blocked brick shakes it. Buffered bricks move into boxes whenever a new box arrives. The
// level is won when the figure is empty (panel 2 s later) and lost when the buffer is full
// and still full 3 s later.
//
// Two deliberate differences from the plain rules, both to keep results right:
// - A transfer pass skips bricks whose transfer an earlier pass has already queued (a second
//   box can arrive while a pass still steps through its 0.1 s waits); reserving them again
//   would fill a box with cells for a brick that never arrives.
// - Once the level is won, the loss check does nothing: a win cannot turn into a game over
//   because the last brick happened to land on the last hold position.

#include <functional>
#include <set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class AudioManager;
class BlockFigureInitializer;
class BlockSorter;
class CompletionArea;
class InputGameEvents;
class ITapReciever;
class LegoBlock;
class SwipeRotateCameraRelative;
class UIManager;

class GameplayManager : public engine::Component {
public:
    using Callback = std::function<void()>;

    bool AllowGameplay() const { return m_AllowGameplay; }
    bool IsOnCooldown() const { return m_IsOnCooldown; }
    bool IsBufferLogicRunning() const { return m_IsBufferLogicRunning; }
    bool IsWon() const { return m_IsWon; }
    bool IsLost() const { return m_IsLost; }
    // Seconds of game time since the last accepted tap (a built-in player waits on it).
    double SecondsSinceLastMove() const;

    // Configuration (set by the scene).
    InputGameEvents* m_InputEvents = nullptr;
    engine::Ref<BlockSorter> m_BlockSorter;
    engine::Ref<CompletionArea> m_CompletionArea;
    engine::Ref<BlockFigureInitializer> m_FigureInitializer;
    engine::Ref<SwipeRotateCameraRelative> m_SwipeController;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleObjectTapped(ITapReciever* tapReciever);
    void HandleGameWon();
    void HandleTransferFromSorterCheck();
    void HandleAllSpotsOccupied();
    void HandleMovementOfBlock(LegoBlock& block, Callback OnCompleted);
    void PlaceBlock(LegoBlock& block);
    void SetOrbit(bool on);
    engine::Routine CallAfter(Callback OnReady, float time);
    engine::Routine DelayedTransfer(std::vector<int> indexesToReset);

    engine::Ref<UIManager> m_UIManager;
    engine::Ref<AudioManager> m_AudioManager;
    bool m_AllowGameplay = false;
    bool m_IsOnCooldown = false;
    bool m_IsBufferLogicRunning = false;
    bool m_IsWon = false;
    bool m_IsLost = false;
    int m_RunningPasses = 0;
    // Hold positions whose brick is reserved for a box and waiting for its turn to leave.
    std::set<int> m_QueuedHolds;
    double m_LastMoveTime = -1.0e9;
    engine::Disposables m_Disposables;
};
