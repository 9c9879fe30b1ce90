#pragma once
// The record lines of the win panel: this play's time and the bricks that had to wait, each
// beside the best from before this play, "New best!" when either was beaten, and the stars
// this play earned. Filled in each time the panel shows, from the play recorder's last win.

#include <array>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

class PlayRecorder;

class WinRecordView : public engine::Component {
public:
    // Configuration (set by the scene builder).
    engine::Ref<PlayRecorder> m_Recorder;
    engine::Ref<engine::Text> m_TimeLabel;
    engine::Ref<engine::Text> m_WaitLabel;
    engine::Ref<engine::GameObject> m_NewBest;
    std::array<engine::Ref<engine::Image>, 3> m_Stars;
    glm::vec4 starOnColor { 1.0f, 0.8f, 0.2f, 1.0f };
    glm::vec4 starOffColor { 0.8f, 0.83f, 0.9f, 1.0f };

protected:
    void OnEnable() override;
};

// "m:ss" of a time in milliseconds (rounded down to the second).
std::string FormatPlayTime(int millis);
