/*
 * Drives Probe components through creation, enabling, frames and destruction, and checks the exact
 * order of the steps they write to a shared journal. TakeJournal reads the journal and empties it,
 * so an expectation covers what happened since the last take, while Journal only gives access to
 * it. Awake, OnEnable and OnDisable follow at once from the call that causes them, or at the end
 * of the batch around it. Start, Update, LateUpdate and the teardown of destroyed objects wait for
 * Frames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "CoreTestSupport.h"
#include "engine/core/RoutineScheduler.h"

using namespace coretest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class Lifecycle : public CoreTest { };

TEST_F(Lifecycle, OneComponentGoesThroughEveryStepInOrder)
{
    auto& o = scene().CreateObject("a");
    // The second argument makes this probe journal LateUpdate as well; probes made without it show
    // no such entry in these tests.
    auto& p = o.AddComponent<Probe>("a", true);
    EXPECT_THAT(TakeJournal(), ElementsAre("a.Awake", "a.OnEnable"));
    EXPECT_FALSE(p.IsStarted());

    Frames();
    EXPECT_THAT(TakeJournal(), ElementsAre("a.Start", "a.Update", "a.LateUpdate"));
    Frames();
    EXPECT_THAT(TakeJournal(), ElementsAre("a.Update", "a.LateUpdate"));

    // Off before the frame and on again after it, so the frame between leaves no Update and the
    // journal holds just the two switches.
    p.SetEnabled(false);
    Frames();
    p.SetEnabled(true);
    EXPECT_THAT(TakeJournal(), ElementsAre("a.OnDisable", "a.OnEnable"));
    Frames();
    EXPECT_THAT(TakeJournal(), ElementsAre("a.Update", "a.LateUpdate")) << "Start runs once";

    // Destruction is carried out late in the next frame: the object still gets its Update and
    // LateUpdate there, then OnDisable, then OnDestroy.
    engine::Destroy(o);
    Frames();
    EXPECT_THAT(TakeJournal(), ElementsAre("a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"));
    Frames();
    EXPECT_THAT(TakeJournal(), IsEmpty());
}

TEST_F(Lifecycle, BatchDefersAwakeUntilTheBatchEndsObjectByObject)
{
    Probe* seenByA = nullptr;
    scene().Batch([&] {
        auto& a = scene().CreateObject("A");
        auto& a1 = a.AddComponent<Probe>("A1");
        auto& b = scene().CreateObject("B");
        auto& b1 = b.AddComponent<Probe>("B1");
        // Added later, to the earlier object: still awoken with that object.
        auto& a2 = a.AddComponent<Probe>("A2");
        // Looks from A1's Awake for a probe that was created after A1. It is found only because
        // the first Awake waits until the whole batch has been built.
        a1.On(Step::Awake, [&](Probe&) { seenByA = b.GetComponent<Probe>(); });
        a1.configured = 1;
        b1.configured = 2;
        a2.configured = 3;
        EXPECT_THAT(Journal(), IsEmpty());
    });
    EXPECT_THAT(
        TakeJournal(), ElementsAre("A1.Awake", "A1.OnEnable", "A2.Awake", "A2.OnEnable", "B1.Awake", "B1.OnEnable"));
    EXPECT_NE(seenByA, nullptr) << "objects created later in the batch exist at Awake";
    // The values assigned to configured after AddComponent, still inside the batch, must be in
    // place when Awake runs.
    for (Probe* p : scene().FindObjectsOfType<Probe>()) {
        EXPECT_EQ(p->configuredAtAwake, p->configured) << p->Label();
    }
    Frames();
    // Start and update follow the creation order of the components, not of their objects.
    EXPECT_THAT(TakeJournal(), ElementsAre("A1.Start", "B1.Start", "A2.Start", "A1.Update", "B1.Update", "A2.Update"));
}

TEST_F(Lifecycle, NestedBatchesAwakeOnlyWhenTheOutermostEnds)
{
    scene().Batch([&] {
        // The inner batch ends here, but an outer one is still open, so "inner" stays unawoken
        // until both are over.
        scene().Batch([&] { Spawn("inner"); });
        EXPECT_THAT(Journal(), IsEmpty());
        Spawn("outer");
    });
    EXPECT_THAT(TakeJournal(), ElementsAre("inner.Awake", "inner.OnEnable", "outer.Awake", "outer.OnEnable"));
}

TEST_F(Lifecycle, StartStepsRunByExecutionOrderThenCreationOrder)
{
    // Start goes by the lowest order first and breaks ties by creation: b and d at -5, a and e at
    // 0, then c at 10. Updates ignore these numbers and run from a to e.
    const std::pair<const char*, int> components[] = { { "a", 0 }, { "b", -5 }, { "c", 10 }, { "d", -5 }, { "e", 0 } };
    scene().Batch([&] {
        for (auto [label, order] : components) {
            Spawn(label).SetExecutionOrder(order);
        }
    });
    TakeJournal();
    Frames();
    EXPECT_THAT(TakeJournal(),
        ElementsAre("b.Start", "d.Start", "a.Start", "e.Start", "c.Start", "a.Update", "b.Update", "c.Update",
            "d.Update", "e.Update"));
}

TEST_F(Lifecycle, ADisabledComponentIsAwokenButNotStartedUntilEnabled)
{
    Probe* p = nullptr;
    scene().Batch([&] {
        p = &Spawn("a");
        // Disabled inside the batch, so before Awake. Awake still comes, as the object is active,
        // but OnEnable and Start wait for the enabling, however many frames pass.
        p->SetEnabled(false);
    });
    Frames(3);
    EXPECT_THAT(TakeJournal(), ElementsAre("a.Awake"));
    p->SetEnabled(true);
    Frames();
    EXPECT_THAT(TakeJournal(), ElementsAre("a.OnEnable", "a.Start", "a.Update"));
}

TEST_F(Lifecycle, SetActiveOnAParentTogglesItsDescendantsButNotAnInactiveChild)
{
    auto& parent = Spawn("P");
    auto& child = Spawn("C", &parent.transform());
    auto& grandchild = Spawn("G", &child.transform());
    auto& sleeper = Spawn("S", &parent.transform());
    // Switched off by its own flag and not through the parent, so activating the parent later must
    // leave it off.
    sleeper.gameObject().SetActive(false);
    Frames();
    TakeJournal();

    // The change walks from the parent downwards, P, C, G, and journals at once without a frame. S
    // was already off and gets no second OnDisable.
    parent.gameObject().SetActive(false);
    EXPECT_THAT(TakeJournal(), ElementsAre("P.OnDisable", "C.OnDisable", "G.OnDisable"));
    EXPECT_FALSE(grandchild.IsActiveAndEnabled());
    // ActiveSelf is the object's own flag and stays true; it is the inactive ancestor that keeps
    // the component from being active.
    EXPECT_TRUE(grandchild.gameObject().ActiveSelf());
    Frames();
    EXPECT_THAT(TakeJournal(), IsEmpty()) << "no updates below an inactive parent";

    parent.gameObject().SetActive(true);
    EXPECT_THAT(TakeJournal(), ElementsAre("P.OnEnable", "C.OnEnable", "G.OnEnable"));
    EXPECT_FALSE(sleeper.IsActiveAndEnabled());

    // Moving an object under an inactive parent deactivates it; moving it out reactivates it.
    child.transform().SetParent(&sleeper.transform());
    EXPECT_THAT(TakeJournal(), ElementsAre("C.OnDisable", "G.OnDisable"));
    // Without a parent only the child's own flag counts, and that was never cleared.
    child.transform().SetParent(nullptr);
    EXPECT_THAT(TakeJournal(), ElementsAre("C.OnEnable", "G.OnEnable"));
}

TEST_F(Lifecycle, AStepThatSwitchesAnAncestorOffMidWalkStopsTheWalkBelowIt)
{
    auto& parent = Spawn("P");
    auto& first = Spawn("A", &parent.transform());
    auto& second = Spawn("B", &parent.transform());
    Frames();
    // Everything is switched off first, so that the activation below has to walk P, A and B
    // afresh.
    parent.gameObject().SetActive(false);
    TakeJournal();

    // Turns the parent off while the activation walk is still at A. P and A were already enabled
    // and are disabled again; B has not been reached and gets neither OnEnable nor OnDisable.
    first.On(Step::OnEnable, [&](Probe&) { parent.gameObject().SetActive(false); });
    parent.gameObject().SetActive(true);
    EXPECT_THAT(TakeJournal(), ElementsAre("P.OnEnable", "A.OnEnable", "P.OnDisable", "A.OnDisable"));
    EXPECT_FALSE(second.IsActiveAndEnabled());
    EXPECT_FALSE(first.IsActiveAndEnabled());
}

TEST_F(Lifecycle, AnObjectCreatedInactiveIsAwokenWhenFirstActivated)
{
    auto& parent = scene().CreateObject("P");
    parent.SetActive(false);
    // Below an inactive parent not even Awake runs. Activating the parent brings Awake and
    // OnEnable at once, and Start follows in the next frame.
    auto& child = Spawn("C", &parent.transform());
    Frames(2);
    EXPECT_THAT(TakeJournal(), IsEmpty());
    parent.SetActive(true);
    EXPECT_THAT(TakeJournal(), ElementsAre("C.Awake", "C.OnEnable"));
    Frames();
    EXPECT_THAT(TakeJournal(), ElementsAre("C.Start", "C.Update"));
    EXPECT_TRUE(child.IsStarted());
}

TEST_F(Lifecycle, ComponentsAddedDuringAnUpdateStartNextFrame)
{
    auto& spawner = Spawn("a");
    Frames();
    TakeJournal();
    bool spawned = false;
    spawner.On(Step::Update, [&](Probe&) {
        // The action runs in every Update, so the flag keeps it to a single spawn.
        if (!std::exchange(spawned, true)) {
            Spawn("late");
        }
    });
    auto& after = Spawn("b"); // created before the frame, after the spawner
    Frames();
    // "late" awakes at once, in the middle of a's Update, but its Start and first Update belong to
    // the next frame. b was created before this frame and so starts within it.
    EXPECT_THAT(TakeJournal(),
        ElementsAre("b.Awake", "b.OnEnable", "b.Start", "a.Update", "late.Awake", "late.OnEnable", "b.Update"));
    Frames();
    EXPECT_THAT(TakeJournal(), ElementsAre("late.Start", "a.Update", "b.Update", "late.Update"));
    EXPECT_TRUE(after.IsStarted());
}

// Components without an Update of their own are not walked each frame; the ones that have one
// (their own or inherited) keep their creation order through enables, destroys and additions.
class Silent : public engine::Component { };
// Adds nothing to Probe, so whatever it journals comes through inherited steps.
class InheritsProbe : public Probe {
public:
    using Probe::Probe;
};

TEST_F(Lifecycle, OnlyComponentsWithAStepAreUpdatedAndTheyKeepCreationOrder)
{
    auto& a = Spawn("a");
    auto& silent = scene().CreateObject("silent").AddComponent<Silent>();
    auto& b = scene().CreateObject("b").AddComponent<InheritsProbe>("b", true);
    Spawn("c");
    Frames();
    // LateUpdate is a pass of its own after the updates: b.LateUpdate follows c.Update although b
    // was created before c.
    EXPECT_THAT(TakeJournal(),
        ElementsAre("a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable", "a.Start", "b.Start",
            "c.Start", "a.Update", "b.Update", "c.Update", "b.LateUpdate"));
    b.SetEnabled(false);
    Frames();
    b.SetEnabled(true);
    engine::Destroy(a.gameObject());
    scene().Destroy(silent);
    Frames();
    Spawn("d");
    Frames();
    // Three frames read together. In the first b is off; in the second it is back between a and c,
    // not at the end, and a is torn down once the updates are over; in the third d joins last.
    EXPECT_THAT(TakeJournal(),
        ElementsAre("b.OnDisable", "a.Update", "c.Update", "b.OnEnable", "a.Update", "b.Update", "c.Update",
            "b.LateUpdate", "a.OnDisable", "a.OnDestroy", "d.Awake", "d.OnEnable", "d.Start", "b.Update", "c.Update",
            "d.Update", "b.LateUpdate"));
}

TEST_F(Lifecycle, AnExceptionInAStepIsLoggedAndTheFrameGoesOn)
{
    for (Step step : { Step::Awake, Step::OnEnable, Step::Start, Step::Update, Step::OnDisable, Step::OnDestroy }) {
        SCOPED_TRACE(StepName(step));
        errors.clear();
        Probe* good = nullptr;
        scene().Batch([&] {
            // Set inside the batch, before anything awakes, so the throwing action is in place
            // even for Awake and OnEnable.
            Spawn("x").On(step, [](Probe&) { throw std::runtime_error("boom"); });
            good = &Spawn("good");
        });
        Frames(2);
        EXPECT_EQ(good->Count(Step::Update), 2);
        // The objects leave the scene during the next frame and not inside this loop, so the roots
        // can be walked while they are being destroyed.
        for (auto* o : scene().Roots()) {
            engine::Destroy(*o);
        }
        Frames();
        // x is updated in the two frames above and once more in the frame that destroys it, which
        // makes three errors for Update. The other steps throw once.
        ASSERT_EQ(errors.size(), step == Step::Update ? 3u : 1u) << "once per call";
        EXPECT_NE(errors[0].find("boom"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("Probe"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(StepName(step)), std::string::npos) << errors[0];
        EXPECT_EQ(scene().ObjectCount(), 0u);
    }
}

TEST_F(Lifecycle, FramePhasesRunInTheDocumentedOrder)
{
    using engine::FramePhase;
    std::vector<engine::Subscription> hooks;
    // The hooks are added in a different order from the one they run in, so the expected order can
    // only come from their phases.
    for (auto [phase, name] : { std::pair { FramePhase::Render, "Render" }, { FramePhase::Input, "Input" },
             { FramePhase::Simulation, "Simulation" }, { FramePhase::Tweens, "Tweens" } }) {
        hooks.push_back(m_Engine.AddHook(phase, [name = std::string(name)] { Journal().push_back(name); }));
    }
    struct Routed : engine::Component {
        engine::Routine Run()
        {
            co_await engine::NextFrame();
            Journal().push_back("routine");
        }
    };
    auto& doomed = Spawn("a");
    doomed.gameObject().AddComponent<Routed>();
    auto* routed = doomed.gameObject().GetComponent<Routed>();
    // Runs up to NextFrame right here, before the frame, and is resumed in that frame after the
    // updates.
    routed->StartRoutine(routed->Run());
    // Destroyed in its own Update, yet its routine still resumes in this frame, because teardown
    // comes only after Simulation. Render then runs with the object already gone.
    doomed.On(Step::Update, [](Probe& self) { engine::Destroy(self.gameObject()); });
    TakeJournal();
    Frames();
    EXPECT_THAT(TakeJournal(),
        ElementsAre(
            "Input", "a.Start", "a.Update", "routine", "Tweens", "Simulation", "a.OnDisable", "a.OnDestroy", "Render"));
}

} // namespace
