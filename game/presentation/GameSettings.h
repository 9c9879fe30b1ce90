#pragma once
// The player's settings: sound, haptics and colour symbols, each on or off. They live in the
// persistent store under their own keys (1 on, 0 off; written and saved at once when changed)
// and take effect at once: sound mutes the audio device, haptics switches the haptics service,
// symbols switches ColorSymbols. Missing keys mean sound on, haptics on, symbols off.

#include <string_view>

enum class GameSetting { Sound, Haptics, Symbols };

class GameSettings {
public:
    static constexpr const char* SOUND_KEY = "SETTINGS_SOUND";
    static constexpr const char* HAPTICS_KEY = "SETTINGS_HAPTICS";
    static constexpr const char* SYMBOLS_KEY = "SETTINGS_SYMBOLS";

    // Reads every setting from the store and applies it (once per scene load is cheap).
    static void LoadAndApply();
    static bool Get(GameSetting setting);
    // Stores, saves and applies.
    static void Set(GameSetting setting, bool on);
    static void Toggle(GameSetting setting) { Set(setting, !Get(setting)); }

    static const char* Key(GameSetting setting);
    static bool DefaultValue(GameSetting setting);
    // "Sound", "Haptics", "Symbols".
    static const char* Name(GameSetting setting);

private:
    static void Apply(GameSetting setting, bool on);
};
