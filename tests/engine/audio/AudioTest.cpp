/*
 * Builds small WAV files byte by byte to check what the clip loader accepts and how it reports
 * what it refuses, then plays silent clips on the null backend. There playback moves on only with
 * the engine's fixed 1/60 s steps, so a test can count the exact frame in which a source stops.
 * The closing tests let the engine choose its own device and load the sounds in the content
 * folder. Log printing and the null device switch are process-wide, so tests that change them put
 * them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::AudioDevice;
using engine::AudioSource;

constexpr double FRAME = 1.0 / 60.0;

// The defaults describe a valid mono PCM clip of 441 / 44100 = 0.01 s. The tests fill this by
// position in brace lists, so the order of the fields matters.
struct WavFormat {
    int channels = 1;
    int frequency = 44100;
    int bits = 16;
    int format = 1;
    std::uint32_t frames = 441;
    bool extraChunk = false; // a LIST chunk before the data, as many editors write
};

// Shifting writes the low byte first whatever the host's byte order, as WAV needs: 16 becomes 10
// 00 00 00 in hex.
void PutU32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}
void PutU16(std::string& s, std::uint16_t v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

std::string MakeWav(const WavFormat& w)
{
    // A frame holds one sample per channel, so 441 mono frames of 16 bits take 882 bytes.
    const std::uint32_t dataBytes = w.frames * static_cast<std::uint32_t>(w.channels) * (w.bits / 8);
    std::string body = "WAVE";
    body += "fmt ";
    // The plain PCM format chunk has a 16-byte body: the six fields that follow take 2 + 2 + 4 + 4
    // + 2 + 2.
    PutU32(body, 16);
    PutU16(body, static_cast<std::uint16_t>(w.format));
    PutU16(body, static_cast<std::uint16_t>(w.channels));
    PutU32(body, static_cast<std::uint32_t>(w.frequency));
    // Bytes per second, for example 48000 * 2 * 16 / 8 = 192000 for 16-bit stereo.
    PutU32(body, static_cast<std::uint32_t>(w.frequency * w.channels * w.bits / 8));
    PutU16(body, static_cast<std::uint16_t>(w.channels * w.bits / 8));
    PutU16(body, static_cast<std::uint16_t>(w.bits));
    if (w.extraChunk) {
        body += "LIST";
        PutU32(body, 3);
        body += "abc";
        // Chunks start at even offsets, but the declared size stays 3, so a reader has to skip
        // this byte by itself to find the data chunk.
        body.push_back('\0'); // pad byte
    }
    body += "data";
    PutU32(body, dataBytes);
    for (std::uint32_t i = 0; i < dataBytes / 2; ++i) {
        // Samples climb from -100 to 99 and repeat, so sample 1 is -99. The subtraction wraps in
        // unsigned arithmetic and the cast to 16 bits brings back the negative value.
        PutU16(body, static_cast<std::uint16_t>(static_cast<std::int16_t>(i % 200 - 100)));
    }
    std::string file = "RIFF";
    // The RIFF size leaves out the tag and the size field itself but counts the WAVE tag, which is
    // why body starts with it.
    PutU32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep test processes that run at the same time out of each
        // other's files.
        m_Dir = fs::temp_directory_path()
            / ("zezod-audio-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_Dir);
        engine::Log::SetPrinting(false);
        // The handler writes to m_Errors, so m_Sub is declared after it and is destroyed first.
        m_Sub = engine::Log::OnMessage().Subscribe([this](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) {
                m_Errors.push_back(text);
            }
        });
    }
    void TearDown() override
    {
        engine::Log::SetPrinting(true);
        fs::remove_all(m_Dir);
    }
    fs::path Write(const std::string& name, const std::string& bytes)
    {
        fs::path p = m_Dir / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test loads it. Writing to the same name again replaces the earlier contents.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    fs::path m_Dir;
    std::vector<std::string> m_Errors;
    engine::Subscription m_Sub;
};

TEST_F(AudioTest, LoadsGoodWavFiles)
{
    struct Case {
        WavFormat format;
        float length;
    };
    // Length counts frames, not samples: 22050 / 44100 = 0.5 s, and 48000 stereo frames are 1 s
    // although they hold 96000 samples. The last case puts the extra chunk in the reader's way.
    const std::vector<Case> cases = {
        { { 1, 44100, 16, 1, 22050, false }, 0.5f },
        { { 2, 48000, 16, 1, 48000, false }, 1.0f },
        { { 1, 22050, 16, 1, 2205, true }, 0.1f },
    };
    for (const Case& c : cases) {
        const fs::path p = Write("clip.wav", MakeWav(c.format));
        auto clip = AudioClip::Load(p);
        ASSERT_TRUE(clip) << c.format.channels << " ch " << c.format.frequency;
        EXPECT_EQ(clip->Name(), "clip");
        EXPECT_EQ(clip->Channels(), c.format.channels);
        EXPECT_EQ(clip->Frequency(), c.format.frequency);
        EXPECT_EQ(clip->SampleFrames(), c.format.frames);
        EXPECT_NEAR(clip->Length(), c.length, 1e-6);
        EXPECT_EQ(clip->Samples()[1], -99); // little-endian, signed
    }
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(AudioTest, RefusesBrokenFilesWithOneErrorNamingFileAndFault)
{
    const std::string good = MakeWav({});
    struct Case {
        std::string name;
        std::string bytes;
        std::string fault;
    };
    // Each case breaks one thing. Cutting 100 bytes leaves the data chunk shorter than it
    // declares, and the first 20 bytes end right after the format chunk's size, before its body.
    const std::vector<Case> cases = {
        { "truncated.wav", good.substr(0, good.size() - 100), "truncated" },
        { "header.wav", good.substr(0, 20), "format chunk" },
        { "eightbit.wav", MakeWav({ 1, 44100, 8, 1, 100, false }), "8 bits" },
        { "float.wav", MakeWav({ 1, 44100, 32, 3, 100, false }), "format tag 3" },
        { "surround.wav", MakeWav({ 6, 44100, 16, 1, 100, false }), "channel count 6" },
        { "text.wav", "hello, this is not a sound file at all", "RIFF" },
        { "empty.wav", "", "too short" },
    };
    for (const Case& c : cases) {
        // Starting from an empty list ties the count of one to this file alone.
        m_Errors.clear();
        EXPECT_EQ(AudioClip::Load(Write(c.name, c.bytes)), nullptr) << c.name;
        ASSERT_EQ(m_Errors.size(), 1u) << c.name;
        EXPECT_NE(m_Errors[0].find(c.name), std::string::npos) << m_Errors[0];
        EXPECT_NE(m_Errors[0].find(c.fault), std::string::npos) << m_Errors[0];
    }
    m_Errors.clear();
    EXPECT_EQ(AudioClip::Load(m_Dir / "absent.wav"), nullptr);
    ASSERT_EQ(m_Errors.size(), 1u);
    EXPECT_NE(m_Errors[0].find("absent.wav"), std::string::npos);
    // A folder by a clip's name is refused with its message (reading it threw and ended the game).
    std::filesystem::create_directory(m_Dir / "folder.wav");
    m_Errors.clear();
    EXPECT_EQ(AudioClip::Load(m_Dir / "folder.wav"), nullptr);
    ASSERT_EQ(m_Errors.size(), 1u);
    EXPECT_NE(m_Errors[0].find("folder.wav"), std::string::npos) << m_Errors[0];
    EXPECT_NE(m_Errors[0].find("a folder"), std::string::npos) << m_Errors[0];
}

std::shared_ptr<AudioClip> Silence(float seconds, int frequency = 1000)
{
    // Rounding keeps float error from costing a frame: 0.1 s at 1000 Hz gives 100 frames.
    return AudioClip::Create(
        "silence", 1, frequency, std::vector<std::int16_t>(static_cast<std::size_t>(std::lround(seconds * frequency))));
}

// An engine whose audio service is the null backend. The emitters belong to its scene, so
// references to them are good only while this object lives.
struct NullAudio {
    NullAudio() { e.InstallService(std::make_unique<AudioDevice>(e, AudioDevice::Backend::Null)); }
    AudioSource& Emitter(std::shared_ptr<AudioClip> clip, float pitch = 1.0f, bool loop = false)
    {
        auto& s = e.GetScene().CreateObject("emitter").AddComponent<AudioSource>();
        s.SetClip(std::move(clip));
        s.SetPitch(pitch);
        s.SetLoop(loop);
        return s;
    }
    // Frames until the source stops, at most limit.
    int FramesUntilStopped(const AudioSource& s, int limit = 1000)
    {
        // The step comes before the check, so the result includes the frame in which the source
        // stopped; -1 means it still played after limit frames.
        for (int f = 1; f <= limit; ++f) {
            e.Step(FRAME);
            if (!s.IsPlaying()) {
                return f;
            }
        }
        return -1;
    }
    engine::Engine e;
};

TEST(AudioNullDevice, OneShotPlaysForLengthOverPitchOfUnscaledTime)
{
    struct Case {
        float length;
        float pitch;
        int frames; // 1/60 s frames until the playing state ends
    };
    // Duration is length over the size of the pitch: 0.5 / 2 = 0.25 s is 15 frames, with either
    // sign, and 1 / 0.5 = 2 s is 120.
    const std::vector<Case> cases = {
        { 0.5f, 2.0f, 15 },
        { 0.5f, -2.0f, 15 },
        { 1.0f, 0.5f, 120 },
        { 0.25f, 1.0f, 15 },
    };
    for (const Case& c : cases) {
        NullAudio a;
        a.e.GetClock().timeScale = 0.0f; // a paused game does not hold back the sound card
        AudioSource& s = a.Emitter(Silence(c.length), c.pitch);
        EXPECT_FLOAT_EQ(s.PlaybackDuration(), c.length / std::fabs(c.pitch));
        s.Play();
        EXPECT_TRUE(s.IsPlaying());
        EXPECT_EQ(a.FramesUntilStopped(s), c.frames) << c.length << " s at pitch " << c.pitch;
        // A clip that ran out reads time 0, not its full length.
        EXPECT_FLOAT_EQ(s.Time(), 0.0f);
    }
}

TEST(AudioNullDevice, LoopNeverStopsAndStopEndsAtOnce)
{
    NullAudio a;
    AudioSource& s = a.Emitter(Silence(0.1f), 1.0f, true);
    s.Play();
    // 600 frames are 10 s, about a hundred passes through the 0.1 s clip.
    for (int f = 0; f < 600; ++f) {
        a.e.Step(FRAME);
        ASSERT_TRUE(s.IsPlaying()) << f;
    }
    // Time is the position within the clip and does not add up over the passes.
    EXPECT_LT(s.Time(), 0.1f);
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    a.e.Step(FRAME);
    EXPECT_FALSE(s.IsPlaying());
}

TEST(AudioNullDevice, PlayFromAnUpdateCountsFromThatFrame)
{
    // Play during a frame (after the clock advanced) must not be charged that frame's time.
    NullAudio a;
    AudioSource& s = a.Emitter(Silence(0.5f), 2.0f);
    bool played = false;
    auto hook = a.e.AddHook(engine::FramePhase::Input, [&] {
        // Without the flag each later step would restart the clip and it would never run out.
        if (!played) {
            s.Play();
            played = true;
        }
    });
    a.e.Step(FRAME);
    ASSERT_TRUE(s.IsPlaying());
    EXPECT_EQ(a.FramesUntilStopped(s), 15); // 15 frames after the one in which it started
}

TEST(AudioNullDevice, RestartDisableAndZeroPitch)
{
    NullAudio a;
    AudioSource& s = a.Emitter(Silence(0.5f));
    s.Play();
    // 20 of the clip's 30 frames pass, so only a true restart can give 30 more; playing on would
    // stop after 10.
    for (int f = 0; f < 20; ++f) {
        a.e.Step(FRAME);
    }
    s.Play(); // restarts from the beginning
    EXPECT_FLOAT_EQ(s.Time(), 0.0f);
    EXPECT_EQ(a.FramesUntilStopped(s), 30);

    s.Play();
    s.gameObject().SetActive(false);
    EXPECT_FALSE(s.IsPlaying());

    AudioSource& zero = a.Emitter(Silence(0.01f), 0.0f);
    // Zero pitch would make the duration infinite, so the source falls back to its lowest pitch,
    // which stretches 0.01 s to 1 s, or 60 frames.
    EXPECT_FLOAT_EQ(zero.EffectivePitch(), AudioSource::MIN_PITCH);
    EXPECT_FLOAT_EQ(zero.PlaybackDuration(), 1.0f);
    zero.Play();
    EXPECT_EQ(a.FramesUntilStopped(zero), 60);
}

TEST(AudioNullDevice, PlayOnAwakeStartsWhenEnabledAndAClipIsSet)
{
    NullAudio a;
    auto clip = Silence(1.0f);
    engine::AudioSource* s = nullptr;
    // The batch holds back waking until the lambda is done, so the clip and the flag are set in
    // time and the source plays without a frame being stepped.
    a.e.GetScene().Batch([&] {
        s = &a.e.GetScene().CreateObject("ambience").AddComponent<AudioSource>();
        s->SetClip(clip);
        s->SetPlayOnAwake(true);
    });
    EXPECT_TRUE(s->IsPlaying());
    auto& silent = a.Emitter(clip); // default: off
    EXPECT_FALSE(silent.IsPlaying());
}

TEST(AudioDeviceChoice, OpenAlOrFallbackPlaysWithoutCrashing)
{
    // With ALSOFT_DRIVERS=null this is OpenAL's "No Output" device; without any device the
    // null device. Either way Play, the master volume and mute must work.
    engine::Log::SetPrinting(false);
    engine::Engine e;
    AudioDevice& device = e.Service<AudioDevice>();
    // A volume above 1 is held at 1.
    device.SetMasterVolume(2.0f);
    EXPECT_FLOAT_EQ(device.MasterVolume(), 1.0f);
    device.SetMuted(true);
    EXPECT_TRUE(device.Muted());
    auto& s = e.GetScene().CreateObject("emitter").AddComponent<AudioSource>();
    // At 5 s the clip is far longer than the single step, so it cannot have run out at the check.
    s.SetClip(Silence(5.0f, 8000));
    s.Play();
    e.Step(FRAME);
    EXPECT_TRUE(s.IsPlaying()) << device.DeviceName();
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(device.SourceCount(), 1u);
    engine::Log::SetPrinting(true);
}

TEST(AudioDeviceChoice, NullDeviceWhenAsked)
{
    // The switch is static, so it is set before the engine exists and cleared for the tests that
    // follow.
    AudioDevice::UseNullDevice(true);
    engine::Engine e;
    EXPECT_TRUE(e.Service<AudioDevice>().IsNull());
    AudioDevice::UseNullDevice(false);
}

} // namespace

namespace {

TEST(AudioContent, EveryShippedClipLoads)
{
    const fs::path dir = fs::path(ZEZOD_SOURCE_DIR) / "content" / "sounds";
    int clips = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".wav") {
            continue;
        }
        auto clip = AudioClip::Load(entry.path());
        // The check ends the test here, before a null clip is read below.
        ASSERT_TRUE(clip) << entry.path();
        EXPECT_EQ(clip->Frequency(), 44100) << entry.path();
        EXPECT_GT(clip->Length(), 0.05f) << entry.path();
        EXPECT_LT(clip->Length(), 2.0f) << entry.path();
        ++clips;
    }
    // Without a least count, a folder with no WAV files would pass.
    EXPECT_GE(clips, 12);
}

} // namespace
