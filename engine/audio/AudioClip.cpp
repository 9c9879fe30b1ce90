/*
 * Turns 16-bit PCM WAV files, or samples already in memory, into shared clips. Loading reads the
 * whole file into bytes, and a chunk walk checks the format and copies the samples out. Bad
 * content is thrown as an error inside this code, then logged and returned as null by the load, so
 * callers test the pointer. Both ways of making a clip check channels and rate before constructing
 * it, and every clip takes a fresh id from one shared counter.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Starts at 1, so the first clip does not get id 0; atomic, so clips made on different threads
// still get distinct ids.
std::atomic<std::uint64_t> g_NextClipId { 1 };

// Builds the little-endian value byte by byte, so neither the host's byte order nor the alignment
// of p matters. Each byte is widened before its shift, since a top byte of 0x80 or more would not
// fit a signed int. Bytes 44 AC 00 00 give 0xAC44, which is 44100.
std::uint32_t ReadU32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t ReadU16(const unsigned char* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

// A type of its own, so that Load catches only parse failures and lets other exceptions through.
struct WavError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Walks the RIFF chunks; the format chunk must come before the data chunk, as every writer
// puts it. Chunks other than fmt and data (LIST, fact, ...) are skipped.
std::shared_ptr<AudioClip> ParseWav(const std::vector<unsigned char>& bytes, std::string name)
{
    if (bytes.size() < 12) {
        throw WavError("file too short for a WAV header (" + std::to_string(bytes.size()) + " bytes)");
    }
    if (std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        throw WavError("not a RIFF/WAVE file");
    }
    int channels = 0;
    int frequency = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    // A whole 8-byte chunk header must remain, which also keeps the subtraction for available from
    // going below zero.
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        const std::uint32_t size = ReadU32(chunk + 4);
        const std::size_t body = at + 8;
        const std::size_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end at byte 16 of the body, so both the declared size and the
            // bytes present must reach that far.
            if (size < 16 || available < 16) {
                throw WavError("format chunk too short");
            }
            const unsigned char* f = bytes.data() + body;
            const std::uint16_t format = ReadU16(f);
            channels = ReadU16(f + 2);
            frequency = static_cast<int>(ReadU32(f + 4));
            const std::uint16_t bits = ReadU16(f + 14);
            // 0xFFFE (extensible) carries the real format in its sub-format GUID.
            const bool extensiblePcm = format == 0xFFFE && size >= 40 && available >= 40 && ReadU16(f + 24) == 1;
            if (format != 1 && !extensiblePcm) {
                throw WavError("unsupported encoding (format tag " + std::to_string(format) + "; only PCM is read)");
            }
            if (bits != 16) {
                throw WavError("unsupported sample size of " + std::to_string(bits) + " bits (only 16-bit is read)");
            }
            if (channels != 1 && channels != 2) {
                throw WavError("unsupported channel count " + std::to_string(channels) + " (only mono or stereo)");
            }
            // A rate of 2^31 or more turned negative in the cast above, so it is refused here
            // along with 0.
            if (frequency <= 0) {
                throw WavError("sample rate of 0");
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                throw WavError("data chunk before the format chunk");
            }
            if (size > available) {
                throw WavError("truncated: the data chunk declares " + std::to_string(size) + " bytes, "
                    + std::to_string(available) + " are present");
            }
            // One 16-bit sample per channel: 2 bytes a frame for mono, 4 for stereo. A stereo
            // chunk of 6 bytes is refused, as 6 % 4 leaves 2.
            const std::size_t frameBytes = 2u * static_cast<std::size_t>(channels);
            if (size % frameBytes != 0) {
                throw WavError("data chunk of " + std::to_string(size) + " bytes is not whole sample frames");
            }
            std::vector<std::int16_t> samples(size / 2);
            const unsigned char* d = bytes.data() + body;
            for (std::size_t i = 0; i < samples.size(); ++i) {
                samples[i] = static_cast<std::int16_t>(ReadU16(d + 2 * i));
            }
            return std::make_shared<AudioClip>(std::move(name), channels, frequency, std::move(samples));
        }
        // Chunks are padded to an even size.
        at = body + size + (size & 1u);
    }
    throw WavError(haveFormat ? "no data chunk (truncated?)" : "no format chunk");
}

} // namespace

// Checks nothing itself: ParseWav and Create have already made sure of the channels, a rate above
// 0 and whole frames.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> samples)
    : m_Name(std::move(name))
    , m_Channels(channels)
    , m_Frequency(frequency)
    , m_Samples(std::move(samples))
    , m_Id(g_NextClipId++)
{ }

// Seconds, divided in double so that a large frame count is not rounded first; 22050 frames at
// 44100 Hz give 0.5.
float AudioClip::Length() const
{
    return static_cast<float>(static_cast<double>(SampleFrames()) / static_cast<double>(m_Frequency));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Audio clip '" + path.string() + "' cannot be read: missing or not accessible");
        return nullptr;
    }
    // A file of known size in one read (a character at a time took the browser most of the
    // sound table's loading); anything else that is not a folder, a pipe say, the old way. A
    // folder cannot be read at all (its read throws).
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        Log::Error("Audio clip '" + path.string() + "' cannot be read: it is a folder, not a file");
        return nullptr;
    }
    std::vector<unsigned char> bytes;
    // Sets ec when the path has no size to report, and clears it otherwise, so the test below
    // depends on this call alone.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec) {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Drops the zero-filled tail if fewer bytes arrived than the size promised, so ParseWav
        // sees only what was read.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    } else {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    try {
        return ParseWav(bytes, path.stem().string());
    } catch (const WavError& e) {
        Log::Error("Audio clip '" + path.string() + "' is not usable: " + e.what());
        return nullptr;
    }
}

// The channel test comes first and short-circuits, so the remainder is never taken with 0
// channels. Empty samples pass.
std::shared_ptr<AudioClip> AudioClip::Create(
    std::string name, int channels, int frequency, std::vector<std::int16_t> samples)
{
    if ((channels != 1 && channels != 2) || frequency <= 0
        || samples.size() % static_cast<std::size_t>(channels) != 0) {
        Log::Error("Audio clip '" + name + "' cannot be made: " + std::to_string(channels) + " channels, "
            + std::to_string(frequency) + " Hz, " + std::to_string(samples.size()) + " samples");
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), channels, frequency, std::move(samples));
}

} // namespace engine
