#pragma once
// Haptic feedback presets. Every preset that plays is written to the trace as
// {"ev": "haptic", "preset": "<name>"}; where SDL reports a game controller that can rumble,
// it also rumbles briefly. Phones' vibration patterns are approximated by rumble strength and
// length. Playing never blocks and never fails: without a device only the trace sees it.

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Notification.h"

struct _SDL_GameController; // NOLINT(bugprone-reserved-identifier): SDL's own name

namespace engine {

enum class HapticPreset { Selection, Success, RigidImpact };

// The enumerator's name ("Selection", "Success", "RigidImpact").
const char* HapticPresetName(HapticPreset preset);

class Haptics : public EngineService {
public:
    explicit Haptics(Engine& engine);
    ~Haptics() override;
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    // Shorthand for the current engine's service.
    static Haptics& Get() { return Engine::Get().Service<Haptics>(); }

    // Nothing happens while haptics are switched off: no rumble, no trace event.
    void Play(HapticPreset preset);

    // The player's setting; on by default.
    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

    // Every preset that plays (not while switched off): a platform with its own vibration
    // (the browser's navigator.vibrate) plays it from here.
    Notification<HapticPreset> OnPlay;

private:
    void Rumble(HapticPreset preset);

    _SDL_GameController* m_Controller = nullptr;
    bool m_Enabled = true;
};

} // namespace engine
