/*
 * Builds a complete WAV file in memory, header first and samples after it, and writes it in one
 * go. The byte helpers fix the little-endian order the format requires, whatever the machine's
 * own.
 */
#include "tools/sfxgen/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

namespace sfxgen {

namespace {
// Lowest byte first: 0x01020304 is stored as 04 03 02 01.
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
} // namespace

bool WriteNormalizedWav(
    const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate, float peak)
{
    float loudest = 0.0f;
    for (float s : samples) {
        loudest = std::max(loudest, std::fabs(s));
    }
    // Silence has no peak to scale from, and the gain below would divide by zero.
    if (loudest <= 0.0f) {
        return false;
    }
    const float gain = peak * 32767.0f / loudest;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8 bytes: 44 header bytes less 8 is 36.
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 1); // mono
    PutU32(out, static_cast<std::uint32_t>(sampleRate));
    PutU32(out, static_cast<std::uint32_t>(sampleRate * 2));
    PutU16(out, 2);
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataBytes);
    for (float s : samples) {
        // The clamp catches rounding in the gain, keeping the value within 16 bits.
        const long v = std::lround(std::clamp(s * gain, -32767.0f, 32767.0f));
        PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

} // namespace sfxgen
