/*
 * Checks that ParticleManager turns a key into a copy of a particle template in the scene, tints
 * it on request and removes it once its particles are over. Templates are parsed from JSON text
 * and handed to a ParticleWorld, which fills the manager's list and then initialises it. The tests
 * then call Play and look at the outcome through the scene's objects, the captured warnings and
 * the trace events.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PresentationWorld.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleTemplate.h"
#include "game/presentation/ParticleManager.h"

namespace {

// Uses EXPECT because GoogleTest's ASSERT macros can only return from void functions. A text that
// does not parse therefore fails the test but still gives the caller a null pointer, which the
// manager skips as an entry without a template.
std::shared_ptr<const engine::ParticleTemplate> Parse(const std::string& json)
{
    auto t = engine::ParticleTemplate::Parse(json, "test");
    EXPECT_TRUE(t) << json;
    return t;
}

// A root lasting 1 s with lifetimes 0.5 … 2 s, and a child lasting 0.5 s with lifetime 3 s.
const char* SPARKS = R"({"name": "Sparks",
    "system": {"main": {"duration": 1, "startLifetime": [0.5, 2]}},
    "children": [{"name": "Smoke", "system": {"main": {"duration": 0.5, "startLifetime": 3}}}]})";

class ParticleWorld : public Captured {
public:
    explicit ParticleWorld(std::vector<ParticleManager::ParticleEntry> entries)
    {
        // The base class has already built the engine and started the capture here. The entries
        // must be in place before Init, so that it runs on the full list.
        manager = &eng.GetScene().CreateObject("ParticleManager").AddComponent<ParticleManager>();
        manager->particleTemplates = std::move(entries);
        manager->Init();
    }
    ParticleManager* manager = nullptr;
};

TEST(ParticleManager, ACopyLivesUntilItsLongestLivingParticlesHaveDied)
{
    ParticleWorld w({ { "Sparks", Parse(SPARKS) } });
    w.manager->Play("Sparks", glm::vec3(1.0f, 2.0f, 3.0f));
    engine::GameObject* copy = w.eng.GetScene().Find("Sparks");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->transform().Parent(), nullptr);
    EXPECT_EQ(copy->transform().Position(), glm::vec3(1.0f, 2.0f, 3.0f));
    // For each system the time is duration plus longest start lifetime, and the largest sum wins
    // with 0.1 s added. The root gives 1 + 2 = 3, the child 0.5 + 3 = 3.5, so the copy lives 3.6
    // s.
    EXPECT_NEAR(ParticleManager::GetLongestLifetime(*copy), 3.6f, 1e-5f);
    // At 60 frames a second this is 213 frames, or 3.55 s, just short of 3.6. The next call adds 6
    // frames and reaches 3.65 s, just past it.
    w.Advance(3.55);
    EXPECT_NE(w.eng.GetScene().Find("Sparks"), nullptr);
    w.Advance(0.1);
    EXPECT_EQ(w.eng.GetScene().Find("Sparks"), nullptr);

    // Without any particle system only the added 0.1 s is left.
    engine::GameObject& empty = w.eng.GetScene().CreateObject("NoSystems");
    EXPECT_FLOAT_EQ(ParticleManager::GetLongestLifetime(empty), 0.1f);
}

TEST(ParticleManager, TintsReplaceTheStartColourAndKeepOrTakeTheAlpha)
{
    struct Case {
        const char* startColor;
        bool preserveAlpha;
        float alpha;
    };
    // With preserveAlpha the alpha comes from the old start colour: the 0.8 key of a gradient, the
    // maximum colour or gradient of a two-part mode, or the plain colour's own. Without it the
    // tint's 0.5 is used.
    const Case cases[] = {
        { R"({"mode": "Gradient", "gradient": {"colorKeys": [{"time": 0, "color": [0, 1, 0]}],
            "alphaKeys": [{"time": 0, "alpha": 0.2}, {"time": 1, "alpha": 0.8}]}})",
            true, 0.8f },
        { R"({"mode": "Gradient", "gradient": {"colorKeys": [{"time": 0, "color": [0, 1, 0]}],
            "alphaKeys": [{"time": 0, "alpha": 0.2}, {"time": 1, "alpha": 0.8}]}})",
            false, 0.5f },
        { R"({"mode": "TwoColors", "colorMin": [0, 0, 1, 0.3], "colorMax": [0, 1, 0, 0.6]})", true, 0.6f },
        { R"([0, 0, 1, 0.4])", true, 0.4f },
        { R"({"mode": "TwoGradients",
            "gradientMin": {"colorKeys": [{"time": 0, "color": [1, 1, 1]}], "alphaKeys": [{"time": 1, "alpha": 0.7}]},
            "gradientMax": {"colorKeys": [{"time": 0, "color": [1, 1, 1]}], "alphaKeys": [{"time": 1, "alpha": 0.9}]}})",
            true, 0.9f },
        // Any other mode counts as alpha 1, whatever its gradient holds.
        { R"({"mode": "RandomColor", "gradient": {"colorKeys": [{"time": 0, "color": [1, 1, 1]}],
            "alphaKeys": [{"time": 1, "alpha": 0.3}]}})",
            true, 1.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.startColor) + (c.preserveAlpha ? " preserved" : " replaced"));
        // The same start colour goes into the root and its child, so the loop below also proves
        // that the tint reaches nested systems.
        const std::string system = std::string(R"({"main": {"startColor": )") + c.startColor + "}}";
        auto t = Parse(R"({"name": "Fx", "system": )" + system + R"(, "children": [{"name": "Inner", "system": )"
            + system + "}]}");
        ParticleWorld w({ { "Fx", t } });
        w.manager->Play("Fx", glm::vec3(0.0f), glm::vec4(1.0f, 0.0f, 0.0f, 0.5f), c.preserveAlpha);
        engine::GameObject* copy = w.eng.GetScene().Find("Fx");
        ASSERT_TRUE(copy);
        const auto systems = copy->GetComponentsInChildren<engine::ParticleSystem>(true);
        ASSERT_EQ(systems.size(), 2u);
        for (const auto* s : systems) {
            EXPECT_EQ(s->main.startColor.mode, engine::MinMaxGradient::Mode::Color);
            EXPECT_EQ(glm::vec3(s->main.startColor.color), glm::vec3(1.0f, 0.0f, 0.0f));
            EXPECT_NEAR(s->main.startColor.color.a, c.alpha, 1e-5f);
        }
    }
}

TEST(ParticleManager, TheFirstEntryOfAKeyWinsEntriesWithoutATemplateAreSkippedUnknownKeysAreWarned)
{
    ParticleWorld w({
        { "Burst", nullptr },
        { "Burst", Parse(R"({"name": "First"})") },
        { "Burst", Parse(R"({"name": "Second"})") },
    });
    // The first usable entry is the second in the list, since the null one before it does not
    // claim the key. The quaternion is the identity, as glm takes w first.
    w.manager->Play("Burst", glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_NE(w.eng.GetScene().Find("First"), nullptr);
    EXPECT_EQ(w.eng.GetScene().Find("Second"), nullptr);

    // Counted after the first Play, so the copy it made is included and an equal count means the
    // failed call created nothing.
    const std::size_t objects = w.eng.GetScene().ObjectCount();
    w.manager->Play("burst", glm::vec3(0.0f)); // keys are case-sensitive
    EXPECT_EQ(w.warnings, std::vector<std::string> { "Particle with key 'burst' not found!" });
    EXPECT_EQ(w.eng.GetScene().ObjectCount(), objects);
    // The failed lookup leaves no particle event, only the warning.
    EXPECT_EQ(w.Events("particle", "key"), std::vector<std::string> { "Burst" });
}

} // namespace
