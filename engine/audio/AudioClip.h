#pragma once
// A sound clip: interleaved 16-bit PCM samples, mono or stereo, at any sample rate. Clips are
// shared (std::shared_ptr): the sound table, emitters and the device's buffer cache all hold
// the same clip. The data never changes after creation.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Reads a RIFF/WAVE file of 16-bit PCM, one or two channels. A missing or malformed file
    // returns nullptr after one error in the log naming the file and what is wrong. The clip's
    // name is the file name without its extension ("block_remove_1").
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& path);

    // A clip from samples made in code (tests, generated tones). samples are interleaved, so
    // their count must be a multiple of channels; channels is 1 or 2, frequency > 0. Bad
    // arguments return nullptr with an error in the log.
    static std::shared_ptr<AudioClip> Create(
        std::string name, int channels, int frequency, std::vector<std::int16_t> samples);

    const std::string& Name() const { return m_Name; }
    int Channels() const { return m_Channels; }
    // Sample frames per second (44100, 48000, ...).
    int Frequency() const { return m_Frequency; }
    // Sample frames (one sample per channel each).
    std::size_t SampleFrames() const { return m_Samples.size() / static_cast<std::size_t>(m_Channels); }
    // Seconds at pitch 1.
    float Length() const;
    const std::vector<std::int16_t>& Samples() const { return m_Samples; }
    // Unique for the life of the process; the device keys its buffers by it.
    std::uint64_t Id() const { return m_Id; }

    AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> samples);

private:
    std::string m_Name;
    int m_Channels;
    int m_Frequency;
    std::vector<std::int16_t> m_Samples;
    std::uint64_t m_Id;
};

} // namespace engine
