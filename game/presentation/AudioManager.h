#pragma once
// The core manager that plays the game's sound effects by SoundType, from a configured table
// of Sound records (first record of a type wins).
//
// PlayOneShot always plays on a throw-away emitter object ("TempOneShot_<type>") destroyed
// after clip length / |pitch| seconds; Play uses the record's own emitter, or a throw-away one
// ("TempAudio_<type>") for stackable records. Stackable records climb by pitchStackStep for
// every play of the last 0.2 s. Pitches are clamped away from 0 for the destruction time
// (AudioSource::MIN_PITCH), so a record with pitch 0 still gets its emitter removed.
// Every play writes a "sound" trace event with the type's name.
//
// A record's clips may still be coming (the browser build downloads the sounds after the first
// frame, engine/core/LateContent.h): until they arrive a play of that record does nothing and
// reports nothing; the manager reads them as their folder arrives.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/common/SoundType.h"
#include "game/core/ICoreSystemManager.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

struct Sound {
    SoundType soundType = SoundType::BlockRemove;
    bool ChooseFromMultiple = false;
    std::vector<std::shared_ptr<engine::AudioClip>> Clips;
    std::shared_ptr<engine::AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool EnableRandomPitchVariance = false;
    glm::vec2 RandomPitchVariance { 0.0f, 0.0f }; // (minimum, maximum)
    bool allowMultiple = false;
    float pitchVariance = 0.05f;
    float pitchStackStep = 0.02f;
    // Clip files still coming (LateContent), in table order after Clips; read on arrival.
    std::vector<std::string> comingClips;
    // Run-time state.
    engine::Ref<engine::AudioSource> source;
    int playCount = 0;

    void SetRandomClip();
};

class AudioManager : public engine::Component, public ICoreSystemManager {
public:
    void Init() override;
    void Play(SoundType type);
    void Stop(SoundType type);
    void PlayOneShot(SoundType type, std::optional<float> volume = std::nullopt,
        std::optional<float> pitch = std::nullopt, float delay = 0.0f);

    // The record for a type (first in list order), or nullptr.
    Sound* Find(SoundType type);

    // Configuration (set by the scene).
    std::vector<Sound> sounds;

private:
    engine::Routine PlayOneShotRoutine(
        SoundType type, std::optional<float> volume, std::optional<float> pitch, float delay);
    engine::Routine ResetCountAfterDelay(SoundType type, std::size_t index, float delay);
    engine::AudioSource& CreateTempEmitter(const char* prefix, SoundType type);
    void StartWithdrawal(Sound& s);
    // A stackable play on a throw-away emitter: basePitch plus the stack step for every play
    // of the last 0.2 s; counts the play and schedules its withdrawal.
    void PlayStacked(Sound& s, const char* prefix, float volume, float basePitch);
    static double DestroyAfter(const engine::AudioClip* clip, float pitch);
    // Reads the coming clips that have arrived.
    void TakeArrivedClips();
    // True (and nothing happens) for a record whose clips are all still coming.
    static bool StillComing(const Sound& s) { return s.Clips.empty() && !s.comingClips.empty(); }

    engine::Subscription m_Arrivals;
};
