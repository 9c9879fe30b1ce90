#include "engine/haptics/Haptics.h"

#include <SDL.h>

#include "engine/core/Trace.h"

namespace engine {

namespace {
struct RumblePattern {
    Uint16 low;
    Uint16 high;
    Uint32 milliseconds;
};

// A light tick, a firm medium buzz, a short hard knock.
RumblePattern PatternOf(HapticPreset preset)
{
    switch (preset) {
    case HapticPreset::Selection:
        return { 0x0000, 0x3000, 20 };
    case HapticPreset::Success:
        return { 0x6000, 0x6000, 120 };
    case HapticPreset::RigidImpact:
        return { 0xC000, 0x8000, 40 };
    }
    return { 0, 0, 0 };
}
} // namespace

const char* HapticPresetName(HapticPreset preset)
{
    switch (preset) {
    case HapticPreset::Selection:
        return "Selection";
    case HapticPreset::Success:
        return "Success";
    case HapticPreset::RigidImpact:
        return "RigidImpact";
    }
    return "Unknown";
}

Haptics::Haptics(Engine&)
{ }

Haptics::~Haptics()
{
    if (m_Controller && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        SDL_GameControllerClose(m_Controller);
    }
}

void Haptics::Play(HapticPreset preset)
{
    if (!m_Enabled) {
        return;
    }
    Trace::Emit("haptic", { { "preset", HapticPresetName(preset) } });
    Rumble(preset);
    OnPlay.Raise(preset);
}

void Haptics::Rumble(HapticPreset preset)
{
    // The platform owns SDL's subsystems; starting one here would scan devices mid-frame.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        m_Controller = nullptr;
        return;
    }
    if (m_Controller && !SDL_GameControllerGetAttached(m_Controller)) {
        SDL_GameControllerClose(m_Controller);
        m_Controller = nullptr;
    }
    if (!m_Controller) {
        for (int i = 0; i < SDL_NumJoysticks() && !m_Controller; ++i) {
            if (SDL_IsGameController(i)) {
                m_Controller = SDL_GameControllerOpen(i);
            }
        }
    }
    if (m_Controller && SDL_GameControllerHasRumble(m_Controller)) {
        const RumblePattern p = PatternOf(preset);
        // Returns -1 when the device refuses; a missed rumble is not worth a message.
        SDL_GameControllerRumble(m_Controller, p.low, p.high, p.milliseconds);
    }
}

} // namespace engine
