/*
 * These tests run particle systems inside a headless-style engine and check what comes out: start
 * colours, lifetimes, burst timing, looping, parent and child control, gravity and the billboards
 * handed to the renderer. A test takes a system from Fixture, fills in its settings, calls Play()
 * and advances the engine in exact 1/64 s frames, then reads the live particles. Because the step
 * is exact, counts can be pinned to a single frame. Random modes are checked by drawing hundreds
 * of particles and looking at the spread.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gfx/Renderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleWorld.h"

namespace {

using engine::Burst;
using engine::Gradient;
using engine::MinMaxCurve;
using engine::MinMaxGradient;
using engine::ParticleSystem;

// A power of two, so sums of steps are exact and "dies at its lifetime" is one frame exactly.
constexpr double STEP = 1.0 / 64.0;

// Owns the engine and, through its scene, the systems that System() returns by reference, so those
// references must not outlive the fixture. Frames() steps the whole engine: when a test makes
// several systems in turn, the earlier ones keep ageing while the later ones are checked.
struct Fixture {
    engine::Engine e;
    ParticleSystem& System(const std::string& name = "fx", engine::Transform* parent = nullptr)
    {
        auto& ps = e.GetScene().CreateObject(name, parent).AddComponent<ParticleSystem>();
        // With automatic start off and the bursts emptied, a test decides when time zero is, by
        // calling Play(), and which bursts exist.
        ps.main.playOnAwake = false;
        ps.emission.bursts.clear();
        return ps;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            e.Step(STEP);
        }
    }
};

// The defaults describe a burst that fires once. With more cycles it repeats every interval
// seconds, so time 1, cycles 3 and interval 0.25 fire at 1, 1.25 and 1.5 s.
Burst MakeBurst(float time, float count, int cycles = 1, float interval = 0.0f)
{
    Burst b;
    b.time = time;
    b.count = MinMaxCurve(count);
    b.cycles = cycles;
    b.interval = interval;
    return b;
}

TEST(ParticleStartColor, EachModeGivesItsColours)
{
    Fixture f;
    const glm::vec4 red(1, 0, 0, 1), blue(0, 0, 1, 0.5f);

    ParticleSystem& constant = f.System();
    constant.main.startColor = MinMaxGradient(red);
    constant.emission.bursts = { MakeBurst(0, 20) };
    constant.Play();
    // A burst at time 0 belongs to the first frame after Play(), so one frame is enough to see it.
    f.Frames(1);
    ASSERT_EQ(constant.ParticleCount(), 20u);
    for (const auto& p : constant.Particles()) {
        EXPECT_EQ(p.startColor, red);
    }

    ParticleSystem& two = f.System();
    two.main.startColor = MinMaxGradient::TwoColors(red, blue);
    // The count is large so that the extremes are all but certain to show up: with an even spread,
    // the chance that 200 draws all miss the lowest tenth is 0.9^200, below one in a billion.
    two.emission.bursts = { MakeBurst(0, 200) };
    two.Play();
    f.Frames(1);
    float lowest = 1.0f, highest = 0.0f;
    for (const auto& p : two.Particles()) {
        // Every colour lies on the line from red to blue.
        EXPECT_NEAR(p.startColor.r + p.startColor.b, 1.0f, 1e-5f);
        // Alpha has to follow the same random blend as the colour. It runs from 1 at red to 0.5 at
        // blue, so a particle with blue 0.4 must have alpha 0.8.
        EXPECT_NEAR(p.startColor.a, 1.0f - 0.5f * p.startColor.b, 1e-5f);
        EXPECT_EQ(p.startColor.g, 0.0f);
        lowest = std::min(lowest, p.startColor.b);
        highest = std::max(highest, p.startColor.b);
    }
    EXPECT_LT(lowest, 0.1f);
    EXPECT_GT(highest, 0.9f);

    // Gradients are read at the system's normalized time of emission: bursts at 0, 0.5, 1 s
    // of a 1 s system see the gradient at 0, 0.5 and 1.
    ParticleSystem& gradient = f.System();
    gradient.main.duration = 1.0f;
    // The lifetime outlasts the run, so the first burst is still there to be counted and indexed
    // when the third has fired.
    gradient.main.startLifetime = MinMaxCurve(5.0f);
    gradient.main.startColor = MinMaxGradient::FromGradient(Gradient::Between(red, blue));
    gradient.emission.bursts = { MakeBurst(0, 1), MakeBurst(0.5f, 1), MakeBurst(1.0f, 1) };
    gradient.Play();
    // 64 frames are exactly the 1 s duration. The burst at 1.0 s sits on the end of the cycle and
    // must still fire in its last frame, for a total of 3.
    f.Frames(64);
    ASSERT_EQ(gradient.ParticleCount(), 3u);
    // The indices rely on the particles being listed in the order they were emitted.
    EXPECT_EQ(gradient.Particles()[0].startColor, red);
    EXPECT_EQ(gradient.Particles()[1].startColor, glm::mix(red, blue, 0.5f));
    EXPECT_EQ(gradient.Particles()[2].startColor, blue);

    ParticleSystem& twoGradients = f.System();
    twoGradients.main.duration = 1.0f;
    twoGradients.main.startColor
        = MinMaxGradient::TwoGradients(Gradient::Between(red, red), Gradient::Between(red, blue));
    twoGradients.emission.bursts = { MakeBurst(0.5f, 50) };
    twoGradients.Play();
    // The burst at 0.5 s fires in frame 33; the few frames beyond it leave the start colours as
    // they were.
    f.Frames(40);
    ASSERT_EQ(twoGradients.ParticleCount(), 50u);
    for (const auto& p : twoGradients.Particles()) {
        // Between red and the second gradient's middle colour (0.5, 0, 0.5, 0.75).
        EXPECT_GE(p.startColor.r, 0.5f - 1e-5f);
        EXPECT_LE(p.startColor.b, 0.5f + 1e-5f);
        EXPECT_NEAR(p.startColor.r + p.startColor.b, 1.0f, 1e-5f);
    }
}

TEST(ParticleGradient, BlendsKeysAndHoldsEnds)
{
    Gradient g;
    // Colour and alpha have separate keys at separate times. At t 0.5 the colour is halfway
    // between its keys at 0.25 and 0.75, and alpha is 0.2 + 0.8 * 0.5 = 0.6. At t 0 the first
    // colour key is held, and t 2 gives the last keys' values.
    g.colorKeys = { { { 1, 0, 0 }, 0.25f }, { { 0, 1, 0 }, 0.75f } };
    g.alphaKeys = { { 0.2f, 0.0f }, { 1.0f, 1.0f } };
    struct Case {
        float t;
        glm::vec4 expected;
    };
    for (const Case& c : std::vector<Case> { { 0.0f, { 1, 0, 0, 0.2f } }, { 0.5f, { 0.5f, 0.5f, 0, 0.6f } },
             { 1.0f, { 0, 1, 0, 1 } }, { 2.0f, { 0, 1, 0, 1 } } }) {
        const glm::vec4 got = g.Evaluate(c.t);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(got[i], c.expected[i], 1e-5f) << "t " << c.t << " component " << i;
        }
    }
    // A gradient with no keys set evaluates to opaque white.
    EXPECT_EQ(Gradient {}.Evaluate(0.3f), glm::vec4(1.0f));
}

TEST(ParticleLifetime, ConstantAndRandomRangeAndDeath)
{
    Fixture f;
    ParticleSystem& constant = f.System();
    // Emission ends well before the particles die, so the test can tell "still playing because
    // particles live" from "still emitting".
    constant.main.duration = 0.25f;
    constant.main.startLifetime = MinMaxCurve(0.5f);
    constant.emission.bursts = { MakeBurst(0, 10) };
    constant.Play();
    f.Frames(1); // born at age 0
    for (const auto& p : constant.Particles()) {
        EXPECT_EQ(p.lifetime, 0.5f);
    }
    f.Frames(31); // age 31/64
    EXPECT_EQ(constant.ParticleCount(), 10u);
    EXPECT_TRUE(constant.IsPlaying());
    f.Frames(1); // age reaches 32/64 = the lifetime
    EXPECT_EQ(constant.ParticleCount(), 0u);
    EXPECT_FALSE(constant.IsPlaying()); // emission ended at 0.25 s, and no particle is left
    ParticleSystem& range = f.System();
    range.main.startLifetime = MinMaxCurve(0.5f, 2.0f);
    range.emission.bursts = { MakeBurst(0, 300) };
    range.Play();
    f.Frames(1);
    // Both start outside the permitted range, on the wrong side, so the first particle replaces
    // them.
    float lo = 10, hi = 0;
    for (const auto& p : range.Particles()) {
        lo = std::min(lo, p.lifetime);
        hi = std::max(hi, p.lifetime);
    }
    EXPECT_GE(lo, 0.5f);
    EXPECT_LE(hi, 2.0f);
    EXPECT_LT(lo, 0.6f);
    EXPECT_GT(hi, 1.9f);
    // The longest lifetime is the duration, here the default of 1 s, plus the upper end of the
    // lifetime range: a particle born at the last moment may live the full 2 s.
    EXPECT_FLOAT_EQ(range.LongestLifetime(), 1.0f + 2.0f);
}

TEST(ParticleEmission, BurstsFireTheirCountsAtTheirTimes)
{
    Fixture f;
    ParticleSystem& ps = f.System();
    ps.main.duration = 2.0f;
    // Nothing dies within the 200 frames (3.125 s), so the counts below are running totals of what
    // was emitted.
    ps.main.startLifetime = MinMaxCurve(10.0f);
    // 5 at 0.5 s, then 3 at 1.0, 1.25, 1.5 s (three cycles 0.25 s apart), and a burst past
    // the end of the cycle that never fires.
    ps.emission.bursts = { MakeBurst(0.5f, 5), MakeBurst(1.0f, 3, 3, 0.25f), MakeBurst(2.5f, 100) };
    ps.Play();
    struct Check {
        int frame; // 1/64 s frames since Play
        std::size_t count;
    };
    int at = 0;
    // Frame n covers the time from (n - 1)/64 up to but not including n/64 s. The burst at 0.5 s =
    // 32/64 is therefore absent after frame 32 and present after frame 33; those at 1.0, 1.25 and
    // 1.5 s show after frames 65, 81 and 97.
    for (const Check& c : std::vector<Check> {
             { 32, 0 }, { 33, 5 }, { 64, 5 }, { 65, 8 }, { 80, 8 }, { 81, 11 }, { 97, 14 }, { 200, 14 } }) {
        // The table holds absolute frame numbers, so only the difference is stepped, and the rows
        // must stay in ascending order.
        f.Frames(c.frame - at);
        at = c.frame;
        EXPECT_EQ(ps.ParticleCount(), c.count) << "after frame " << c.frame;
    }
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsPlaying()); // particles still alive
}

TEST(ParticleEmission, LoopingRepeatsBurstsAndRateAddsUp)
{
    Fixture f;
    ParticleSystem& ps = f.System();
    ps.main.duration = 0.5f;
    ps.main.loop = true;
    ps.main.startLifetime = MinMaxCurve(100.0f);
    ps.emission.bursts = { MakeBurst(0, 2) };
    ps.emission.rateOverTime = 8.0f;
    ps.Play();
    f.Frames(128); // 2 s: four cycles of 2, and 16 from the rate
    EXPECT_EQ(ps.ParticleCount(), 4u * 2u + 16u);
    // 24 particles are alive and another second would bring 2 * 2 + 8 = 12 more, so the limit lets
    // in just one.
    ps.main.maxParticles = 25;
    f.Frames(64);
    EXPECT_EQ(ps.ParticleCount(), 25u);
    ps.Stop();
    EXPECT_FALSE(ps.IsPlaying());
    // A plain Stop() ends emission and playing but leaves the particles to live on; Clear() is
    // what removes them.
    EXPECT_TRUE(ps.IsAlive());
    ps.Clear();
    EXPECT_FALSE(ps.IsAlive());
}

TEST(ParticleHierarchy, ChildrenPlayStopAndCountInLongestLifetime)
{
    Fixture f;
    ParticleSystem& root = f.System("root");
    root.main.duration = 1.0f;
    root.main.startLifetime = MinMaxCurve(0.5f, 2.0f);
    ParticleSystem& child = f.System("child", &root.transform());
    child.main.duration = 0.5f;
    child.main.startLifetime = MinMaxCurve(3.0f);
    child.emission.bursts = { MakeBurst(0, 4) };
    child.gameObject().SetActive(false); // inactive systems still count
    // The result is the maximum over the systems, not a sum: the root gives 1 + 2 = 3 s and the
    // child 0.5 + 3 = 3.5 s.
    EXPECT_FLOAT_EQ(ParticleSystem::LongestLifetime(root.gameObject()), 3.5f);
    child.gameObject().SetActive(true);

    root.Play();
    EXPECT_TRUE(child.IsPlaying());
    f.Frames(1);
    EXPECT_EQ(child.ParticleCount(), 4u);
    EXPECT_TRUE(root.IsAlive(true));
    // Passing false limits the stop to the root; the child, started through the root's Play(),
    // goes on.
    root.Stop(false);
    EXPECT_TRUE(child.IsPlaying());
    root.Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(root.IsAlive(true));
}

TEST(ParticleSimulation, GravityTimeScaleAndBillboards)
{
    // Stands in for the renderer and keeps the billboards of the latest submission. They are
    // copied because a span only views the caller's memory, and assign replaces the previous
    // frame's set rather than adding to it.
    struct RecordingRenderer : engine::Renderer {
        using Renderer::Renderer;
        bool IsDrawing() const override { return drawing; }
        void SubmitBillboards(std::span<const engine::BillboardInstance> b) override
        {
            submitted.assign(b.begin(), b.end());
        }
        std::vector<engine::BillboardInstance> submitted;
        bool drawing = true;
    };
    Fixture f;
    auto recording = std::make_unique<RecordingRenderer>(f.e);
    // The reference is taken before the pointer is moved into the engine, which owns the renderer
    // from then on.
    RecordingRenderer& renderer = *recording;
    f.e.InstallService<engine::Renderer>(std::move(recording));
    ParticleSystem& ps = f.System();
    ps.transform().SetPosition({ 10, 0, 0 });
    ps.main.startSpeed = MinMaxCurve(0.0f);
    ps.main.gravityModifier = 1.0f;
    ps.main.startLifetime = MinMaxCurve(5.0f);
    ps.main.startSize = MinMaxCurve(0.25f);
    // With no shape and no start speed, particles are born at the object's position and only
    // gravity can move them.
    ps.shape.enabled = false;
    ps.emission.bursts = { MakeBurst(0, 3) };
    ps.Play();
    f.Frames(1);
    f.e.GetClock().timeScale = 0.0f;
    // Frames at time scale 0 must still submit the billboards, but at unchanged positions.
    f.Frames(10); // halted
    ASSERT_EQ(renderer.submitted.size(), 3u);
    EXPECT_EQ(renderer.submitted[0].position, glm::vec3(10, 0, 0));
    f.e.GetClock().timeScale = 1.0f;
    f.Frames(64);
    for (const auto& b : renderer.submitted) {
        EXPECT_NEAR(b.position.x, 10.0f, 1e-4f);
        // The tolerance leaves room for integrating in steps: with simple Euler steps of 1/64 s
        // the fall differs from the formula by about 9.81 / 128 = 0.077.
        EXPECT_NEAR(b.position.y, -9.81f * 0.5f, 0.1f); // about g t² / 2 after 1 s
        EXPECT_FLOAT_EQ(b.size, 0.25f);
    }
    EXPECT_EQ(f.e.Service<engine::ParticleWorld>().ParticleCount(), 3u);
    // A renderer that draws nothing (headless) is handed nothing; the particles go on.
    renderer.drawing = false;
    renderer.submitted.clear();
    f.Frames(1);
    EXPECT_TRUE(renderer.submitted.empty());
    EXPECT_TRUE(f.e.Service<engine::ParticleWorld>().LastFrameBillboards().empty());
    EXPECT_EQ(f.e.Service<engine::ParticleWorld>().ParticleCount(), 3u);
}

TEST(ParticlePlayOnAwake, StartsWhenEnabled)
{
    Fixture f;
    ParticleSystem* ps = nullptr;
    // The settings are made inside the batch, so they are in place by the time it ends. The system
    // is then expected to be playing already, without a call to Play() and before any frame has
    // run.
    f.e.GetScene().Batch([&] {
        ps = &f.e.GetScene().CreateObject("fx").AddComponent<ParticleSystem>();
        ps->main.playOnAwake = true;
        ps->emission.bursts = { MakeBurst(0, 7) };
    });
    EXPECT_TRUE(ps->IsPlaying());
    f.Frames(1);
    EXPECT_EQ(ps->ParticleCount(), 7u);
}

} // namespace
