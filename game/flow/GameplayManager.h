#pragma once
// The turn logic of a level: a tap on a removable brick lifts it off the figure and sends it
// into an open box of its colour or, when no box can take it, to the buffer; a tap on a
// blocked brick shakes it. Buffered bricks move into boxes whenever a new box arrives. The
// level is won when the figure is empty (panel 2 s later) and lost when the buffer is full
// and still full 3 s later.
//
// One tap on a removable brick is one routine, TakeBrick: the removal (at once, or after the
// brick's 0.08 s stretch when it held others), the lift (0.1 s delay, 0.2 s), then the hand-over
// to a box or the buffer. Its waits resume where the callbacks they replace ran, so every
// frame count stays what it was; it ends with this component.
//
// Deliberate differences from the plain rules, to keep results right:
// - Buffered bricks leave through one queue, one every 0.1 s, the first at once: a box that
//   arrives while bricks are still leaving adds its bricks behind them. Each leaving brick
//   takes its own reserved placement and frees its own hold position (a second pass used to
//   pair the oldest placement with its own hold).
// - A transfer pass skips bricks whose transfer is already queued; reserving them again would
//   fill a box with cells for a brick that never arrives.
// - Once the level is won, the loss check does nothing: a win cannot turn into a game over
//   because the last brick happened to land on the last hold position.

#include <deque>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class AudioManager;
class BlockFigureInitializer;
class BlockSorter;
class CompletionArea;
class CoreSystems;
class GameManager;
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
    // The scene's registry (its UIManager and AudioManager are fetched at start) and the game
    // manager kept across loads (told of a win).
    engine::Ref<CoreSystems> m_CoreSystems;
    engine::Ref<GameManager> m_GameManager;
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
    // The take-a-brick flow of one accepted tap on a removable brick.
    engine::Routine TakeBrick(LegoBlock& block);
    void PlaceBlock(LegoBlock& block);
    void SetOrbit(bool on);
    engine::Routine CallAfter(Callback OnReady, float time);
    // Sends the queued buffered bricks on, one every 0.1 s, until the queue is empty.
    engine::Routine DelayedTransfer();

    // A buffered brick with a reserved box placement, waiting for its turn to leave.
    struct QueuedTransfer {
        int hold = -1;
        engine::Ref<LegoBlock> brick;
    };

    engine::Ref<UIManager> m_UIManager;
    engine::Ref<AudioManager> m_AudioManager;
    bool m_AllowGameplay = false;
    bool m_IsOnCooldown = false;
    bool m_IsBufferLogicRunning = false;
    bool m_IsWon = false;
    bool m_IsLost = false;
    std::deque<QueuedTransfer> m_QueuedTransfers;
    bool m_TransferRunning = false;
    double m_LastMoveTime = -1.0e9;
    engine::Disposables m_Disposables;
};
