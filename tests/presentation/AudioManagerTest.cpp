/*
 * Plays sounds through the audio manager and judges the result by the emitters in the scene, the
 * captured events and the warnings, not by any output. A one-shot shows up as a temporary object
 * named TempOneShot_ plus the sound type, while Play uses the source that belongs to the record.
 * Most clips are made in memory, and time moves only by the frames a test steps, so pitches and
 * lifetimes can be checked closely. A world takes its records first and then initialises the
 * manager by hand.
 */
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PresentationWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/LateContent.h"
#include "engine/core/Scene.h"
#include "game/presentation/AudioManager.h"

namespace {

// Samples per second of the test clips. Low enough to keep them small, yet a clip of 0.01 s still
// has 10 samples.
constexpr int RATE = 1000;

std::shared_ptr<engine::AudioClip> Clip(float seconds, const std::string& name = "tone")
{
    return engine::AudioClip::Create(
        name, 1, RATE, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * RATE), 100));
}

// The pitch variance is zeroed so that pitches can be compared with exact numbers; a test that
// wants variance sets it on the result.
Sound Record(SoundType type, float seconds = 1.0f)
{
    Sound s;
    s.soundType = type;
    s.clip = Clip(seconds);
    s.pitchVariance = 0.0f;
    return s;
}

class AudioWorld : public Captured {
public:
    // before runs on the engine before the manager's Init.
    explicit AudioWorld(std::vector<Sound> sounds, const std::function<void(engine::Engine&)>& before = {})
    {
        if (before) {
            before(eng);
        }
        manager = &eng.GetScene().CreateObject("AudioManager").AddComponent<AudioManager>();
        // The records are in place before Init so that it can prepare them. A record added
        // afterwards can still be played as a one-shot, as the delayed test does.
        manager->sounds = std::move(sounds);
        manager->Init();
    }
    // Live throw-away emitters named prefix + type, oldest first.
    std::vector<engine::AudioSource*> Temps(const std::string& name)
    {
        std::vector<engine::AudioSource*> out;
        for (auto* s : eng.GetScene().FindObjectsOfType<engine::AudioSource>()) {
            // An emitter whose time is up can still be found while it waits to be destroyed, so
            // those marked for it are left out. The match is on the full object name.
            if (s->gameObject().Name() == name && !s->gameObject().IsBeingDestroyed()) {
                out.push_back(s);
            }
        }
        return out;
    }
    AudioManager* manager = nullptr;
};

TEST(AudioManager, StackedOneShotsClimbInPitchAndFallBackAfterTheWithdrawal)
{
    Sound s = Record(SoundType::BlockRemove);
    s.allowMultiple = true;
    s.pitchStackStep = 0.02f;
    AudioWorld w({ s });
    std::vector<float> pitches;
    for (int i = 0; i < 3; ++i) {
        w.manager->PlayOneShot(SoundType::BlockRemove);
        // Read before any frame passes; the last entry is the emitter that this very play created.
        pitches.push_back(w.Temps("TempOneShot_BlockRemove").back()->Pitch());
        w.Frames(3); // 0.05 s apart, well within 0.2 s
    }
    // The step is added for each play still counted: 1 + 0 × 0.02, 1 + 1 × 0.02, 1 + 2 × 0.02.
    // Multiplying instead would give 1.0404 for the third, which is outside the tolerance.
    EXPECT_NEAR(pitches[0], 1.00f, 1e-5f);
    EXPECT_NEAR(pitches[1], 1.02f, 1e-5f);
    EXPECT_NEAR(pitches[2], 1.04f, 1e-5f);
    EXPECT_EQ(w.manager->Find(SoundType::BlockRemove)->playCount, 3);

    // The loop has already stepped 0.05 s after the third play, so about 0.30 s have passed and
    // all three plays are withdrawn from the count.
    w.Advance(0.25); // more than 0.2 s after the third play
    EXPECT_EQ(w.manager->Find(SoundType::BlockRemove)->playCount, 0);
    w.manager->PlayOneShot(SoundType::BlockRemove);
    EXPECT_NEAR(w.Temps("TempOneShot_BlockRemove").back()->Pitch(), 1.00f, 1e-5f);
}

TEST(AudioManager, OverridesApplyToThePlayAloneAndStopOnAnIdleEmitterKeepsTheCount)
{
    Sound s = Record(SoundType::BoxCompleted);
    s.volume = 0.8f;
    s.pitch = 1.3f;
    s.pitchVariance = 0.2f; // no part in a non-stackable one-shot
    AudioWorld w({ s });
    // Only the volume is overridden; the pitch is left out and comes from the record.
    w.manager->PlayOneShot(SoundType::BoxCompleted, 0.5f);
    auto temps = w.Temps("TempOneShot_BoxCompleted");
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_FLOAT_EQ(temps[0]->Volume(), 0.5f);
    EXPECT_FLOAT_EQ(temps[0]->Pitch(), 1.3f);
    EXPECT_TRUE(temps[0]->IsPlaying());
    // Refers to the manager's own entry, so the count of 2 written through Find further down is
    // visible here as well.
    const Sound& record = *w.manager->Find(SoundType::BoxCompleted);
    EXPECT_FLOAT_EQ(record.volume, 0.8f);
    EXPECT_FLOAT_EQ(record.pitch, 1.3f);
    // A sound that does not allow multiple plays is not counted, so there is nothing to stack on.
    EXPECT_EQ(record.playCount, 0);

    // Its own emitter never played; Stop leaves the count alone.
    w.manager->Find(SoundType::BoxCompleted)->playCount = 2;
    w.manager->Stop(SoundType::BoxCompleted);
    EXPECT_EQ(record.playCount, 2);
    w.manager->Stop(SoundType::GameWin); // no record: ignored without a message
    EXPECT_TRUE(w.warnings.empty());
}

TEST(AudioManager, ADelayedOneShotLooksItsRecordUpWhenItPlays)
{
    AudioWorld w({ Record(SoundType::GameWin) });
    w.manager->PlayOneShot(SoundType::GameWin);
    EXPECT_EQ(w.Temps("TempOneShot_GameWin").size(), 1u); // delay 0: played before the return

    // Delay 1: the record is added after the call and found when the second has passed.
    w.manager->PlayOneShot(SoundType::GameLost, std::nullopt, std::nullopt, 1.0f);
    // Adding to the vector can move the records in memory. The waiting play is unaffected because
    // it looks the record up by type when the delay ends.
    w.manager->sounds.push_back(Record(SoundType::GameLost));
    w.Advance(0.9);
    EXPECT_TRUE(w.Temps("TempOneShot_GameLost").empty());
    // 0.9 s and 0.2 s add up to 1.1 s, so the play falls between the two checks.
    w.Advance(0.2);
    EXPECT_EQ(w.Temps("TempOneShot_GameLost").size(), 1u);
    EXPECT_TRUE(w.warnings.empty());

    // And a record taken away before the delay ends is missed then.
    w.manager->PlayOneShot(SoundType::GameWin, std::nullopt, std::nullopt, 0.5f);
    // The first record is GameWin, as GameLost was added behind it. The warning is the one an
    // immediate play without a record gives, only half a second later.
    w.manager->sounds.erase(w.manager->sounds.begin());
    w.Advance(0.6);
    EXPECT_EQ(w.warnings, std::vector<std::string> { "⚠️ Sound 'GameWin' is null!" });
}

TEST(AudioManager, ThrowAwayEmittersLiveForTheClipLengthOverThePitch)
{
    // The lifetime is the clip length divided by the size of the pitch, so 1 s at pitch 2 lasts
    // 0.5 s and 1 s at 0.5 lasts 2 s. The sign does not count, so -2 gives 0.5 s too.
    struct Case {
        float pitch;
        float clipSeconds;
        double lifetime;
    };
    const Case cases[] = {
        { 2.0f, 1.0f, 0.5 },
        { 0.5f, 1.0f, 2.0 },
        { -2.0f, 1.0f, 0.5 },
        // A pitch of 0 counts as the smallest pitch an emitter plays at.
        { 0.0f, 0.01f, 0.01 / engine::AudioSource::MIN_PITCH },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        // Both kinds of one-shot are held to the same lifetime. The zero stack step keeps the
        // pitch of the stackable one at the record's value.
        for (bool stackable : { false, true }) {
            Sound s = Record(SoundType::BlockWoosh, c.clipSeconds);
            s.pitch = c.pitch;
            s.allowMultiple = stackable;
            s.pitchStackStep = 0.0f;
            AudioWorld w({ s });
            w.manager->PlayOneShot(SoundType::BlockWoosh);
            // Looks shortly before and shortly after the end: for a lifetime of 0.5 s the emitter
            // is there at 0.45 s and gone at 0.55 s.
            w.Advance(c.lifetime - 0.05);
            EXPECT_EQ(w.Temps("TempOneShot_BlockWoosh").size(), 1u) << stackable;
            w.Advance(0.1);
            EXPECT_TRUE(w.Temps("TempOneShot_BlockWoosh").empty()) << stackable;
        }
    }
}

TEST(AudioManager, ProblemsAreWarnedInTheirOwnWordsAndNothingPlays)
{
    // Asks for a random pick but has no list to pick from. The single clip set by Record stays,
    // which matters for Play at the end of the test.
    Sound noClips = Record(SoundType::BlockWobble);
    noClips.ChooseFromMultiple = true;
    Sound noClip = Record(SoundType::CantRemoveBlock);
    noClip.clip = nullptr;
    AudioWorld w({ noClips, noClip });

    struct Case {
        std::function<void()> play;
        const char* warning;
    };
    // The wording tells the two calls apart: for a record that does not exist, a one-shot says "is
    // null" and Play says "not found". Likewise "missing clips" is for a random pick and "missing
    // clip" for a single one.
    const Case cases[] = {
        { [&] { w.manager->PlayOneShot(SoundType::GameWin); }, "⚠️ Sound 'GameWin' is null!" },
        { [&] { w.manager->Play(SoundType::GameWin); }, "⚠️ Sound 'GameWin' not found!" },
        { [&] { w.manager->PlayOneShot(SoundType::BlockWobble); }, "⚠️ Sound 'BlockWobble' missing clips!" },
        { [&] { w.manager->PlayOneShot(SoundType::CantRemoveBlock); }, "⚠️ Sound 'CantRemoveBlock' missing clip!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        w.warnings.clear();
        c.play();
        EXPECT_EQ(w.warnings, std::vector<std::string> { c.warning });
    }
    EXPECT_TRUE(w.Events("sound", "type").empty());
    // A refused one-shot must not leave a silent emitter behind in the scene either.
    EXPECT_EQ(w.eng.GetScene().Find("TempOneShot_BlockWobble"), nullptr);

    // Play with a random pick and no clips keeps the clip it had and plays it.
    w.warnings.clear();
    // The same record that the one-shot refused above: Play falls back on the single clip instead
    // of warning.
    w.manager->Play(SoundType::BlockWobble);
    EXPECT_TRUE(w.manager->Find(SoundType::BlockWobble)->source->IsPlaying());
    EXPECT_TRUE(w.warnings.empty());
}

// The browser build downloads the sounds after the first frame: a play before they are here
// does nothing and says nothing, and once their folder arrives every record has its clips.
TEST(AudioManager, ClipsStillComingAreSilentUntilTheirFolderArrivesAndPlayThen)
{
    const std::string folder = (std::filesystem::path(ZEZOD_SOURCE_DIR) / "content" / "sounds").string();
    // Has no clip yet, only paths. The middle path is one that cannot be loaded, so that a failure
    // between two good clips is covered.
    Sound removes;
    removes.soundType = SoundType::BlockRemove;
    removes.pitchVariance = 0.0f;
    removes.comingClips
        = { folder + "/block_remove_1.wav", folder + "/no_such_clip.wav", folder + "/block_remove_2.wav" };
    Sound wobble;
    wobble.soundType = SoundType::BlockWobble;
    wobble.pitchVariance = 0.0f;
    wobble.comingClips = { folder + "/block_wobble.wav" };
    // The folder has to be announced before Init, which is why it goes through the hook. The
    // manager can then tell clips that are on their way from clips that are missing.
    AudioWorld w({ removes, wobble }, [&](engine::Engine& e) { e.Service<engine::LateContent>().Expect(folder); });

    w.manager->PlayOneShot(SoundType::BlockRemove);
    w.manager->Play(SoundType::BlockWobble);
    w.Frames(2);
    EXPECT_TRUE(w.warnings.empty());
    EXPECT_TRUE(w.Events("sound", "type").empty());
    EXPECT_EQ(w.eng.GetScene().Find("TempOneShot_BlockRemove"), nullptr);

    // The checks that follow come without a frame in between, so the records must be filled by the
    // time this call returns.
    w.eng.Service<engine::LateContent>().Arrived(folder);
    // The missing one is named once, the others play.
    ASSERT_EQ(w.warnings.size(), 1u);
    EXPECT_NE(w.warnings[0].find("no_such_clip.wav"), std::string::npos) << w.warnings[0];
    const Sound* r = w.manager->Find(SoundType::BlockRemove);
    EXPECT_EQ(r->Clips.size(), 2u);
    // Two of the three paths loaded, and more than one clip turns the random pick on. The wobble
    // has a single path and gets a plain clip instead.
    EXPECT_TRUE(r->ChooseFromMultiple);
    EXPECT_TRUE(r->comingClips.empty());
    const Sound* b = w.manager->Find(SoundType::BlockWobble);
    ASSERT_TRUE(b->clip);
    // The record's own source was there before the clip, so the arrival has to hand the clip to
    // the source as well; otherwise Play would have nothing to play.
    EXPECT_EQ(b->source->Clip(), b->clip);

    w.warnings.clear();
    w.manager->PlayOneShot(SoundType::BlockRemove);
    w.manager->Play(SoundType::BlockWobble);
    w.Frames(1);
    // One event for each play, in the order of the calls. The silent attempts before the arrival
    // added none.
    EXPECT_EQ(w.Events("sound", "type"), (std::vector<std::string> { "BlockRemove", "BlockWobble" }));
    EXPECT_TRUE(b->source->IsPlaying());
    EXPECT_TRUE(w.warnings.empty());
}

} // namespace
