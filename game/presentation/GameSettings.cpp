/*
 * Maps each setting to a store key, a default and the service it controls. LoadAndApply pushes the
 * stored values into the services, and Set writes the store before doing the same for one setting;
 * both go through Apply, the one place where a value takes effect.
 */
#include "game/presentation/GameSettings.h"

#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/haptics/Haptics.h"
#include "engine/store/Store.h"
#include "game/presentation/ColorSymbols.h"

namespace {
// LoadAndApply walks this list, so a setting left out of it would not be applied at load.
constexpr GameSetting ALL[] = { GameSetting::Sound, GameSetting::Haptics, GameSetting::Symbols };
}

const char* GameSettings::Key(GameSetting setting)
{
    switch (setting) {
    case GameSetting::Sound:
        return SOUND_KEY;
    case GameSetting::Haptics:
        return HAPTICS_KEY;
    case GameSetting::Symbols:
        return SYMBOLS_KEY;
    }
    return SOUND_KEY;
}

bool GameSettings::DefaultValue(GameSetting setting)
{
    return setting != GameSetting::Symbols;
}

const char* GameSettings::Name(GameSetting setting)
{
    switch (setting) {
    case GameSetting::Sound:
        return "Sound";
    case GameSetting::Haptics:
        return "Haptics";
    case GameSetting::Symbols:
        return "Symbols";
    }
    return "?";
}

void GameSettings::LoadAndApply()
{
    for (GameSetting s : ALL) {
        Apply(s, Get(s));
    }
}

bool GameSettings::Get(GameSetting setting)
{
    const auto& store = engine::Engine::Get().Service<engine::Store>();
    // A missing key falls back to the default without being written. Any stored number other than
    // 0 counts as on.
    return store.GetInt(Key(setting), DefaultValue(setting) ? 1 : 0) != 0;
}

void GameSettings::Set(GameSetting setting, bool on)
{
    auto& store = engine::Engine::Get().Service<engine::Store>();
    // There is no check for an unchanged value: setting the same one again still writes, saves and
    // emits a trace event.
    store.SetInt(Key(setting), on ? 1 : 0);
    store.Save();
    Apply(setting, on);
    engine::Trace::Emit("setting", { { "name", std::string(Name(setting)) }, { "on", on } });
}

void GameSettings::Apply(GameSetting setting, bool on)
{
    switch (setting) {
    case GameSetting::Sound:
        // The device takes the opposite sense: sound on means muted false.
        engine::Engine::Get().Service<engine::AudioDevice>().SetMuted(!on);
        break;
    case GameSetting::Haptics:
        engine::Haptics::Get().SetEnabled(on);
        break;
    case GameSetting::Symbols:
        ColorSymbols::SetEnabled(on);
        break;
    }
}
