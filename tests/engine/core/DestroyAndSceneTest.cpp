/*
 * Checks when objects, components and scenes go away and in which order their handlers run.
 * Destroy only marks its target; the removal happens in a flush at the end of the frame, or of a
 * later one when a delay is given. Most tests therefore arrange probes, step frames, and compare
 * the journal, references and object counts before and after the flush. The harder cases destroy
 * or add things from inside a handler while that flush is running. The last tests cover references
 * on their own and the memory objects are kept in.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CoreTestSupport.h"

using namespace coretest;
using engine::GameObject;
using engine::Ref;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

class Destruction : public CoreTest { };

// True when every "<label>.OnDisable" comes before that label's "<label>.OnDestroy".
bool DisabledBeforeDestroyed(const Lines& lines, const std::string& label)
{
    // Compares first occurrences only; a label that lacks either line gives false.
    auto disable = std::find(lines.begin(), lines.end(), label + ".OnDisable");
    auto destroy = std::find(lines.begin(), lines.end(), label + ".OnDestroy");
    return disable != lines.end() && destroy != lines.end() && disable < destroy;
}

TEST_F(Destruction, ObjectsLiveUntilTheEndOfTheFrameAndTakeTheirDescendants)
{
    // Probes update in the order they are made. The killer comes first so its victims still have
    // their update ahead of them, and the bystander last so it looks after the destroy call.
    auto& killer = Spawn("k");
    auto& parent = Spawn("P");
    auto& child = Spawn("C", &parent.transform());
    auto& grandchild = Spawn("G", &child.transform());
    auto& bystander = Spawn("B");
    // This frame uses up the Start calls, so the next one shows only updates and the teardown.
    Frames();
    TakeJournal();

    Ref<GameObject> parentRef(parent.gameObject());
    Ref<Probe> grandRef(grandchild);
    bool seenDuringFrame = false;
    killer.On(Step::Update, [&](Probe&) {
        engine::Destroy(parent.gameObject());
        engine::Destroy(child.gameObject()); // twice through a descendant: still once
    });
    bystander.On(Step::Update,
        [&](Probe&) { seenDuringFrame = parentRef && grandRef && parent.gameObject().IsBeingDestroyed(); });
    Frames();
    Lines lines = TakeJournal();
    EXPECT_TRUE(seenDuringFrame);
    // They still update in the frame of Destroy.
    EXPECT_THAT(Lines(lines.begin(), lines.begin() + 5),
        ElementsAre("k.Update", "P.Update", "C.Update", "G.Update", "B.Update"));
    // The order between different objects is left open; the loop below checks only that each one
    // is disabled before it is destroyed.
    EXPECT_THAT(Lines(lines.begin() + 5, lines.end()),
        UnorderedElementsAre("P.OnDisable", "C.OnDisable", "G.OnDisable", "P.OnDestroy", "C.OnDestroy", "G.OnDestroy"));
    for (const char* label : { "P", "C", "G" }) {
        EXPECT_TRUE(DisabledBeforeDestroyed(lines, label)) << label;
    }
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(grandRef);
    // The killer and the bystander are left.
    EXPECT_EQ(scene().ObjectCount(), 2u);
    EXPECT_EQ(scene().Find("C"), nullptr);
}

TEST_F(Destruction, DestroyingAChildUnlinksItFromItsParent)
{
    auto& parent = Spawn("P");
    auto& child = Spawn("C", &parent.transform());
    Spawn("D", &parent.transform());
    engine::Destroy(child.gameObject());
    EXPECT_EQ(parent.transform().ChildCount(), 2u) << "still there until the end of the frame";
    Frames();
    ASSERT_EQ(parent.transform().ChildCount(), 1u);
    EXPECT_EQ(parent.transform().GetChild(0)->gameObject().Name(), "D");
    // Losing a child must not switch the parent off.
    EXPECT_TRUE(parent.IsActiveAndEnabled());
}

TEST_F(Destruction, TimedDestructionCountsGameTime)
{
    struct Case {
        float timeScale;
        double delay;
        int framesAlive; // frames during which the object is still there
    };
    // The object goes in the frame in which the game time reaches the delay: 0.5 s is 30 frames,
    // so it is there for 29. Half speed doubles that to 60, and at double speed 0.1 s takes 3
    // frames. A delay of one frame ends in the very next step.
    const Case cases[] = { { 1.0f, 0.5, 29 }, { 0.5f, 0.5, 59 }, { 1.0f, 1.0 / 60.0, 0 }, { 2.0f, 0.1, 2 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " delay " << c.delay);
        engine::Time::SetTimeScale(c.timeScale);
        auto& o = scene().CreateObject("timed");
        Ref<GameObject> ref(o);
        engine::Destroy(o, c.delay);
        Frames(c.framesAlive);
        EXPECT_TRUE(ref);
        Frames();
        EXPECT_FALSE(ref);
    }
}

TEST_F(Destruction, TimedDestructionHaltsAtTimeScaleZero)
{
    auto& o = scene().CreateObject("timed");
    Ref<GameObject> ref(o);
    engine::Destroy(o, 0.1);
    // Three frames use 0.05 s of the 0.1 s. The 600 frames at scale zero add nothing, and the last
    // three use up the rest.
    Frames(3);
    engine::Time::SetTimeScale(0.0f);
    Frames(600);
    EXPECT_TRUE(ref);
    engine::Time::SetTimeScale(1.0f);
    Frames(3);
    EXPECT_FALSE(ref);
}

// What an OnDestroy handler destroys in turn.
struct Chain {
    const char* name;
    // self and sibling sit on the object being destroyed, and other on an object of its own.
    std::function<void(Probe& self, Probe& sibling, Probe& other)> onDestroy;
    bool otherGone; // the other probe, at the end of the frame of the first destroy
    bool otherGoneLater;
    std::size_t objectsLeft;
};

class DestroyInsideOnDestroy : public Destruction, public ::testing::WithParamInterface<Chain> { };

// Runs one destroy call from inside self's OnDestroy. Immediate requests have to be settled within
// the running flush, and requests for things already going must not call a handler twice.
TEST_P(DestroyInsideOnDestroy, FinishesInTheSameFrameAndCallsEachHandlerOnce)
{
    auto& self = Spawn("self");
    auto& sibling = self.gameObject().AddComponent<Probe>("sibling");
    auto& other = Spawn("other");
    Ref<Probe> otherRef(other);
    Frames();
    self.On(Step::OnDestroy, [&](Probe& me) { GetParam().onDestroy(me, sibling, other); });
    engine::Destroy(self.gameObject());
    Frames();
    // Looks right after the frame of the first destroy, so a target that is gone here was taken by
    // the same flush.
    EXPECT_EQ(otherRef.Get() == nullptr, GetParam().otherGone);
    // The timed case waits 0.05 s, which is 3 frames, so four are enough for it.
    Frames(4); // a stale pending entry would be touched here; the timed case ends here
    EXPECT_EQ(otherRef.Get() == nullptr, GetParam().otherGoneLater);
    Lines lines = TakeJournal();
    for (const char* label : { "self", "sibling" }) {
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(label) + ".OnDestroy"), 1) << label;
    }
    EXPECT_EQ(scene().ObjectCount(), GetParam().objectsLeft);
    EXPECT_THAT(errors, IsEmpty());
}

// The first three aim at what is already going, so only other's object is left. Destroying other's
// probe alone keeps its object, hence 1, while destroying that object leaves 0.
INSTANTIATE_TEST_SUITE_P(Chains, DestroyInsideOnDestroy,
    ::testing::Values(Chain { "OwnObjectAgain", [](Probe& me, Probe&, Probe&) { engine::Destroy(me.gameObject()); },
                          false, false, 1 },
        Chain { "ItselfAsComponent", [](Probe& me, Probe&, Probe&) { engine::ActiveScene().Destroy(me); }, false, false,
            1 },
        Chain { "ASiblingComponent", [](Probe&, Probe& sib, Probe&) { engine::ActiveScene().Destroy(sib); }, false,
            false, 1 },
        Chain {
            "AnotherObject", [](Probe&, Probe&, Probe& other) { engine::Destroy(other.gameObject()); }, true, true, 0 },
        Chain { "AComponentElsewhere", [](Probe&, Probe&, Probe& other) { engine::ActiveScene().Destroy(other); }, true,
            true, 1 },
        Chain { "AnotherObjectLater", [](Probe&, Probe&, Probe& other) { engine::Destroy(other.gameObject(), 0.05); },
            false, true, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Destruction, AChildDestroyedAloneMayDestroyItsParentFromOnDestroy)
{
    auto& parent = Spawn("P");
    auto& child = Spawn("C", &parent.transform());
    Spawn("D", &parent.transform());
    Ref<Probe> parentRef(parent);
    // The child is already being removed when it asks for its parent, so the flush has to take the
    // parent and the remaining child D too, without returning to C.
    child.On(Step::OnDestroy, [&](Probe&) { engine::Destroy(parent.gameObject()); });
    engine::Destroy(child.gameObject());
    Frames();
    EXPECT_FALSE(parentRef);
    EXPECT_EQ(scene().ObjectCount(), 0u);
    Lines lines = TakeJournal();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "P.OnDestroy"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "D.OnDestroy"), 1);
}

TEST_F(Destruction, ADestroyedComponentLeavesItsObject)
{
    auto& a = Spawn("a");
    auto& b = a.gameObject().AddComponent<Probe>("b");
    Ref<Probe> bRef(b);
    Frames();
    TakeJournal();
    scene().Destroy(b);
    // The repeated call must add nothing: b's handlers appear once in the journal below.
    scene().Destroy(b);
    // Until the flush the component still counts as part of its object.
    EXPECT_EQ(a.gameObject().GetComponents<Probe>().size(), 2u);
    Frames();
    EXPECT_THAT(TakeJournal(), ElementsAre("a.Update", "b.Update", "b.OnDisable", "b.OnDestroy"));
    EXPECT_FALSE(bRef);
    EXPECT_EQ(a.gameObject().GetComponents<Probe>().size(), 1u);
    // Checks the object's full component list as well as the lookup by type.
    EXPECT_EQ(a.gameObject().Components().size(), 1u);
    Frames();
    EXPECT_THAT(TakeJournal(), ElementsAre("a.Update"));
}

TEST_F(Destruction, AComponentAddedAndDestroyedInOneUpdateNeverStarts)
{
    auto& a = Spawn("a");
    auto& host = scene().CreateObject("host");
    Frames();
    bool done = false;
    a.On(Step::Update, [&](Probe&) {
        // exchange returns the old value, so the body runs in the first update only.
        if (!std::exchange(done, true)) {
            scene().Destroy(host.AddComponent<Probe>("q")); // its start is queued for the next frame
        }
    });
    TakeJournal();
    Frames(3);
    // Awake and OnEnable run inside AddComponent, during a's update. The flush of that same frame
    // then takes q away, so its queued start must be dropped and neither Start nor Update may show
    // up later.
    EXPECT_THAT(TakeJournal(),
        ElementsAre("a.Update", "q.Awake", "q.OnEnable", "q.OnDisable", "q.OnDestroy", "a.Update", "a.Update"));
}

// A destroy handler that adds a component: where, from which step, and what the frame shows.
struct AddInHandler {
    const char* name;
    Step step; // OnDisable or OnDestroy of the probe "self"
    bool destroyObject; // self's object is destroyed (else only the probe)
    bool toOther; // the new component goes on "other", else on self's object
    bool thenDestroyIt; // the handler destroys the new component at once
    // An empty list also tells the test that the new component is not expected to survive.
    Lines frame; // the journal of the frame of the destroy, after self's handlers
    std::size_t objectsLeft;
};

class AddInsideDestroyFlush : public Destruction, public ::testing::WithParamInterface<AddInHandler> { };

// The handler runs while the flush walks the object's components: the new component is queued
// (a vector that grew under the walk was read after it had been freed).
TEST_P(AddInsideDestroyFlush, JoinsWhenTheHandlerIsDoneOrGoesWithItsObject)
{
    const AddInHandler& p = GetParam();
    auto& self = Spawn("self");
    auto& other = Spawn("other");
    Frames();
    engine::Ref<Probe> added;
    self.On(p.step, [&](Probe& me) {
        GameObject& target = p.toOther ? other.gameObject() : me.gameObject();
        Probe& fresh = target.AddComponent<Probe>("new");
        // The one probe found is the target's old one, since self is still listed on its object
        // while its handler runs.
        EXPECT_EQ(target.GetComponents<Probe>().size(), 1u); // not on its object yet
        // The reference shows afterwards whether the new component stayed.
        added = engine::Ref<Probe>(fresh);
        if (p.thenDestroyIt) {
            scene().Destroy(fresh);
        }
    });
    if (p.destroyObject) {
        engine::Destroy(self.gameObject());
    } else {
        scene().Destroy(self);
    }
    TakeJournal();
    Frames();
    Lines lines = TakeJournal();
    // Drops everything up to self's last line, leaving only what happened after its handlers were
    // done.
    lines.erase(lines.begin(), std::find(lines.begin(), lines.end(), "self.OnDestroy") + 1);
    std::erase(lines, "other.Update");
    EXPECT_EQ(lines, p.frame);
    EXPECT_EQ(scene().ObjectCount(), p.objectsLeft);
    const bool joined = !p.frame.empty();
    EXPECT_EQ(static_cast<bool>(added), joined);
    Frames();
    if (joined) {
        // A component that joined during the flush starts in the next frame, and only once.
        EXPECT_EQ(added->Count(Step::Start), 1);
        // On other it sits beside the old probe, which makes two; on self's object the old probe
        // has gone, which leaves one.
        EXPECT_EQ(added->gameObject().GetComponents<Probe>().size(), p.toOther ? 2u : 1u);
    }
    EXPECT_THAT(errors, IsEmpty());
}

// A component added to a dying object goes without waking, from either handler, and so does one
// destroyed at once. Otherwise it wakes after the handler is done. Two objects are left only where
// self's probe alone was destroyed.
INSTANTIATE_TEST_SUITE_P(Handlers, AddInsideDestroyFlush,
    ::testing::Values(AddInHandler { "OnDestroyToItsDyingObject", Step::OnDestroy, true, false, false, {}, 1 },
        AddInHandler { "OnDisableToItsDyingObject", Step::OnDisable, true, false, false, {}, 1 },
        AddInHandler {
            "OnDestroyToAnotherObject", Step::OnDestroy, true, true, false, { "new.Awake", "new.OnEnable" }, 1 },
        AddInHandler { "OnDestroyToAnotherObjectThenDestroyed", Step::OnDestroy, true, true, true, {}, 1 },
        AddInHandler { "ComponentOnDestroyToItsLivingObject", Step::OnDestroy, false, false, false,
            { "new.Awake", "new.OnEnable" }, 2 }),
    [](const auto& info) { return std::string(info.param.name); });

// Registers two scenes that each build one probe, and writes scene events into the same journal as
// the probes, so one list shows the order of both.
class Scenes : public CoreTest {
protected:
    Scenes()
    {
        m_Subs.push_back(m_Engine.Scenes().OnSceneUnloaded.Subscribe(
            [](const std::string& name) { Journal().push_back("unloaded " + name); }));
        m_Subs.push_back(m_Engine.Scenes().OnSceneLoaded.Subscribe(
            [](const std::string& name) { Journal().push_back("loaded " + name); }));
        for (const char* name : { "Game", "Menu" }) {
            // The builder runs long after this loop, so it keeps its own copy of the name.
            m_Engine.Scenes().Register(name, [this, name = std::string(name)](engine::Scene&) {
                Journal().push_back("build " + name);
                Spawn(name);
            });
        }
    }
    std::vector<engine::Subscription> m_Subs;
};

TEST_F(Scenes, LoadUnloadsTheOldSceneThenBuildsThenAnnounces)
{
    m_Engine.Scenes().LoadSceneNow("Game");
    // No scene was loaded before, so nothing is unloaded first. LoadSceneNow does all of this
    // inside the call, with no frame stepped.
    EXPECT_THAT(TakeJournal(), ElementsAre("build Game", "Game.Awake", "Game.OnEnable", "loaded Game"));
    EXPECT_EQ(m_Engine.Scenes().ActiveSceneName(), "Game");
    Frames();
    TakeJournal();
    m_Engine.Scenes().LoadSceneNow("Menu");
    // The old objects are fully gone before the unload is announced, and the new build starts only
    // after that.
    EXPECT_THAT(TakeJournal(),
        ElementsAre("Game.OnDisable", "Game.OnDestroy", "unloaded Game", "build Menu", "Menu.Awake", "Menu.OnEnable",
            "loaded Menu"));
    EXPECT_EQ(scene().ObjectCount(), 1u);
}

TEST_F(Scenes, LoadSceneWaitsForTheEndOfTheFrameAndTheLastRequestWins)
{
    m_Engine.Scenes().LoadSceneNow("Game");
    auto& late = Spawn("late");
    Frames();
    TakeJournal();
    // Game's probe was made before late, so it updates first and the frame still has an update to
    // come after the requests.
    scene().Find("Game")->GetComponent<Probe>()->On(Step::Update, [](Probe&) {
        engine::Engine::Get().Scenes().LoadScene("Game");
        engine::Engine::Get().Scenes().LoadScene("Menu");
    });
    Frames();
    Lines lines = TakeJournal();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "late.Update") << "the frame goes on after the request";
    // The scene is taken down in two passes: all its objects are disabled before the first is
    // destroyed. The replaced request for Game leaves no trace.
    EXPECT_THAT(Lines(lines.begin() + 2, lines.end()),
        ElementsAre("Game.OnDisable", "late.OnDisable", "Game.OnDestroy", "late.OnDestroy", "unloaded Game",
            "build Menu", "Menu.Awake", "Menu.OnEnable", "loaded Menu"));
    (void)late;
    EXPECT_FALSE(m_Engine.Scenes().HasPendingLoad());
}

TEST_F(Scenes, PersistentObjectsSurviveAndOtherReferencesGoEmpty)
{
    m_Engine.Scenes().LoadSceneNow("Game");
    auto& keeper = Spawn("keeper");
    auto& keptChild = Spawn("keptChild", &keeper.transform());
    // Marking through the child covers the keeper above it, as the check after the frame shows.
    keptChild.gameObject().DontDestroyOnLoad(); // marks the root
    auto& loose = Spawn("loose");
    Ref<Probe> keeperRef(keeper), childRef(keptChild), looseRef(loose);
    Ref<GameObject> gameRef(scene().Find("Game"));
    engine::Destroy(loose.gameObject(), 5.0); // a timed destroy does not outlive the scene either
    Frames();
    ASSERT_TRUE(keeper.gameObject().IsPersistent());

    m_Engine.Scenes().LoadScene("Game");
    // Reloading the scene by its own name still replaces its objects; only the persistent tree
    // stays.
    Frames();
    EXPECT_TRUE(keeperRef);
    EXPECT_TRUE(childRef);
    EXPECT_FALSE(looseRef);
    EXPECT_FALSE(gameRef);
    ASSERT_NE(scene().Find("Game"), nullptr);
    EXPECT_NE(Ref<GameObject>(scene().Find("Game")), gameRef) << "a fresh object, not the old one";
    // A persistent object is passed over entirely, not switched off and on again.
    EXPECT_EQ(keeper.Count(Step::OnDisable), 0);
    EXPECT_EQ(keeper.transform().ChildCount(), 1u);
    // The loose object's 5 s would end after 300 frames. Going past that shows that its entry went
    // with the scene and does no harm.
    Frames(400);
    EXPECT_TRUE(keeperRef);
}

TEST_F(Scenes, AnUnknownSceneIsAnErrorAndTheCurrentSceneStays)
{
    m_Engine.Scenes().LoadSceneNow("Game");
    m_Engine.Scenes().LoadScene("Nowhere");
    // The request is handled at the end of this frame, and the name has to be found before
    // anything of Game is taken down.
    Frames();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Nowhere"), std::string::npos);
    EXPECT_EQ(m_Engine.Scenes().ActiveSceneName(), "Game");
    EXPECT_NE(scene().Find("Game"), nullptr);
}

TEST_F(Scenes, AFailingBuildIsLoggedAndStillAnnounced)
{
    m_Engine.Scenes().Register("Broken", [this](engine::Scene&) {
        // The probe made before the throw stays and wakes, so a failed build leaves a partial
        // scene, not an empty one.
        Spawn("half");
        throw std::runtime_error("missing level file");
    });
    m_Engine.Scenes().LoadSceneNow("Broken");
    EXPECT_THAT(TakeJournal(), ElementsAre("half.Awake", "half.OnEnable", "loaded Broken"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("missing level file"), std::string::npos);
    // The exception must not leave the batch open, or objects made later would wait to wake.
    EXPECT_FALSE(scene().InBatch());
}

TEST(References, ReadEmptyWhenUnsetAndCompareByTarget)
{
    engine::Engine e;
    auto& o = e.GetScene().CreateObject("o");
    auto& p = o.AddComponent<Probe>("p");
    Ref<Probe> a(p), b(&p), none;
    // A reference to the base type keeps the same target and can be cast back.
    Ref<engine::Component> base(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(base.Get(), &p);
    EXPECT_TRUE(base.DynamicCast<Probe>());
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.IsSet());
    EXPECT_EQ(none, nullptr);
    // Destroying the object also empties the references to its component.
    e.GetScene().Destroy(o);
    e.Step(1.0 / 60.0);
    EXPECT_FALSE(a);
    EXPECT_FALSE(base);
    EXPECT_TRUE(a.IsSet()) << "was set, now reads empty";
    // An emptied reference gives a null pointer, not the old address.
    EXPECT_EQ(a.operator->(), nullptr);
    EXPECT_FALSE(base.DynamicCast<Probe>());
}

// Objects share blocks of memory in the order they are made: many of them, of every size (one
// larger than a block's share among them), made and destroyed in turns across several blocks,
// keep what they hold and their alignment, and the memory of those gone is used again.
TEST(ObjectBlocks, ObjectsMadeAndDestroyedInTurnsKeepTheirContents)
{
    // At 64 KiB this is far larger than the other components, so objects of very different sizes
    // are made in between one another.
    struct Large : engine::Component {
        unsigned char bytes[64 * 1024] = {};
    };
    engine::Engine e;
    engine::Scene& scene = e.GetScene();
    std::vector<Ref<GameObject>> kept;
    for (int round = 0; round < 3; ++round) {
        std::vector<Ref<GameObject>> dropped;
        for (int i = 0; i < 3000; ++i) {
            GameObject& o = scene.CreateObject("object " + std::to_string(round) + "." + std::to_string(i));
            auto& p = o.AddComponent<Probe>(o.Name());
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&o) % alignof(std::max_align_t), 0u);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&p) % alignof(std::max_align_t), 0u);
            if (i % 1000 == 0) {
                // Writing the last byte reveals a neighbour placed too close. Multiples of 1000
                // are even, so each large component is on a kept object.
                o.AddComponent<Large>().bytes[sizeof(Large::bytes) - 1] = 7;
            }
            (i % 2 == 0 ? kept : dropped).emplace_back(o);
        }
        for (const auto& o : dropped) {
            scene.Destroy(*o);
        }
        // The flush frees every second object, leaving gaps between kept ones before the next
        // round makes more.
        e.Step(1.0 / 60.0);
        for (const auto& o : dropped) {
            EXPECT_FALSE(o);
        }
    }
    // Each of the 3 rounds keeps 1500 of its 3000 objects.
    ASSERT_EQ(kept.size(), 4500u);
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const GameObject* o = kept[k].Get();
        ASSERT_NE(o, nullptr);
        // Kept objects are in the order they were made, so the position gives back the name: k =
        // 1501 is round 1, i = 2, or "object 1.2".
        const int round = static_cast<int>(k / 1500);
        const int i = static_cast<int>(k % 1500) * 2;
        EXPECT_EQ(o->Name(), "object " + std::to_string(round) + "." + std::to_string(i));
        // The label was copied from the name, so a difference means one of the two was
        // overwritten.
        EXPECT_EQ(o->GetComponent<Probe>()->Label(), o->Name());
        if (i % 1000 == 0) {
            EXPECT_EQ(o->GetComponent<Large>()->bytes[sizeof(Large::bytes) - 1], 7);
        }
    }
}

} // namespace
