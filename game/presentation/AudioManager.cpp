/*
 * Plays sounds from a table of records looked up by SoundType. Init must run first, as it gives
 * each record its own source; Play uses that source, or a temporary emitter for sounds that may
 * overlap, while PlayOneShot uses an emitter in both cases. Overlapping plays raise the record's
 * playCount, which shifts the pitch of the next one, and a delayed routine takes each count back.
 * Clips that arrive late are loaded into their records when the content service reports them.
 */
#include "game/presentation/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LateContent.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"

namespace {
// How long each stacked play counts towards the pitch of the plays that follow it.
constexpr float STACK_WITHDRAWAL_SECONDS = 0.2f;

void TracePlay(SoundType type)
{
    engine::Trace::Emit("sound", { { "type", std::string(ToString(type)) } });
}
} // namespace

void Sound::SetRandomClip()
{
    if (!ChooseFromMultiple || Clips.empty()) {
        return;
    }
    clip = Clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(Clips.size())))];
    if (engine::AudioSource* s = source.Get()) {
        s->SetClip(clip);
    }
}

Sound* AudioManager::Find(SoundType type)
{
    // The first record of a type wins. The result points into the table, so it must not be kept
    // across a wait or a table edit.
    for (auto& s : sounds) {
        if (s.soundType == type) {
            return &s;
        }
    }
    return nullptr;
}

void AudioManager::Init()
{
    for (auto& s : sounds) {
        auto& source = gameObject().AddComponent<engine::AudioSource>();
        source.SetClip(s.clip);
        source.SetVolume(s.volume);
        source.SetPitch(s.pitch);
        source.SetLoop(s.loop);
        s.source.Reset(&source);
    }
    const bool coming
        = std::any_of(sounds.begin(), sounds.end(), [](const Sound& s) { return !s.comingClips.empty(); });
    if (auto* late = engine::Engine::Get().FindService<engine::LateContent>(); late && coming) {
        m_Arrivals = late->OnArrived.Subscribe([this](const std::string&) { TakeArrivedClips(); });
    }
}

void AudioManager::TakeArrivedClips()
{
    const auto* late = engine::Engine::Get().FindService<engine::LateContent>();
    for (Sound& s : sounds) {
        // Paths still coming move to the front and arrived ones behind them, both in their old
        // order: of a, b and c with only b still coming, the result is b, then a and c to load.
        // Without the service nothing counts as coming, so all are tried.
        const auto arrived = std::stable_partition(s.comingClips.begin(), s.comingClips.end(),
            [late](const std::string& path) { return late && late->IsComing(path); });
        for (auto it = arrived; it != s.comingClips.end(); ++it) {
            if (auto clip = engine::AudioClip::Load(*it)) {
                s.Clips.push_back(std::move(clip));
            }
        }
        if (arrived == s.comingClips.end()) {
            continue;
        }
        // Paths whose clip failed to load are erased too, so they are not tried again.
        s.comingClips.erase(arrived, s.comingClips.end());
        // Replaces the configured value: one clip turns the random choice off, two or more turn it
        // on.
        s.ChooseFromMultiple = s.Clips.size() > 1;
        // A clip already set is kept. Otherwise the source needs the new one as well, since Init
        // gave it an empty clip.
        if (!s.clip && !s.Clips.empty()) {
            s.clip = s.Clips.front();
            if (engine::AudioSource* source = s.source.Get()) {
                source->SetClip(s.clip);
            }
        }
    }
}

double AudioManager::DestroyAfter(const engine::AudioClip* clip, float pitch)
{
    // A negative pitch counts by its size, and the minimum bounds the divisor from below. A clip
    // of 3 seconds at pitch 2 gives 1.5 seconds.
    const float p = std::max(std::fabs(pitch), engine::AudioSource::MIN_PITCH);
    return clip ? clip->Length() / p : 0.0;
}

engine::AudioSource& AudioManager::CreateTempEmitter(const char* prefix, SoundType type)
{
    engine::GameObject& o = gameObject().GetScene().CreateObject(std::string(prefix) + std::string(ToString(type)));
    return o.AddComponent<engine::AudioSource>();
}

void AudioManager::StartWithdrawal(Sound& s)
{
    // The index comes from pointer subtraction, so s must be an element of sounds. The routine
    // gets index and type because a reference could dangle by the end of the wait.
    StartRoutine(
        ResetCountAfterDelay(s.soundType, static_cast<std::size_t>(&s - sounds.data()), STACK_WITHDRAWAL_SECONDS));
}

void AudioManager::PlayStacked(Sound& s, const char* prefix, float volume, float basePitch)
{
    engine::AudioSource& temp = CreateTempEmitter(prefix, s.soundType);
    temp.SetClip(s.clip);
    temp.SetVolume(volume);
    // playCount is read before it is raised, so the first play keeps the base pitch: with base 1.0
    // and step 0.1, three quick plays get 1.0, 1.1 and 1.2.
    const float finalPitch = basePitch + s.pitchStackStep * static_cast<float>(s.playCount);
    temp.SetPitch(finalPitch);
    temp.SetLoop(false);
    temp.Play();
    TracePlay(s.soundType);
    s.playCount += 1;
    engine::Destroy(temp.gameObject(), DestroyAfter(s.clip.get(), finalPitch));
    StartWithdrawal(s);
}

void AudioManager::Play(SoundType type)
{
    Sound* s = Find(type);
    if (!s) {
        engine::Log::Warning("⚠️ Sound '" + std::string(ToString(type)) + "' not found!");
        return;
    }
    // A sound still waiting for its content is dropped without a warning, not queued.
    if (StillComing(*s)) {
        return;
    }
    if (s->ChooseFromMultiple) {
        s->SetRandomClip();
    }
    const float variance = engine::Random::Range(-s->pitchVariance, s->pitchVariance);
    if (!s->allowMultiple) {
        if (engine::AudioSource* source = s->source.Get()) {
            // The source is set from the record at each play, so edits to the record take effect
            // at the next one.
            source->SetVolume(s->volume);
            source->SetPitch(s->pitch + variance);
            source->SetLoop(s->loop);
            source->Play();
            TracePlay(type);
        }
        return;
    }
    PlayStacked(*s, "TempAudio_", s->volume, variance + s->pitch);
}

void AudioManager::Stop(SoundType type)
{
    Sound* s = Find(type);
    if (!s) {
        return;
    }
    // Only the record's own source is stopped; temporary emitters play on until they are
    // destroyed.
    if (engine::AudioSource* source = s->source.Get(); source && source->IsPlaying()) {
        source->Stop();
        s->playCount = 0;
    }
}

void AudioManager::PlayOneShot(SoundType type, std::optional<float> volume, std::optional<float> pitch, float delay)
{
    StartRoutine(PlayOneShotRoutine(type, volume, pitch, delay));
}

engine::Routine AudioManager::PlayOneShotRoutine(
    SoundType type, std::optional<float> volume, std::optional<float> pitch, float delay)
{
    if (delay > 0.0f) {
        co_await engine::Wait(delay);
    }
    // Looked up after the wait, because a pointer taken before it could be stale if the table had
    // changed.
    Sound* s = Find(type);
    const std::string name(ToString(type));
    if (!s) {
        engine::Log::Warning("⚠️ Sound '" + name + "' is null!");
        co_return;
    }
    if (StillComing(*s)) {
        co_return;
    }
    if (s->ChooseFromMultiple) {
        // SetRandomClip would return silently on an empty list and leave the old clip in place, so
        // that case is reported here.
        if (s->Clips.empty()) {
            engine::Log::Warning("⚠️ Sound '" + name + "' missing clips!");
            co_return;
        }
        s->SetRandomClip();
    }
    if (!s->clip) {
        engine::Log::Warning("⚠️ Sound '" + name + "' missing clip!");
        co_return;
    }
    const float v = volume.value_or(s->volume);
    float p = pitch.value_or(s->pitch);
    // The range is added to a pitch given by the caller too: 1.0 with a range of -0.1 to 0.2 ends
    // between 0.9 and 1.2.
    if (s->EnableRandomPitchVariance) {
        p += engine::Random::Range(s->RandomPitchVariance.x, s->RandomPitchVariance.y);
    }
    if (s->allowMultiple) {
        // Stacked sounds get pitchVariance on top of the range above; the other branch ignores it
        // and leaves playCount alone.
        PlayStacked(*s, "TempOneShot_", v, p + engine::Random::Range(-s->pitchVariance, s->pitchVariance));
    } else {
        engine::AudioSource& temp = CreateTempEmitter("TempOneShot_", type);
        temp.SetClip(s->clip);
        temp.SetVolume(v);
        temp.SetPitch(p);
        temp.Play();
        TracePlay(type);
        engine::Destroy(temp.gameObject(), DestroyAfter(s->clip.get(), p));
    }
}

engine::Routine AudioManager::ResetCountAfterDelay(SoundType type, std::size_t index, float delay)
{
    co_await engine::Wait(delay);
    // The table may have been edited meanwhile: find the record again by its place and type.
    if (index < sounds.size() && sounds[index].soundType == type) {
        // Stop may have set the count to 0 while withdrawals were pending; the floor keeps those
        // from making it negative, which would shift later pitches the wrong way.
        sounds[index].playCount = std::max(0, sounds[index].playCount - 1);
    }
}
