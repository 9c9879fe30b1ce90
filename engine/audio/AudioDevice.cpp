/*
 * Opens an OpenAL output, or runs with none, and plays clips on voices for the emitters registered
 * with it. With no context the voice calls return early and no voice but 0 is handed out, so
 * callers need no branch of their own. OpenAL's current context is shared by the whole process, so
 * entry points that touch it make this device's context current first. Clips are uploaded once
 * into buffers cached by clip id, and a hook in the Simulation phase steps the emitters each
 * frame.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <future>

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Parallel.h"

namespace engine {

namespace {

std::atomic<bool> g_UseNull { false };

bool EnvironmentAsksForNull()
{
    const char* v = std::getenv("ZEZOD_AUDIO");
    // The match is exact and case-sensitive: an unset variable or "NULL" does not ask for the null
    // device.
    return v && std::strcmp(v, "null") == 0;
}

ALCdevice* AsDevice(void* p)
{
    return static_cast<ALCdevice*>(p);
}
ALCcontext* AsContext(void* p)
{
    return static_cast<ALCcontext*>(p);
}

// OpenAL's default device and a context on it, not yet current; both null when either
// cannot be made.
struct OpenedOutput {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

// Hands back both handles or neither, so callers can test the context alone. The device is closed
// again when no context can be made on it.
OpenedOutput OpenOutput()
{
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        return {};
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        alcCloseDevice(device);
        return {};
    }
    return { device, context };
}

std::future<OpenedOutput>& PreparedOutput()
{
    static std::future<OpenedOutput> prepared;
    return prepared;
}

// The output PrepareOutput started, or one opened now.
OpenedOutput TakeOutput()
{
    // get() waits for the background open to finish and leaves the future invalid, so a prepared
    // output is taken once and the next device opens its own.
    return PreparedOutput().valid() ? PreparedOutput().get() : OpenOutput();
}

} // namespace

void AudioDevice::PrepareOutput()
{
    // valid() stays true until the output is taken, so a second call does not start another open
    // and lose the handles of the first.
    if (NullDeviceRequested() || PreparedOutput().valid()) {
        return;
    }
    PreparedOutput() = std::async(BACKGROUND_LAUNCH, OpenOutput);
}

void AudioDevice::UseNullDevice(bool useNull)
{
    g_UseNull = useNull;
}

bool AudioDevice::NullDeviceRequested()
{
    // Either one is enough: UseNullDevice(false) does not override the environment.
    return g_UseNull || EnvironmentAsksForNull();
}

AudioDevice::AudioDevice(Engine& engine)
    : AudioDevice(engine, NullDeviceRequested() ? Backend::Null : Backend::OpenAL)
{ }

AudioDevice::AudioDevice(Engine& engine, Backend wanted)
    : m_Engine(engine)
{
    // A failed open leaves m_Backend at its default, Null, so nothing needs undoing before the
    // warning.
    if (wanted == Backend::OpenAL && !OpenOpenAL()) {
        Log::Warning("Audio: no output device could be opened; sound is off (null device)");
    } else if (wanted == Backend::Null && PreparedOutput().valid()) {
        // Opened ahead for a device that is not wanted after all.
        const OpenedOutput unused = PreparedOutput().get();
        if (unused.context) {
            alcDestroyContext(unused.context);
            alcCloseDevice(unused.device);
        }
    }
    m_LastStepTime = m_Engine.GetClock().unscaledTime;
    // The callback captures this, so the hook must be disposed of before the device goes.
    m_Hook = m_Engine.AddHook(FramePhase::Simulation, [this] { StepSources(); });
}

// The hook goes first so no step runs during teardown. Emitters may outlive the device, so their
// pointers to it are cleared; their own Detach then returns early instead of calling a destroyed
// object.
AudioDevice::~AudioDevice()
{
    m_Hook.Dispose();
    for (AudioSource* s : m_Sources) {
        s->m_Device = nullptr;
        s->m_Voice = 0;
        s->m_Playing = false;
    }
    m_Sources.clear();
    CloseOpenAL();
}

bool AudioDevice::OpenOpenAL()
{
    const OpenedOutput opened = TakeOutput();
    ALCdevice* device = opened.device;
    ALCcontext* context = opened.context;
    if (!context) {
        return false;
    }
    if (alcMakeContextCurrent(context) != ALC_TRUE) {
        alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    // The members are set once the context is current; on the failure paths above, m_AlContext
    // stays null and the device acts as a null one.
    m_AlDevice = device;
    m_AlContext = context;
    m_Backend = Backend::OpenAL;
    const ALCchar* name = nullptr;
    if (alcIsExtensionPresent(device, "ALC_ENUMERATE_ALL_EXT")) {
        name = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
    }
    if (!name) {
        name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    }
    m_DeviceName = name ? name : "OpenAL";
    // Reading the error also clears it, so nothing left from opening is blamed on a later call.
    alGetError();
    ApplyListenerGain();
    return true;
}

void AudioDevice::CloseOpenAL()
{
    if (!m_AlContext) {
        return;
    }
    alcMakeContextCurrent(AsContext(m_AlContext));
    for (auto& [id, cached] : m_Buffers) {
        alDeleteBuffers(1, &cached.buffer);
    }
    m_Buffers.clear();
    // The context must not be current when it is destroyed, and it must be gone before its device
    // is closed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(AsContext(m_AlContext));
    alcCloseDevice(AsDevice(m_AlDevice));
    m_AlContext = nullptr;
    m_AlDevice = nullptr;
}

void AudioDevice::SetMasterVolume(float volume)
{
    m_MasterVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyListenerGain();
}

void AudioDevice::SetMuted(bool muted)
{
    m_Muted = muted;
    ApplyListenerGain();
}

void AudioDevice::ApplyListenerGain()
{
    if (!m_AlContext) {
        return;
    }
    // Another engine's device may have made its own context current (tests run several).
    alcMakeContextCurrent(AsContext(m_AlContext));
    // Listener gain scales every source in the context, so emitters keep their own volumes. Muting
    // sends 0 and leaves m_MasterVolume as it was.
    alListenerf(AL_GAIN, m_Muted ? 0.0f : m_MasterVolume);
}

unsigned AudioDevice::CreateVoice()
{
    if (!m_AlContext) {
        return 0;
    }
    alcMakeContextCurrent(AsContext(m_AlContext));
    // Clears any older error so the check below speaks for alGenSources alone.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    // Returning 0 makes the emitter keep time by itself. The warning is given once per device,
    // however many voices fail.
    if (alGetError() != AL_NO_ERROR || source == 0) {
        if (!m_WarnedNoVoice) {
            Log::Warning("Audio: the device has no free voice; further sounds play silently");
            m_WarnedNoVoice = true;
        }
        return 0;
    }
    // Effects are not placed in space: every emitter sounds at the listener.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    return source;
}

void AudioDevice::DestroyVoice(unsigned voice)
{
    if (!m_AlContext || voice == 0) {
        return;
    }
    alcMakeContextCurrent(AsContext(m_AlContext));
    ALuint source = voice;
    alSourceStop(source);
    // OpenAL refuses to delete a buffer still attached to a source, so the voice lets go of it
    // here.
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
}

// Expects this device's context to be current already, as PlayVoice ensures. Returns 0 when the
// upload fails; that result is not cached, so the next play tries again.
unsigned AudioDevice::BufferFor(const std::shared_ptr<AudioClip>& clip)
{
    auto it = m_Buffers.find(clip->Id());
    if (it != m_Buffers.end()) {
        return it->second.buffer;
    }
    // Purging on a miss keeps repeated plays down to one lookup, while the cache sheds dead clips
    // whenever it is about to grow.
    PurgeBuffers();
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    const auto& samples = clip->Samples();
    // The size is in bytes: one second of stereo at 44100 Hz is 88200 samples, or 176400 bytes.
    // OpenAL copies the data.
    alBufferData(
        buffer, format, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), clip->Frequency());
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("Audio clip '" + clip->Name() + "' could not be handed to the device");
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    // The entry holds the clip weakly, so the cache does not keep it alive.
    m_Buffers[clip->Id()] = CachedBuffer { clip, buffer };
    return buffer;
}

void AudioDevice::PurgeBuffers()
{
    // A clip nobody holds is attached to no voice: emitters keep their clip alive.
    for (auto it = m_Buffers.begin(); it != m_Buffers.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = m_Buffers.erase(it);
        } else {
            ++it;
        }
    }
}

void AudioDevice::PlayVoice(unsigned voice, const std::shared_ptr<AudioClip>& clip, float offsetSeconds)
{
    if (!m_AlContext || voice == 0 || !clip) {
        return;
    }
    alcMakeContextCurrent(AsContext(m_AlContext));
    const ALuint buffer = BufferFor(clip);
    // OpenAL rejects a new buffer on a playing or paused source, so the voice is stopped before
    // the swap.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
    if (offsetSeconds > 0.0f) {
        alSourcef(voice, AL_SEC_OFFSET, offsetSeconds);
    }
    alSourcePlay(voice);
}

void AudioDevice::StopVoice(unsigned voice)
{
    if (!m_AlContext || voice == 0) {
        return;
    }
    alcMakeContextCurrent(AsContext(m_AlContext));
    alSourceStop(voice);
    // Detaching lets PurgeBuffers delete the buffer once the clip is dropped.
    alSourcei(voice, AL_BUFFER, 0);
}

void AudioDevice::SetVoiceParameters(unsigned voice, float volume, float pitch, bool loop)
{
    if (!m_AlContext || voice == 0) {
        return;
    }
    alcMakeContextCurrent(AsContext(m_AlContext));
    alSourcef(voice, AL_GAIN, volume);
    alSourcef(voice, AL_PITCH, pitch);
    alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

bool AudioDevice::VoicePlaying(unsigned voice) const
{
    if (!m_AlContext || voice == 0) {
        return false;
    }
    alcMakeContextCurrent(AsContext(m_AlContext));
    // If the query fails, the voice counts as stopped.
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float AudioDevice::VoiceOffset(unsigned voice) const
{
    if (!m_AlContext || voice == 0) {
        return 0.0f;
    }
    alcMakeContextCurrent(AsContext(m_AlContext));
    ALfloat offset = 0.0f;
    // The offset is in seconds of the clip, not of real time, so pitch does not alter its scale.
    alGetSourcef(voice, AL_SEC_OFFSET, &offset);
    return offset;
}

void AudioDevice::Register(AudioSource& source)
{
    // A second registration is ignored; otherwise the emitter would be stepped twice a frame.
    if (std::find(m_Sources.begin(), m_Sources.end(), &source) == m_Sources.end()) {
        m_Sources.push_back(&source);
    }
}

void AudioDevice::Unregister(AudioSource& source)
{
    std::erase(m_Sources, &source);
}

void AudioDevice::StepSources()
{
    const double now = m_Engine.GetClock().unscaledTime;
    m_LastStepTime = now;
    // Step must not register or unregister emitters, since changing m_Sources here would
    // invalidate the loop.
    for (AudioSource* s : m_Sources) {
        s->Step(now);
    }
}

} // namespace engine
