#pragma once
// Keeps the figures of the play under way (bricks that had to wait in the buffer, how full it
// got, the time from the first frame) and, when the level is won, merges them into the
// level's record in the store. The game manager raises its win notification before it saves
// the progress, so the record reaches the disk in the same transaction.

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "game/comforts/LevelRecords.h"

class BlockSorter;
class GameManager;
class LevelManager;

class PlayRecorder : public engine::Component {
public:
    // The figures so far (millis is filled in at the win).
    const PlayFigures& Figures() const { return m_Figures; }
    // The merge of the last win into the record; empty before the win.
    const std::optional<RecordUpdate>& LastWin() const { return m_LastWin; }

    // Configuration (set by the scene builder).
    engine::Ref<BlockSorter> m_BlockSorter;
    engine::Ref<GameManager> m_GameManager;
    engine::Ref<LevelManager> m_LevelManager;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleBlockBuffered();
    void HandleLevelWon(int level);

    PlayFigures m_Figures;
    std::optional<RecordUpdate> m_LastWin;
    double m_StartTime = 0.0;
    engine::Disposables m_Disposables;
};
