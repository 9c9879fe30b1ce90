#include "game/comforts/WinRecordView.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/comforts/PlayRecorder.h"

std::string FormatPlayTime(int millis)
{
    const int seconds = std::max(millis, 0) / 1000;
    const int s = seconds % 60;
    return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

void WinRecordView::OnEnable()
{
    const PlayRecorder* recorder = m_Recorder.Get();
    const std::optional<RecordUpdate>* win = recorder ? &recorder->LastWin() : nullptr;
    const bool known = win && win->has_value();
    const PlayFigures& play = recorder ? recorder->Figures() : PlayFigures {};
    const LevelRecord before = known ? (*win)->before : LevelRecord {};

    if (engine::Text* time = m_TimeLabel.Get()) {
        time->text = "Time " + FormatPlayTime(play.millis);
        if (before.bestMillis) {
            time->text += "   Best " + FormatPlayTime(*before.bestMillis);
        }
    }
    if (engine::Text* wait = m_WaitLabel.Get()) {
        wait->text = std::to_string(play.buffered) + (play.buffered == 1 ? " brick waited" : " bricks waited");
        if (before.fewestBuffered) {
            wait->text += "   Best " + std::to_string(*before.fewestBuffered);
        }
    }
    if (engine::GameObject* badge = m_NewBest.Get()) {
        badge->SetActive(known && ((*win)->newBestTime || (*win)->newFewestBuffered));
    }
    const int stars = known ? (*win)->stars : 0;
    for (std::size_t i = 0; i < m_Stars.size(); ++i) {
        if (engine::Image* star = m_Stars[i].Get()) {
            star->color = static_cast<int>(i) < stars ? starOnColor : starOffColor;
        }
    }
}
