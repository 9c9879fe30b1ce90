// Synthesises the game's sound effects and writes them as 16-bit mono 44.1 kHz WAV files.
//
//   zezod-sfxgen [OUTPUT_DIR]     (default: content/sounds of the source tree)
//
// Every sound is made from sines, simple waveforms and seeded noise, so a run always writes
// the same files. Each one starts and ends at silence (short fades, no clicks) and is
// normalised to a peak of -3 dBFS.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/sfxgen/WavWriter.h"

namespace {

constexpr int RATE = 44100;
constexpr float PI = 3.14159265358979f;
constexpr float PEAK = 0.7079f; // -3 dBFS
constexpr float FADE_IN = 0.001f; // seconds; the attacks are shaped by each sound
constexpr float FADE_OUT = 0.02f; // seconds; long enough that a cut-off tail never clicks

using Buffer = std::vector<float>;

Buffer Silence(float seconds)
{
    return Buffer(static_cast<std::size_t>(seconds * RATE), 0.0f);
}

float Seconds(std::size_t i)
{
    return static_cast<float>(i) / RATE;
}

// Seeded white noise in -1 … 1.
class Noise {
public:
    explicit Noise(std::uint32_t seed)
        : m_State(seed ? seed : 1u)
    { }
    float Next()
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return static_cast<float>(m_State) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t m_State;
};

// Exponential decay with a raised-cosine attack: 0 at t = 0, 1 at attack, e^-1 a tau later.
float Envelope(float t, float attack, float tau)
{
    if (t < 0.0f) {
        return 0.0f;
    }
    if (t < attack) {
        return 0.5f - 0.5f * std::cos(PI * t / attack);
    }
    return std::exp(-(t - attack) / tau);
}

// Adds a tone whose frequency follows freq(t) (Hz), shaped by env(t), at offset start.
void AddTone(Buffer& b, float start, float length, const std::function<float(float)>& freq,
    const std::function<float(float)>& env, const std::function<float(float)>& wave)
{
    float phase = 0.0f;
    const auto first = static_cast<std::size_t>(start * RATE);
    const auto count = static_cast<std::size_t>(length * RATE);
    for (std::size_t i = 0; i < count && first + i < b.size(); ++i) {
        const float t = Seconds(i);
        b[first + i] += wave(phase) * env(t);
        phase += 2.0f * PI * freq(t) / RATE;
        if (phase > 2.0f * PI) {
            phase -= 2.0f * PI;
        }
    }
}

float Sine(float phase)
{
    return std::sin(phase);
}

// A soft, rounded square: odd harmonics 1, 3, 5 only.
float Hollow(float phase)
{
    return std::sin(phase) + 0.3f * std::sin(3 * phase) + 0.12f * std::sin(5 * phase);
}

// A band-limited saw (first six harmonics), brassy for the losing sting.
float Brass(float phase)
{
    float s = 0.0f;
    for (int k = 1; k <= 6; ++k) {
        s += std::sin(k * phase) / static_cast<float>(k);
    }
    return s;
}

// A bell: the fundamental with a soft octave and a high inharmonic partial that dies first.
void AddBell(Buffer& b, float start, float freq, float tau, float gain)
{
    AddTone(
        b, start, tau * 6.0f, [=](float) { return freq; }, [=](float t) { return gain * Envelope(t, 0.003f, tau); },
        Sine);
    AddTone(
        b, start, tau * 6.0f, [=](float) { return freq * 2.0f; },
        [=](float t) { return gain * 0.35f * Envelope(t, 0.003f, tau * 0.6f); }, Sine);
    AddTone(
        b, start, tau * 3.0f, [=](float) { return freq * 2.76f; },
        [=](float t) { return gain * 0.18f * Envelope(t, 0.002f, tau * 0.25f); }, Sine);
}

// A burst of noise through a one-pole low-pass (cutoff in Hz), shaped by env.
void AddNoise(
    Buffer& b, float start, float length, float cutoff, std::uint32_t seed, const std::function<float(float)>& env)
{
    Noise n(seed);
    const float a = 1.0f - std::exp(-2.0f * PI * cutoff / RATE);
    float low = 0.0f;
    const auto first = static_cast<std::size_t>(start * RATE);
    const auto count = static_cast<std::size_t>(length * RATE);
    for (std::size_t i = 0; i < count && first + i < b.size(); ++i) {
        low += a * (n.Next() - low);
        b[first + i] += low * env(Seconds(i));
    }
}

// Fades both ends so that the file starts and ends at exactly zero.
void FadeEdges(Buffer& b)
{
    auto fade = [&](std::size_t n, bool atEnd) {
        n = std::min(n, b.size() / 2);
        for (std::size_t i = 0; i < n; ++i) {
            const float g = 0.5f - 0.5f * std::cos(PI * static_cast<float>(i) / static_cast<float>(n));
            b[atEnd ? b.size() - 1 - i : i] *= g;
        }
    };
    fade(static_cast<std::size_t>(FADE_IN * RATE), false);
    fade(static_cast<std::size_t>(FADE_OUT * RATE), true);
    if (!b.empty()) {
        b.front() = 0.0f;
        b.back() = 0.0f;
    }
}

// A soft plastic pop: a quick downward chirp over a tiny click of bright noise.
Buffer BlockRemove(int variant)
{
    const float base[] = { 1250.0f, 1480.0f, 1100.0f };
    const float f0 = base[variant];
    Buffer b = Silence(0.13f);
    AddTone(
        b, 0.0f, 0.13f, [=](float t) { return f0 * (0.45f + 0.55f * std::exp(-t / 0.012f)); },
        [](float t) { return Envelope(t, 0.0015f, 0.022f); }, Sine);
    AddTone(
        b, 0.0f, 0.05f, [=](float) { return f0 * 2.3f; }, [](float t) { return 0.25f * Envelope(t, 0.001f, 0.006f); },
        Sine);
    AddNoise(b, 0.0f, 0.02f, 6000.0f, 11u + static_cast<std::uint32_t>(variant),
        [](float t) { return 0.5f * Envelope(t, 0.0005f, 0.003f); });
    return b;
}

// A satisfying thock into a box: a low body with a short pitch drop and a wooden click.
Buffer BlockPlaced(int variant)
{
    const float body[] = { 190.0f, 215.0f, 170.0f };
    const float knock[] = { 930.0f, 1040.0f, 860.0f };
    Buffer b = Silence(0.2f);
    const float f0 = body[variant];
    AddTone(
        b, 0.0f, 0.2f, [=](float t) { return f0 * (1.0f + 0.6f * std::exp(-t / 0.01f)); },
        [](float t) { return Envelope(t, 0.002f, 0.04f); }, Sine);
    AddTone(
        b, 0.0f, 0.08f, [=](float) { return knock[variant]; },
        [](float t) { return 0.45f * Envelope(t, 0.001f, 0.012f); }, Sine);
    AddNoise(b, 0.0f, 0.04f, 2500.0f, 21u + static_cast<std::uint32_t>(variant),
        [](float t) { return 0.7f * Envelope(t, 0.0008f, 0.006f); });
    return b;
}

// A dull "uh-uh": two short, low, hollow buzzes, the second lower.
Buffer CantRemove()
{
    Buffer b = Silence(0.3f);
    auto pulse = [](float length) {
        return [=](float t) {
            const float rise = std::min(1.0f, t / 0.008f);
            const float fall = std::min(1.0f, std::max(0.0f, (length - t) / 0.03f));
            return rise * fall * (0.8f + 0.2f * std::exp(-t / 0.02f));
        };
    };
    AddTone(
        b, 0.0f, 0.11f, [](float) { return 150.0f; }, pulse(0.11f), Hollow);
    AddTone(
        b, 0.14f, 0.15f, [](float) { return 118.0f; }, pulse(0.15f), Hollow);
    return b;
}

// A short wobbly boing: a rising tone with a fast vibrato that calms down.
Buffer BlockWobble()
{
    Buffer b = Silence(0.42f);
    AddTone(
        b, 0.0f, 0.42f,
        [](float t) {
            return 260.0f * (1.0f + 0.35f * t) * (1.0f + 0.09f * std::exp(-t / 0.15f) * std::sin(2 * PI * 16.0f * t));
        },
        [](float t) { return Envelope(t, 0.006f, 0.12f); }, Sine);
    AddTone(
        b, 0.0f, 0.42f, [](float t) { return 520.0f * (1.0f + 0.35f * t); },
        [](float t) { return 0.15f * Envelope(t, 0.006f, 0.06f); }, Sine);
    return b;
}

// An airy woosh: noise through a band-pass whose centre sweeps up and back down.
Buffer BlockWoosh()
{
    const float length = 0.36f;
    Buffer b = Silence(length);
    Noise n(31u);
    float low = 0.0f;
    float band = 0.0f;
    float soft = 0.0f; // a one-pole low-pass after the band: air, not hiss
    const float softA = 1.0f - std::exp(-2.0f * PI * 3000.0f / RATE);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = Seconds(i);
        const float x = t / length;
        const float centre = 350.0f + 2600.0f * std::sin(PI * std::pow(x, 0.8f));
        const float f = 2.0f * std::sin(PI * centre / RATE);
        const float q = 0.55f; // damping of the state-variable filter
        const float high = n.Next() - low - q * band;
        band += f * high;
        low += f * band;
        const float env = std::pow(std::sin(PI * x), 1.6f);
        soft += softA * (band - soft);
        b[i] = soft * env;
    }
    return b;
}

// A bright rising chime of three bell notes (C6, E6, G6).
Buffer BoxCompleted()
{
    Buffer b = Silence(0.9f);
    AddBell(b, 0.0f, 1046.5f, 0.18f, 0.8f);
    AddBell(b, 0.075f, 1318.5f, 0.18f, 0.8f);
    AddBell(b, 0.15f, 1568.0f, 0.28f, 1.0f);
    return b;
}

// A short happy jingle: an arpeggio up to a bright final chord.
Buffer GameWin()
{
    Buffer b = Silence(1.55f);
    const float notes[] = { 523.25f, 659.25f, 783.99f, 1046.5f }; // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        const float f = notes[i];
        AddTone(
            b, 0.13f * static_cast<float>(i), 0.3f, [=](float) { return f; },
            [](float t) { return 0.55f * Envelope(t, 0.005f, 0.09f); }, Hollow);
    }
    const float chord[] = { 1046.5f, 1318.5f, 1568.0f };
    for (float f : chord) {
        AddTone(
            b, 0.55f, 1.0f, [=](float t) { return f * (1.0f + 0.004f * std::sin(2 * PI * 5.5f * t)); },
            [](float t) { return 0.35f * Envelope(t, 0.01f, 0.32f); }, Hollow);
        AddBell(b, 0.55f, f, 0.25f, 0.25f);
    }
    return b;
}

// A short descending sting: three falling brass notes and a long, drooping last one.
Buffer GameLost()
{
    Buffer b = Silence(1.25f);
    const float notes[] = { 392.0f, 369.99f, 349.23f }; // G4 F#4 F4
    for (int i = 0; i < 3; ++i) {
        const float f = notes[i];
        AddTone(
            b, 0.22f * static_cast<float>(i), 0.2f, [=](float) { return f; },
            [](float t) {
                const float rise = std::min(1.0f, t / 0.015f);
                const float fall = std::min(1.0f, std::max(0.0f, (0.2f - t) / 0.05f));
                return 0.6f * rise * fall;
            },
            Brass);
    }
    AddTone(
        b, 0.66f, 0.58f,
        [](float t) { return 329.63f * (1.0f - 0.06f * t) * (1.0f + 0.012f * std::sin(2 * PI * 6.0f * t)); },
        [](float t) {
            const float rise = std::min(1.0f, t / 0.02f);
            const float fall = std::min(1.0f, std::max(0.0f, (0.58f - t) / 0.3f));
            return 0.65f * rise * fall;
        },
        Brass);
    // Soften the brass a little.
    float low = 0.0f;
    const float a = 1.0f - std::exp(-2.0f * PI * 2200.0f / RATE);
    for (float& s : b) {
        low += a * (s - low);
        s = low;
    }
    return b;
}

struct Effect {
    std::string file;
    std::function<Buffer()> make;
};

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::path out = std::filesystem::path(ZEZOD_SOURCE_DIR) / "content" / "sounds";
    if (argc > 1) {
        const std::string arg = argv[1];
        if (arg == "-h" || arg == "--help") {
            std::printf("usage: zezod-sfxgen [OUTPUT_DIR]\n"
                        "Synthesises the game's sound effects as 16-bit mono 44.1 kHz WAV files\n"
                        "(default directory: %s).\n",
                out.string().c_str());
            return 0;
        }
        out = arg;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    const std::vector<Effect> effects = {
        { "block_remove_1", [] { return BlockRemove(0); } },
        { "block_remove_2", [] { return BlockRemove(1); } },
        { "block_remove_3", [] { return BlockRemove(2); } },
        { "block_placed_1", [] { return BlockPlaced(0); } },
        { "block_placed_2", [] { return BlockPlaced(1); } },
        { "block_placed_3", [] { return BlockPlaced(2); } },
        { "cant_remove", CantRemove },
        { "block_wobble", BlockWobble },
        { "block_woosh", BlockWoosh },
        { "box_completed", BoxCompleted },
        { "game_win", GameWin },
        { "game_lost", GameLost },
    };
    int failures = 0;
    for (const Effect& e : effects) {
        Buffer b = e.make();
        FadeEdges(b);
        const auto path = out / (e.file + ".wav");
        if (sfxgen::WriteNormalizedWav(path, b, RATE, PEAK)) {
            std::printf("%-28s %.3f s\n", path.string().c_str(), static_cast<double>(b.size()) / RATE);
        } else {
            std::fprintf(stderr, "zezod-sfxgen: cannot write %s\n", path.string().c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
