/*
 * Exercises the registry that collects manager components from listed child objects, initialises
 * them in list order and hands them out by type. Each test builds small scenes through
 * MakeRegistry, lets the registry wake up, then reads g_InitOrder to see which managers were
 * initialised and in what order. Building happens inside a batch or a scene function, because the
 * manager list is set only after the registry component has been added. The fixture gathers error
 * messages in a vector, so a rejected configuration can be checked by its text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/CoreSystems.h"

namespace {

// Shared by the tests of this file, so it has to be cleared before each scenario. Entries read
// "A:First.0": the letter of the manager type, then the name of its object.
std::vector<std::string> g_InitOrder;

struct ManagerA : engine::Component, ICoreSystemManager {
    void Init() override { g_InitOrder.push_back("A:" + gameObject().Name()); }
};
struct ManagerB : engine::Component, ICoreSystemManager {
    void Init() override { g_InitOrder.push_back("B:" + gameObject().Name()); }
};
// Inherits Init, so it also logs with "A:". It exists to tell lookups by exact type from lookups
// that accept a base type.
struct DerivedA : ManagerA { };

class CoreSystemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_InitOrder.clear();
        engine::Log::SetPrinting(false);
        // Only errors are kept; warnings and infos pass by unnoticed.
        m_LogSub = engine::Log::OnMessage().Subscribe([this](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) {
                errors.push_back(text);
            }
        });
    }
    void TearDown() override { engine::Log::SetPrinting(true); }

    // A registry object with one child per (name, kind); kind 'A', 'B', 'D' (DerivedA) or '-'.
    CoreSystems& MakeRegistry(engine::Scene& scene, const std::string& name, const std::string& kinds,
        std::vector<engine::Ref<engine::GameObject>>* children = nullptr)
    {
        engine::GameObject& root = scene.CreateObject(name);
        auto& registry = root.AddComponent<CoreSystems>();
        // Refs are collected in child order, so the position in kinds is also the index in the
        // registry's list. "AB" under the name "Second" gives "Second.0" with a ManagerA and
        // "Second.1" with a ManagerB.
        std::vector<engine::Ref<engine::GameObject>> list;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            engine::GameObject& child = scene.CreateObject(name + "." + std::to_string(i), &root.transform());
            if (kinds[i] == 'A')
                child.AddComponent<ManagerA>();
            if (kinds[i] == 'B')
                child.AddComponent<ManagerB>();
            if (kinds[i] == 'D')
                child.AddComponent<DerivedA>();
            list.emplace_back(child);
        }
        if (children) {
            *children = list;
        }
        // By now the registry component already exists. If it woke up on being added it would see
        // no list, which is why callers wrap this method in Scene::Batch or call it from a scene
        // function.
        registry.SetManagerTransforms(list);
        return registry;
    }

    engine::Engine eng;
    std::vector<std::string> errors;
    // Declared after errors and therefore destroyed before it, so the callback cannot outlive the
    // vector it writes to.
    engine::Subscription m_LogSub;
};

TEST_F(CoreSystemsTest, FirstRegistryOfASceneSurvivesAndTheSecondGoesWithItsManagers)
{
    engine::Scene& scene = eng.GetScene();
    CoreSystems* first = nullptr;
    engine::Ref<CoreSystems> second;
    engine::Ref<ManagerA> secondsManager;
    // Both registries are built in one batch, so neither has woken up before the other exists. The
    // one built first must win.
    scene.Batch([&] {
        first = &MakeRegistry(scene, "First", "A");
        second = &MakeRegistry(scene, "Second", "AB");
    });
    // The losing registry's child can still be found straight after the batch. The step that
    // follows is what lets the destruction finish and empties both refs.
    secondsManager = scene.Find("Second.0")->GetComponent<ManagerA>();
    eng.Step(1.0 / 60.0);

    EXPECT_EQ(&CoreSystems::Instance(), first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(secondsManager);
    // The second registry lists an A and a B, yet neither may appear here: it has to give up
    // before initialising its managers.
    EXPECT_EQ(g_InitOrder, std::vector<std::string> { "A:First.0" });
    EXPECT_NE(first->GetManager<ManagerA>(), nullptr);
    EXPECT_EQ(first->GetManager<ManagerB>(), nullptr);
}

TEST_F(CoreSystemsTest, InstanceWithoutARegistryCreatesAnEmptyOneNamedCoreSystems)
{
    CoreSystems& registry = CoreSystems::Instance();
    EXPECT_EQ(registry.gameObject().Name(), "CoreSystems");
    EXPECT_TRUE(registry.IsSDKInitialized());
    EXPECT_TRUE(registry.OrderedManagers().empty());
    EXPECT_EQ(registry.GetManager<ManagerA>(), nullptr);
    // A repeated call must return the registry made by the first one, which the count of one below
    // confirms.
    EXPECT_EQ(&CoreSystems::Instance(), &registry);
    EXPECT_EQ(eng.GetScene().FindObjectsOfType<CoreSystems>().size(), 1u);
}

TEST_F(CoreSystemsTest, InstanceDuringASceneBuildFindsTheSceneRegistryInsteadOfCreatingOne)
{
    engine::Scene& scene = eng.GetScene();
    CoreSystems* built = nullptr;
    CoreSystems* found = nullptr;
    scene.Batch([&] {
        built = &MakeRegistry(scene, "Registry", "A");
        // Asking in the middle of the build must search the scene. Creating a registry on demand
        // here would leave a rival object named "CoreSystems" beside the real one.
        found = &CoreSystems::Instance(); // the registry has not woken up yet
    });
    EXPECT_EQ(found, built);
    EXPECT_EQ(scene.Find("CoreSystems"), nullptr);
    EXPECT_TRUE(built->IsSDKInitialized());
    EXPECT_EQ(g_InitOrder, std::vector<std::string> { "A:Registry.0" });
}

TEST_F(CoreSystemsTest, RefreshSkipsInactiveChildrenButSetupRegistersListedInactiveManagers)
{
    engine::Scene& scene = eng.GetScene();
    engine::GameObject& root = scene.CreateObject("Registry");
    root.SetActive(false); // authoring: the registry has not woken up yet
    auto& registry = root.AddComponent<CoreSystems>();
    // The active flag is set last, after the manager component was added, and applies to the
    // child's own flag only. The root stays inactive throughout.
    auto child = [&](const std::string& name, char kind, bool active) -> engine::GameObject& {
        engine::GameObject& o = scene.CreateObject(name, &root.transform());
        if (kind == 'A')
            o.AddComponent<ManagerA>();
        if (kind == 'B')
            o.AddComponent<ManagerB>();
        o.SetActive(active);
        return o;
    };
    engine::GameObject& active = child("ActiveA", 'A', true);
    engine::GameObject& inactive = child("InactiveB", 'B', false);
    child("Plain", '-', true);
    // A grandchild of the registry: it must stay out of the refreshed list, which takes direct
    // children, but the edit-mode lookup below has to reach it.
    engine::GameObject& nested = scene.CreateObject("NestedA", &active.transform());
    nested.AddComponent<DerivedA>();

    registry.RefreshManagersList();
    // Of the three direct children one is left: InactiveB is switched off and Plain has no
    // manager.
    ASSERT_EQ(registry.ManagerTransforms().size(), 1u); // parent inactive, own flag counts
    EXPECT_EQ(registry.ManagerTransforms()[0].Get(), &active);

    // The order is deliberately the reverse of the hierarchy, so the init order below can only
    // come from the list.
    registry.SetManagerTransforms(
        { engine::Ref<engine::GameObject>(inactive), engine::Ref<engine::GameObject>(active) });
    // Activation wakes the registry within this call; no frame is stepped before the results are
    // read.
    root.SetActive(true);
    EXPECT_EQ(g_InitOrder, (std::vector<std::string> { "B:InactiveB", "A:ActiveA" }));
    EXPECT_EQ(registry.GetManager<ManagerB>(), inactive.GetComponent<ManagerB>());
    // Edit-mode lookup walks active objects only, depth first, and accepts derived types.
    EXPECT_EQ(registry.GetManagerEditMode<ManagerB>(), nullptr);
    // ActiveA is visited before its child NestedA, so the base type yields the parent's component
    // although the DerivedA below would match as well.
    EXPECT_EQ(registry.GetManagerEditMode<ManagerA>(), active.GetComponent<ManagerA>());
    EXPECT_EQ(registry.GetManagerEditMode<DerivedA>(), nested.GetComponent<DerivedA>());
}

TEST_F(CoreSystemsTest, GetManagerMatchesTheExactConcreteTypeOnly)
{
    // The explicit return type matters: without it the lambda would return a CoreSystems by value
    // rather than a reference to the one in the scene.
    CoreSystems& registry
        = eng.GetScene().Batch([&]() -> CoreSystems& { return MakeRegistry(eng.GetScene(), "Registry", "D"); });
    EXPECT_NE(registry.GetManager<DerivedA>(), nullptr);
    EXPECT_EQ(registry.GetManager<ManagerA>(), nullptr);
    EXPECT_EQ(registry.GetManager<ICoreSystemManager>(), nullptr);
    EXPECT_EQ(registry.GetManager<engine::Component>(), nullptr);
}

TEST_F(CoreSystemsTest, BadConfigurationIsReportedAndNoManagerIsInitialised)
{
    struct Case {
        const char* kinds;
        bool destroyFirst;
        const char* expected;
    };
    // Each row must give exactly one error. In "ABA" the entry at index 2 repeats the type at
    // index 0. With destroyFirst the list becomes gone, Registry.0, Registry.1, so the empty ref
    // is entry 0.
    const Case cases[] = {
        { "A-", false, "'Registry.1' carries no ICoreSystemManager" },
        { "ABA", false, "'Registry.2' carries a second ManagerA" },
        { "AB", true, "entry 0 is not set" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kinds);
        // A new engine for each row, so no registry from the previous row is around to count as
        // the first one.
        engine::Engine local;
        g_InitOrder.clear();
        errors.clear();
        engine::Scene& scene = local.GetScene();
        // A listed object that is gone by the time the registry wakes up.
        engine::GameObject& gone = scene.CreateObject("Gone");
        engine::Ref<engine::GameObject> goneRef(gone);
        scene.Destroy(gone);
        scene.FlushDestroyed();
        scene.Batch([&] {
            CoreSystems& registry = MakeRegistry(scene, "Registry", c.kinds);
            if (c.destroyFirst) {
                // Works on a copy of the list and sets it back as a whole, still inside the batch
                // and so before the registry reads it.
                auto list = registry.ManagerTransforms();
                list.insert(list.begin(), goneRef);
                registry.SetManagerTransforms(list);
            }
        });
        // Setup is all or nothing: in "ABA" the first two entries are valid, but they must not be
        // initialised either.
        EXPECT_TRUE(g_InitOrder.empty());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    }
}

TEST_F(CoreSystemsTest, AfterAReloadManagersComeFromTheNewSceneOnly)
{
    eng.Scenes().Register("Game", [this](engine::Scene& scene) { MakeRegistry(scene, "Registry", "AB"); });
    eng.Scenes().LoadSceneNow("Game");
    engine::Ref<ManagerA> old = CoreSystems::Instance().GetManager<ManagerA>();
    ASSERT_TRUE(old);
    // Kept as a number because the manager is gone after the reload. Ids are compared rather than
    // addresses, since a new object may be given the old one's memory.
    const std::uint64_t oldId = old->InstanceId();

    // Unlike LoadSceneNow this only queues the load; the next step carries it out.
    eng.Scenes().LoadScene("Game");
    eng.Step(1.0 / 60.0);

    EXPECT_FALSE(old);
    ManagerA* current = CoreSystems::Instance().GetManager<ManagerA>();
    ASSERT_NE(current, nullptr);
    EXPECT_NE(current->InstanceId(), oldId);
    EXPECT_EQ(current, eng.GetScene().FindObjectOfType<ManagerA>());
    // Two entries per load: the managers of the new scene are initialised afresh, in the same
    // order.
    EXPECT_EQ(
        g_InitOrder, (std::vector<std::string> { "A:Registry.0", "B:Registry.1", "A:Registry.0", "B:Registry.1" }));
}

} // namespace
