#include "game/comforts/PlayRecorder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/store/Store.h"
#include "game/boxes/BlockSorter.h"
#include "game/flow/GameManager.h"
#include "game/levels/LevelManager.h"

void PlayRecorder::Start()
{
    m_StartTime = engine::Time::Now();
}

void PlayRecorder::OnEnable()
{
    if (BlockSorter* sorter = m_BlockSorter.Get()) {
        m_Disposables.push_back(sorter->OnBlockBuffered.Subscribe([this] { HandleBlockBuffered(); }));
    }
    if (GameManager* manager = m_GameManager.Get()) {
        m_Disposables.push_back(manager->OnLevelWon.Subscribe([this](int level) { HandleLevelWon(level); }));
    }
}

void PlayRecorder::OnDisable()
{
    m_Disposables.clear();
}

void PlayRecorder::HandleBlockBuffered()
{
    const BlockSorter* sorter = m_BlockSorter.Get();
    m_Figures.buffered += 1;
    m_Figures.largestBufferUse
        = std::max(m_Figures.largestBufferUse, sorter->ConfiguredPositionCount() - sorter->GetFreeSpotCount());
}

void PlayRecorder::HandleLevelWon(int)
{
    if (const BlockSorter* sorter = m_BlockSorter.Get()) {
        m_Figures.holdPositions = sorter->ConfiguredPositionCount();
    }
    m_Figures.millis = static_cast<int>(std::lround(std::max(0.0, engine::Time::Now() - m_StartTime) * 1000.0));
    // The level actually built: --level N plays another than the progress points at.
    const LevelManager* levels = m_LevelManager.Get();
    const int level = levels ? levels->LastLoadedLevel() : -1;
    const GameManager* manager = m_GameManager.Get();
    const std::string file = levels ? levels->LevelFileName(level) : std::string();
    if (file.empty() || !manager || !manager->ProgressInStore()) {
        // A level played from its own file keeps no record, as it keeps no progress: the win
        // panel shows this play alone.
        RecordUpdate alone;
        alone.stars = StarsFor(m_Figures.largestBufferUse, m_Figures.holdPositions);
        m_LastWin = alone;
        return;
    }
    m_LastWin = RecordWin(engine::Engine::Get().Service<engine::Store>(), file, m_Figures);
    engine::Trace::Emit("level_record",
        { { "level", level }, { "file", file }, { "buffered", m_Figures.buffered },
            { "seconds", m_Figures.millis / 1000.0 }, { "stars", m_LastWin->stars },
            { "newBest", m_LastWin->newFewestBuffered || m_LastWin->newBestTime } });
}
