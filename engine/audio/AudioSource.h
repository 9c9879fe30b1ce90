#pragma once
// An audio emitter on a game object: plays one clip at a volume and pitch, once or looping.
//
// Timing: a clip plays for Length() / |pitch| seconds of real (unscaled) time, as a sound
// card plays it; the time scale does not slow it. The playing state is brought up to date
// once a frame in the Simulation phase, so IsPlaying() turns false in the first frame whose
// step reaches the end of the clip.
//
// Pitch: OpenAL takes only positive pitches. A negative pitch plays forwards at |pitch|
// (a known compromise: no reverse playback); a pitch whose magnitude is below MIN_PITCH,
// 0 included, plays at MIN_PITCH. Pitch() returns what was set.
//
// Disabling the component or its object stops playback; playOnAwake starts the clip when the
// component is enabled. It defaults to off, so emitters made in code stay silent until Play().

#include <memory>

#include "engine/core/Component.h"

namespace engine {

class AudioClip;
class AudioDevice;

class AudioSource : public Component {
public:
    static constexpr float MIN_PITCH = 0.01f;
    static constexpr float MAX_PITCH = 8.0f;

    AudioSource() = default;
    ~AudioSource() override;

    // Changing the clip stops the current playback.
    void SetClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& Clip() const { return m_Clip; }
    void SetVolume(float volume); // clamped to 0 … 1
    float Volume() const { return m_Volume; }
    void SetPitch(float pitch);
    float Pitch() const { return m_Pitch; }
    // The playback-speed factor actually used: |pitch| clamped to MIN_PITCH … MAX_PITCH.
    float EffectivePitch() const;
    void SetLoop(bool loop);
    bool Loop() const { return m_Loop; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    bool PlayOnAwake() const { return m_PlayOnAwake; }

    // Starts the clip from its beginning (a running playback restarts). Without a clip, or
    // while the component is not active and enabled, nothing plays (a warning is logged).
    void Play();
    void Stop();
    bool IsPlaying() const { return m_Playing; }
    // Playback position in clip seconds (0 … Length()), 0 when stopped.
    float Time() const;
    // Seconds one pass of the clip takes at the current pitch (0 without a clip).
    float PlaybackDuration() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioDevice;

    // Called by the device once a frame with the engine's unscaled time.
    void Step(double now);
    void Attach();
    void Detach();
    void PushParameters();

    std::shared_ptr<AudioClip> m_Clip;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    bool m_PlayOnAwake = false;
    bool m_Playing = false;
    double m_Position = 0.0; // clip seconds, kept on every device
    double m_LastStep = 0.0; // unscaled engine time of the last position update
    AudioDevice* m_Device = nullptr; // from the first enable on; services outlive the scene
    unsigned m_Voice = 0;
};

} // namespace engine
