#pragma once
// The audio output service: OpenAL Soft on a real (or "No Output") device, or a null device
// that plays nothing and only keeps time. Whichever it is, AudioSource behaves the same: a
// clip plays for its length / |pitch| of real (unscaled) time, as a sound card would.
//
// Choice of device, made when the service is created (Engine::Service<AudioDevice>()):
// - the null device if UseNullDevice(true) was called, or the environment has
//   ZEZOD_AUDIO=null (headless runs, tests that check timing frame by frame);
// - otherwise OpenAL's default device; when none can be opened (no sound card, no server),
//   a warning is logged and the null device is used. Nothing here ever ends the game.
//
// The device steps every registered emitter once a frame in the Simulation phase.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Notification.h"

namespace engine {

class AudioClip;
class AudioSource;

class AudioDevice : public EngineService {
public:
    enum class Backend { OpenAL, Null };

    explicit AudioDevice(Engine& engine);
    AudioDevice(Engine& engine, Backend wanted);
    ~AudioDevice() override;

    // Process-wide: devices created from now on are null devices.
    static void UseNullDevice(bool useNull);
    static bool NullDeviceRequested();
    // Starts opening OpenAL's default device on a thread of its own (nothing when the null
    // device is asked for); the next AudioDevice made takes it. A window start calls it before
    // it builds its scene, so the two overlap.
    static void PrepareOutput();

    Backend GetBackend() const { return m_Backend; }
    bool IsNull() const { return m_Backend == Backend::Null; }
    // OpenAL's name for the device ("No Output", "Built-in Audio ..."), or "null".
    const std::string& DeviceName() const { return m_DeviceName; }

    // Scales every emitter (0 … 1, clamped). Mute silences without losing the volume.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return m_MasterVolume; }
    void SetMuted(bool muted);
    bool Muted() const { return m_Muted; }

    // Emitters known to the device (those enabled in a scene).
    std::size_t SourceCount() const { return m_Sources.size(); }

private:
    friend class AudioSource;

    // Voice: one OpenAL source. 0 means "no voice" (null device, or none could be made).
    unsigned CreateVoice();
    void DestroyVoice(unsigned voice);
    void PlayVoice(unsigned voice, const std::shared_ptr<AudioClip>& clip, float offsetSeconds);
    void StopVoice(unsigned voice);
    void SetVoiceParameters(unsigned voice, float volume, float pitch, bool loop);
    bool VoicePlaying(unsigned voice) const;
    float VoiceOffset(unsigned voice) const;

    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void StepSources();
    void ApplyListenerGain();
    unsigned BufferFor(const std::shared_ptr<AudioClip>& clip);
    void PurgeBuffers();
    bool OpenOpenAL();
    void CloseOpenAL();

    struct CachedBuffer {
        std::weak_ptr<AudioClip> clip;
        unsigned buffer = 0;
    };

    Engine& m_Engine;
    Backend m_Backend = Backend::Null;
    std::string m_DeviceName = "null";
    void* m_AlDevice = nullptr;
    void* m_AlContext = nullptr;
    float m_MasterVolume = 1.0f;
    bool m_Muted = false;
    bool m_WarnedNoVoice = false;
    double m_LastStepTime = 0.0;
    std::vector<AudioSource*> m_Sources;
    std::unordered_map<std::uint64_t, CachedBuffer> m_Buffers;
    Subscription m_Hook;
};

} // namespace engine
