/*
 * Checks that the sound, haptics and symbols settings start with their defaults, take effect on
 * the click, reach the disk without a separate save call and are applied again when a display is
 * built. Both tests use the HudWorld hook that runs before the build, either to open a store file
 * or to put values in the store. They then click the real buttons or read the audio device,
 * haptics and colour symbols directly.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "PresentationWorld.h"
#include "engine/haptics/Haptics.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/presentation/GameSettings.h"
#include "game/presentation/SettingsScreen.h"

namespace {

// Deletes the folder left by an earlier run, so that the defaults are really tested. Tests that
// use a file need different names, or they would delete each other's data.
std::filesystem::path FreshStoreFile(const std::string& name)
{
    const auto dir = std::filesystem::path(ZEZOD_BINARY_DIR) / "test-data" / ("presentation-" + name);
    std::filesystem::remove_all(dir);
    return dir / engine::Store::FILE_NAME;
}

// Only direct children are searched and the first one with a Text wins. The fallback words make a
// failed comparison say whether the button or its label was absent.
std::string StateText(HudWorld& w, const std::string& toggle)
{
    engine::Button* b = w.FindButton(toggle);
    if (!b) {
        return "missing";
    }
    for (engine::Transform* child : b->transform().Children()) {
        if (auto* t = child->gameObject().GetComponent<engine::Text>()) {
            return t->text;
        }
    }
    return "no label";
}

TEST(Settings, DefaultsThenEachToggleIsSavedAtOnceAndAppliedAtOnce)
{
    const auto file = FreshStoreFile("toggles");
    // The file has to be open before the display is built, because stored settings are applied
    // during the build.
    HudWorld w(nlohmann::json::object(), [&](engine::Engine& eng) { eng.Service<engine::Store>().Open(file); });
    auto& store = w.eng.Service<engine::Store>();
    auto& device = w.eng.Service<engine::AudioDevice>();
    auto* settings = w.eng.GetScene().FindObjectOfType<SettingsScreen>();
    ASSERT_TRUE(settings);

    EXPECT_FALSE(device.Muted());
    EXPECT_TRUE(engine::Haptics::Get().Enabled());
    EXPECT_FALSE(ColorSymbols::Enabled());
    EXPECT_EQ(StateText(w, "symbols"), "OFF");

    // The toggles answer only while the panel is open.
    EXPECT_FALSE(w.Click("sound"));
    ASSERT_TRUE(w.Click("settings"));
    EXPECT_TRUE(settings->IsOpen());
    w.Frames();

    ASSERT_TRUE(w.Click("sound"));
    EXPECT_TRUE(device.Muted());
    EXPECT_EQ(StateText(w, "sound"), "OFF");
    ASSERT_TRUE(w.Click("haptics"));
    EXPECT_FALSE(engine::Haptics::Get().Enabled());
    ASSERT_TRUE(w.Click("symbols"));
    EXPECT_TRUE(ColorSymbols::Enabled());
    EXPECT_EQ(StateText(w, "symbols"), "ON");
    EXPECT_FALSE(store.HasPendingChanges());

    // What reached the disk, read by a second store on the same file.
    engine::Store reader(w.eng);
    ASSERT_TRUE(reader.Open(file));
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(reader.GetInt(GameSettings::SOUND_KEY, -1), 0);
    EXPECT_EQ(reader.GetInt(GameSettings::HAPTICS_KEY, -1), 0);
    EXPECT_EQ(reader.GetInt(GameSettings::SYMBOLS_KEY, -1), 1);

    // Haptics off: the reset buttons tick no more.
    ASSERT_TRUE(w.Click("settings-close"));
    EXPECT_FALSE(settings->IsOpen());
    w.Frames();
    // Drops haptic events from the earlier clicks, so that only the reset click is judged.
    engine::Trace::ClearCaptured();
    ASSERT_TRUE(w.Click("reset-level"));
    EXPECT_TRUE(w.Events("haptic", "preset").empty());

    // Toggling back restores each one.
    ASSERT_TRUE(w.Click("settings"));
    w.Frames();
    // Each click flips the state left by the first round, so sound and haptics come back on and
    // symbols go off.
    for (const char* name : { "sound", "haptics", "symbols" }) {
        ASSERT_TRUE(w.Click(name)) << name;
    }
    EXPECT_FALSE(device.Muted());
    EXPECT_TRUE(engine::Haptics::Get().Enabled());
    EXPECT_FALSE(ColorSymbols::Enabled());
    EXPECT_EQ(store.GetInt(GameSettings::SOUND_KEY, -1), 1);
}

TEST(Settings, StoredValuesAreAppliedWhenTheSceneIsBuilt)
{
    // No file is opened here: the values exist only in the engine's own store, set before the
    // build reads them.
    HudWorld w(nlohmann::json::object(), [](engine::Engine& eng) {
        auto& store = eng.Service<engine::Store>();
        store.SetInt(GameSettings::SOUND_KEY, 0);
        store.SetInt(GameSettings::HAPTICS_KEY, 0);
        store.SetInt(GameSettings::SYMBOLS_KEY, 1);
    });
    EXPECT_TRUE(w.eng.Service<engine::AudioDevice>().Muted());
    EXPECT_FALSE(engine::Haptics::Get().Enabled());
    EXPECT_TRUE(ColorSymbols::Enabled());
    EXPECT_EQ(StateText(w, "sound"), "OFF");
    EXPECT_EQ(StateText(w, "symbols"), "ON");
}

} // namespace
