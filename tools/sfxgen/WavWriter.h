#pragma once
// Writes mono 16-bit PCM WAV files from float samples.

#include <filesystem>
#include <vector>

namespace sfxgen {

// Scales the samples so that the largest magnitude is peak (0 … 1 of full scale), rounds
// them to 16 bits and writes the file. False when the file cannot be written or the sound is
// silent.
bool WriteNormalizedWav(
    const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate, float peak);

} // namespace sfxgen
