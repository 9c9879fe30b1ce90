// A part of the game scene built without a collaborator it needs says so while the scene is
// built, naming who needs what, instead of going on with an object made up for it.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/core/CoreSystems.h"
#include "game/scene/BoxesSetup.h"
#include "game/scene/GameAssets.h"
#include "game/scene/GameScene.h"
#include "game/scene/OnboardingSetup.h"
#include "game/scene/SceneContext.h"
#include "game/scene/Tuning.h"

namespace {

struct MissingCase {
    const char* part;
    std::function<void(SceneContext&)> build;
    std::vector<std::string> errors;
};

} // namespace

TEST(SceneWiring, APartBuiltWithoutItsCollaboratorsNamesWhoNeedsWhat)
{
    const std::vector<MissingCase> cases {
        { "boxes", BuildBoxesArea, { "scene: CompletionArea needs a CoreSystems, and the scene has none" } },
        { "onboarding", BuildOnboarding,
            { "scene: ZezodOdudovuOnboarding needs a CoreSystems, and the scene has none",
                "scene: ZezodOdudovuOnboarding needs a SwipeRotateCameraRelative, and the scene has none" } },
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.part);
        engine::Engine eng;
        GameAssets assets;
        Tuning tuning;
        GameSceneSetup setup;
        SceneContext ctx { eng.GetScene(), setup, assets, tuning };
        std::vector<std::string> errors;
        engine::Subscription listen
            = engine::Log::OnMessage().Subscribe([&](engine::LogLevel level, const std::string& text) {
                  if (level == engine::LogLevel::Error) {
                      errors.push_back(text);
                  }
              });
        eng.GetScene().Batch([&] { c.build(ctx); });
        for (const std::string& expected : c.errors) {
            EXPECT_NE(std::find(errors.begin(), errors.end(), expected), errors.end()) << expected;
        }
        // Reported, not papered over: no registry was made for the part.
        EXPECT_TRUE(eng.GetScene().FindObjectsOfType<CoreSystems>(true).empty());
    }
}
