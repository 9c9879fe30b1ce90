/*
 * Checks the path of a log message from a user object to the engine log. LogSettings frames and
 * styles the text, ConsoleLogHandler adds the user's tag and picks the engine level, and
 * LoggerManager hands out the handler taken from a configured asset. ProjectInstaller makes that
 * manager available through a container. LogCapture records what reaches the engine log while it
 * is in scope, so the tests compare complete lines.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/ConsoleLogHandler.h"
#include "game/core/ILogUser.h"
#include "game/core/LogSettings.h"
#include "game/core/LoggerManager.h"
#include "game/core/ProjectInstaller.h"

namespace {

// Both answers are plain fields, so a test can switch logging off or change the tag between two
// calls.
struct TestUser : ILogUser {
    bool enabled = true;
    std::string tag = "Audio";
    bool LoggingEnabled() const override { return enabled; }
    std::string LoggerTag() const override { return tag; }
};

// Every engine log message written while it lives.
struct LogCapture {
    LogCapture()
    {
        engine::Log::SetPrinting(false);
        // The callback keeps this, so a capture has to stay at the place where it was created.
        sub = engine::Log::OnMessage().Subscribe(
            [this](engine::LogLevel level, const std::string& text) { lines.emplace_back(level, text); });
    }
    ~LogCapture() { engine::Log::SetPrinting(true); }
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    // Declared after lines, so the subscription ends before the vector it fills is destroyed.
    engine::Subscription sub;
};

LogSettings Settings(std::string prefix, std::string suffix, bool bold, bool italic, glm::vec4 color)
{
    LogSettings s;
    s.prefix = std::move(prefix);
    s.suffix = std::move(suffix);
    s.bold = bold;
    s.italic = italic;
    s.color = color;
    return s;
}

TEST(LogSettingsTest, ApplyFramesStylesAndColoursInOrder)
{
    const glm::vec4 white { 1, 1, 1, 1 };
    struct Case {
        LogSettings settings;
        const char* expected;
    };
    // The parts nest from the inside out: prefix and suffix are joined to the message with one
    // space each, then bold, then italic, then the colour. An empty prefix or suffix adds no
    // space. Colour example: 0.5 * 255 = 127.5 rounds to 128, which is 80 in hex; 0.2 gives 51 or
    // 33, and 0.8 gives 204 or CC.
    const Case cases[] = {
        { LogSettings {}, "<color=#FFFFFF>msg</color>" },
        { Settings("P", "", false, false, white), "<color=#FFFFFF>P msg</color>" },
        { Settings("", "S", false, false, white), "<color=#FFFFFF>msg S</color>" },
        { Settings("P", "S", false, false, white), "<color=#FFFFFF>P msg S</color>" },
        { Settings("", "", true, false, white), "<color=#FFFFFF><b>msg</b></color>" },
        { Settings("", "", false, true, white), "<color=#FFFFFF><i>msg</i></color>" },
        { Settings("P", "S", true, true, white), "<color=#FFFFFF><i><b>P msg S</b></i></color>" },
        // Each channel clamped to 0..1, times 255, rounded; uppercase; alpha never written.
        { Settings("", "", false, false, { 1, 0, 0, 0.2f }), "<color=#FF0000>msg</color>" },
        { Settings("", "", false, false, { 0.5f, 0.2f, 0.8f, 1 }), "<color=#8033CC>msg</color>" },
        { Settings("", "", false, false, { 0.0039f, 0.998f, 0.0021f, 1 }), "<color=#01FE01>msg</color>" },
        { Settings("", "", false, false, { -1.0f, 2.0f, 0.1f, 5 }), "<color=#00FF1A>msg</color>" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.settings.Apply("msg"), c.expected);
    }
    // An empty message is still wrapped in its colour tags.
    EXPECT_EQ(LogSettings {}.Apply(""), "<color=#FFFFFF></color>");
}

TEST(ConsoleLogHandlerTest, WritesTaggedLinesBySeverityAndNothingForAsserts)
{
    struct Case {
        LogSeverity type;
        bool written;
        engine::LogLevel level;
    };
    // Exception is written at Info level, and so is a value outside the enum. For Assert the level
    // column has no effect, as the loop moves on before it is compared.
    const Case cases[] = {
        { LogSeverity::Error, true, engine::LogLevel::Error },
        { LogSeverity::Assert, false, engine::LogLevel::Info },
        { LogSeverity::Warning, true, engine::LogLevel::Warning },
        { LogSeverity::Log, true, engine::LogLevel::Info },
        { LogSeverity::Exception, true, engine::LogLevel::Info },
        { static_cast<LogSeverity>(9), true, engine::LogLevel::Info },
    };
    ConsoleLogHandler handler;
    TestUser user;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // A new capture for each row, so its single line can only come from this call.
        LogCapture capture;
        handler.Log(user, "start", c.type);
        if (!c.written) {
            EXPECT_TRUE(capture.lines.empty());
            continue;
        }
        ASSERT_EQ(capture.lines.size(), 1u);
        EXPECT_EQ(capture.lines[0].first, c.level);
        EXPECT_EQ(capture.lines[0].second, "[Audio]: start");
    }

    LogCapture capture;
    // With settings only the message is styled; the tag in brackets stays in front of the markup.
    handler.Log(user, "start", Settings("Sfx", "", true, true, { 1, 0, 0, 1 }), LogSeverity::Warning);
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].first, engine::LogLevel::Warning);
    EXPECT_EQ(capture.lines[0].second, "[Audio]: <color=#FF0000><i><b>Sfx start</b></i></color>");
}

TEST(ConsoleLogHandlerTest, DisabledUserWritesNothingAtAnySeverity)
{
    ConsoleLogHandler handler;
    TestUser user;
    user.enabled = false;
    LogCapture capture;
    for (int type = 0; type <= 4; ++type) {
        handler.Log(user, "hidden", static_cast<LogSeverity>(type));
        // The overload with settings has to honour the switch as well, so both are called for each
        // value.
        handler.Log(user, "hidden", Settings("P", "S", true, true, { 1, 1, 1, 1 }), static_cast<LogSeverity>(type));
    }
    EXPECT_TRUE(capture.lines.empty());
}

TEST(ConsoleLogHandlerTest, FlushIsNotImplemented)
{
    ConsoleLogHandler handler;
    EXPECT_THROW(handler.Flush(), std::logic_error);
}

// An asset of another kind, wrongly configured as the log handler.
struct NotAHandler : engine::Object { };

TEST(LoggerManagerTest, TakesTheHandlerFromItsAsset)
{
    engine::Engine eng;
    auto& manager = eng.GetScene().CreateObject("Logger").AddComponent<LoggerManager>();
    EXPECT_EQ(manager.GetCurrentLogger(), nullptr); // nothing configured

    auto console = std::make_unique<ConsoleLogHandler>();
    // Passes a plain pointer; the unique_ptr remains the owner, which is what lets the reset below
    // destroy the asset behind the manager's back.
    manager.SetCurrentLogHandler(console.get());
    EXPECT_EQ(manager.GetCurrentLogger(), console.get());

    // Asset gone: Init keeps the handler in use, but a handler of a destroyed asset is none.
    console.reset();
    EXPECT_NO_THROW(manager.Init());
    EXPECT_EQ(manager.GetCurrentLogger(), nullptr);

    NotAHandler wrong;
    // Any engine::Object is accepted here without complaint. The wrong type comes to light only
    // when Init or GetCurrentLogger casts it.
    manager.SetCurrentLogHandler(&wrong);
    EXPECT_THROW(manager.Init(), std::bad_cast);
    EXPECT_THROW(manager.GetCurrentLogger(), std::bad_cast);
}

TEST(ProjectInstallerTest, RegistersTheLoggerManagerAsTheSharedInstance)
{
    engine::Engine eng;
    engine::GameObject& object = eng.GetScene().CreateObject("Installer");
    auto& logger = object.AddComponent<LoggerManager>();
    auto& installer = object.AddComponent<ProjectInstaller>();

    ContainerBuilder empty;
    installer.InstallBindings(empty);
    // Without a logger set, installing is no error; the container just resolves to null.
    EXPECT_EQ(empty.Resolve<LoggerManager>(), nullptr);

    installer.SetLoggerManager(logger);
    ContainerBuilder container;
    installer.InstallBindings(container);
    EXPECT_EQ(container.Resolve<LoggerManager>(), &logger);
    eng.GetScene().Destroy(object);
    // Destroy alone leaves the object pending; the flush completes it. The container must then
    // give null, so it neither keeps the manager alive nor returns a dangling pointer.
    eng.GetScene().FlushDestroyed();
    EXPECT_EQ(container.Resolve<LoggerManager>(), nullptr);
}

} // namespace
