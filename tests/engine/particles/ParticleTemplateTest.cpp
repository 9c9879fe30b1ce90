/*
 * These tests turn particle effect descriptions in JSON into templates and templates into scene
 * objects. The effects in the content folder are loaded, instantiated and played until they die
 * out; broken texts must give a null template and a single error naming the file and the field; a
 * small inline effect checks where the root and its child end up. ErrorLog gathers the engine's
 * error messages for the duration of a scope, so it has to exist before the Load or Parse call it
 * observes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleTemplate.h"

namespace {

using engine::ParticleSystem;
using engine::ParticleTemplate;

const std::filesystem::path CONTENT = std::filesystem::path(ZEZOD_SOURCE_DIR) / "content" / "particles";

// Collects error messages and silences printing while it lives. The subscribed callback captures
// this, so the object must stay where it was built. Members are destroyed in reverse order, so sub
// goes before the vector its callback writes to. The destructor turns printing on whatever it was
// before, so when two of these overlap, the first to end brings printing back for both.
struct ErrorLog {
    ErrorLog()
    {
        engine::Log::SetPrinting(false);
        sub = engine::Log::OnMessage().Subscribe([this](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) {
                errors.push_back(text);
            }
        });
    }
    ~ErrorLog() { engine::Log::SetPrinting(true); }
    std::vector<std::string> errors;
    engine::Subscription sub;
};

TEST(ParticleTemplate, GameEffectsLoadAndPlayOut)
{
    ErrorLog log;
    struct Case {
        const char* file;
        std::size_t systems;
        float minLongest, maxLongest;
    };
    for (const Case& c :
        std::vector<Case> { { "BlockRemove.json", 1, 0.6f, 0.9f }, { "BoxCompleted.json", 2, 1.0f, 1.5f } }) {
        // A new engine for each effect keeps the previous one's objects and particles out of the
        // counts.
        engine::Engine e;
        auto t = ParticleTemplate::Load(CONTENT / c.file);
        ASSERT_TRUE(t) << c.file << ": " << (log.errors.empty() ? "" : log.errors.back());
        EXPECT_GE(t->LongestLifetime(), c.minLongest) << c.file;
        EXPECT_LE(t->LongestLifetime(), c.maxLongest) << c.file;

        engine::GameObject& copy = t->Instantiate(e.GetScene(), nullptr, { 1, 2, 3 });
        EXPECT_EQ(copy.Name(), t->Name());
        EXPECT_EQ(copy.transform().Position(), glm::vec3(1, 2, 3));
        // The flag asks for inactive objects too, so a system switched off in the file would still
        // be counted.
        auto systems = copy.GetComponentsInChildren<ParticleSystem>(true);
        ASSERT_EQ(systems.size(), c.systems) << c.file;
        EXPECT_FLOAT_EQ(ParticleSystem::LongestLifetime(copy), t->LongestLifetime());
        EXPECT_FALSE(systems[0]->IsPlaying()); // started by its player, not on its own

        systems[0]->Play();
        std::size_t peak = 0;
        int frames = 0;
        // The limit of 600 frames is 10 s at 60 frames a second. An effect that never dies leaves
        // the loop there and then fails the length check below, instead of hanging the test.
        for (; frames < 600 && systems[0]->IsAlive(); ++frames) {
            e.Step(1.0 / 60.0);
            for (auto* s : systems) {
                // The peak is the largest count reached by one system, not the sum over the
                // effect.
                peak = std::max(peak, s->ParticleCount());
            }
        }
        EXPECT_GT(peak, 5u) << c.file;
        // The effect must be over within its stated longest lifetime; the extra 0.05 s allows
        // three frames of rounding.
        EXPECT_LE(frames / 60.0f, t->LongestLifetime() + 0.05f) << c.file;
    }
    EXPECT_TRUE(log.errors.empty());
}

TEST(ParticleTemplate, BadDataIsRefusedNamingFileAndField)
{
    struct Case {
        std::string json;
        std::string field;
    };
    // Each text carries one fault, paired with a piece of the message it must cause, usually the
    // path to the field. The large numbers test different limits: 1e39 is a valid double but too
    // big for a float (about 3.4e38), 1e309 is too big even for a double, and 10000000000 does not
    // fit 32 bits. The last text has 41 opening and 41 closing brackets, so it is balanced and
    // only its depth is wrong.
    const std::vector<Case> cases = {
        { R"({"name": "A", "sytem": {}})", "sytem" },
        { R"({"system": {}})", "name" },
        { R"({"name": "A", "system": {"main": {"startLifetime": -1}}})", "system.main.startLifetime" },
        { R"({"name": "A", "system": {"main": {"duration": 0}}})", "system.main.duration" },
        { R"({"name": "A", "system": {"main": {"startColor": {"mode": "Rainbow"}}}})", "system.main.startColor.mode" },
        { R"({"name": "A", "system": {"main": {"startColor": {"mode": "TwoColors", "colorMin": [1, 0, 0]}}}})",
            "system.main.startColor.colorMax" },
        { R"({"name": "A", "system": {"main": {"startColor": [1, 0, 2]}}})", "system.main.startColor[2]" },
        { R"({"name": "A", "system": {"emission": {"bursts": [{"time": 0, "cycles": 3}]}}})",
            "system.emission.bursts[0].interval" },
        { R"({"name": "A", "system": {"shape": {"shape": "Torus"}}})", "system.shape.shape" },
        { R"({"name": "A", "children": [{"name": "B", "system": {"main": {"loop": 1}}}]})",
            "children[0].system.main.loop" },
        { R"({"name": "A", )", "not valid JSON" },
        { R"({"name": "A", "system": {"main": {"maxParticles": 100001}}})", "system.main.maxParticles" },
        { R"({"name": "A", "system": {"main": {"maxParticles": 10000000000}}})", "system.main.maxParticles" },
        { R"({"name": "A", "system": {"main": {"duration": 1e39}}})", "system.main.duration" },
        { R"({"name": "A", "system": {"main": {"duration": 1e309}}})", "not valid JSON" },
        { "[" + std::string(40, '[') + std::string(41, ']'), "nested deeper" },
    };
    for (const Case& c : cases) {
        // Made anew for each case, so that the check for exactly one error does not see those of
        // earlier cases.
        ErrorLog log;
        // The second argument is only a label here: no such file is read, but the message has to
        // quote it.
        EXPECT_EQ(ParticleTemplate::Parse(c.json, "fx/broken.json"), nullptr) << c.json;
        ASSERT_EQ(log.errors.size(), 1u) << c.json;
        EXPECT_NE(log.errors[0].find("fx/broken.json"), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find(c.field), std::string::npos) << log.errors[0];
    }
    ErrorLog log;
    EXPECT_EQ(ParticleTemplate::Load(CONTENT / "Missing.json"), nullptr);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Missing.json"), std::string::npos);
}

TEST(ParticleTemplate, ChildPoseAndRootOffset)
{
    engine::Engine e;
    auto t = ParticleTemplate::Parse(
        R"({"name": "A", "position": [0, 1, 0], "system": {"main": {"duration": 2, "startLifetime": [1, 4]}},
            "children": [{"name": "B", "position": [1, 0, 0], "system": {"main": {"startLifetime": 0.5}}}]})",
        "inline");
    ASSERT_TRUE(t);
    // The root decides this: duration 2 plus the upper lifetime 4. The child's particles live just
    // 0.5 s.
    EXPECT_FLOAT_EQ(t->LongestLifetime(), 6.0f);
    auto& parent = e.GetScene().CreateObject("parent");
    parent.transform().SetPosition({ 10, 0, 0 });
    engine::GameObject& copy = t->Instantiate(e.GetScene(), &parent.transform(), { 0, 0, 5 });
    EXPECT_EQ(copy.transform().Parent(), &parent.transform());
    // The template's own position (0, 1, 0) and the offset (0, 0, 5) add up in world space. The
    // parent's x of 10 does not shift the result, although the copy is attached to it.
    EXPECT_EQ(copy.transform().Position(), glm::vec3(0, 1, 5));
    engine::Transform* child = copy.transform().Find("B");
    ASSERT_NE(child, nullptr);
    // The child's position in the file is relative to the root: (0, 1, 5) + (1, 0, 0).
    EXPECT_EQ(child->Position(), glm::vec3(1, 1, 5));
    ASSERT_NE(child->gameObject().GetComponent<ParticleSystem>(), nullptr);
    EXPECT_EQ(child->gameObject().GetComponent<ParticleSystem>()->main.startLifetime.constant, 0.5f);
}

} // namespace
