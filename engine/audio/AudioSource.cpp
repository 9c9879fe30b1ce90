/*
 * Plays a clip on a device voice, or counts its seconds here when there is no voice, so playback
 * ends in both cases. Play attaches to the device and asks for a voice, which is kept for later
 * plays until Detach. Setters store their value and pass it to the voice if there is one, and the
 * device calls Step to refresh the playing state.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Clip seconds within which a one-shot counts as finished (absorbs rounding of frame sums).
constexpr double END_EPSILON = 1e-6;
} // namespace

AudioSource::~AudioSource()
{
    Detach();
}

void AudioSource::Attach()
{
    if (!m_Device && Engine::Exists()) {
        m_Device = &Engine::Get().Service<AudioDevice>();
        m_Device->Register(*this);
    }
}

// Safe to repeat: the destructor calls it again after OnDestroy, and the null device pointer ends
// it early.
void AudioSource::Detach()
{
    if (!m_Device) {
        return;
    }
    m_Device->DestroyVoice(m_Voice);
    m_Device->Unregister(*this);
    m_Voice = 0;
    m_Device = nullptr;
    m_Playing = false;
}

void AudioSource::OnEnable()
{
    Attach();
    if (m_PlayOnAwake && m_Clip) {
        Play();
    }
}

// The emitter stays registered and keeps its voice, ready for the next Play.
void AudioSource::OnDisable()
{
    Stop();
}

void AudioSource::OnDestroy()
{
    Detach();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip)
{
    if (clip == m_Clip) {
        return;
    }
    // Stopping first detaches the old clip's buffer, which the device may delete once nobody holds
    // that clip.
    Stop();
    m_Clip = std::move(clip);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    PushParameters();
}

void AudioSource::SetPitch(float pitch)
{
    m_Pitch = pitch;
    PushParameters();
}

float AudioSource::EffectivePitch() const
{
    // For example, -2 gives 2, 0 gives 0.01 and 20 gives 8.
    return std::clamp(std::fabs(m_Pitch), MIN_PITCH, MAX_PITCH);
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    PushParameters();
}

void AudioSource::PushParameters()
{
    if (m_Device && m_Voice) {
        m_Device->SetVoiceParameters(m_Voice, m_Volume, EffectivePitch(), m_Loop);
    }
}

void AudioSource::Play()
{
    if (!m_Clip) {
        Log::Warning("AudioSource on '" + gameObject().Name() + "': Play without a clip");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + gameObject().Name() + "': Play while inactive");
        return;
    }
    Attach();
    if (!m_Device) {
        return;
    }
    if (!m_Device->IsNull() && m_Voice == 0) {
        m_Voice = m_Device->CreateVoice();
    }
    m_Position = 0.0;
    // Starts the clock at this call, so time before Play is not counted by the next Step.
    m_LastStep = Engine::Get().GetClock().unscaledTime;
    m_Playing = true;
    // Sent before playback starts, because setters called without a voice only stored their
    // values.
    PushParameters();
    m_Device->PlayVoice(m_Voice, m_Clip, 0.0f);
}

void AudioSource::Stop()
{
    if (m_Device && m_Voice) {
        m_Device->StopVoice(m_Voice);
    }
    m_Playing = false;
    m_Position = 0.0;
}

float AudioSource::Time() const
{
    if (!m_Playing) {
        return 0.0f;
    }
    // m_Position does not advance while a voice plays, so the device is asked.
    if (m_Device && m_Voice) {
        return m_Device->VoiceOffset(m_Voice);
    }
    return static_cast<float>(m_Position);
}

float AudioSource::PlaybackDuration() const
{
    return m_Clip ? m_Clip->Length() / EffectivePitch() : 0.0f;
}

void AudioSource::Step(double now)
{
    // A clock that went backwards counts as no time passed.
    const double elapsed = std::max(0.0, now - m_LastStep);
    m_LastStep = now;
    if (!m_Playing || !m_Clip) {
        return;
    }
    if (m_Voice) {
        m_Playing = m_Device->VoicePlaying(m_Voice);
        return;
    }
    // No voice (null device, or none free): keep the time a sound card would.
    const double length = m_Clip->Length();
    m_Position += elapsed * EffectivePitch();
    if (m_Position + END_EPSILON >= length) {
        if (m_Loop && length > 0.0) {
            // Keeps the overshoot: a 2 s clip at 1.9 s, pitch 1.5, after 0.1 s reaches 2.05 and
            // wraps to 0.05. The length test above avoids fmod by zero; an empty clip stops
            // instead.
            m_Position = std::fmod(m_Position, length);
        } else {
            m_Playing = false;
            m_Position = 0.0;
        }
    }
}

} // namespace engine
