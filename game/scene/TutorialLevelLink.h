#pragma once
// Puts the tutorial into the level that carries it. content/tutorial.json names that level
// (by its name) and the brick the first step points at:
//
//   { "level": "First Steps", "firstBrick": 21 }
//
// When that level is loaded, the tutorial script (kept on an inactive object) gets its three
// targets and is activated, so it starts in the level's first frame: the hand points at a
// point over the middle of the first brick's top face (it rides along when the brick lifts;
// when the brick has been taken before the step shows, another removable brick of the top
// layer, or the figure's middle when there is none),
// the press-and-hold hand and the rotate hint at the figure's middle (its pieces parent, which
// re-centring keeps at the centre of the bricks left). Other levels leave it inactive: no
// steps are registered and the tutorial check ends with nothing shown.

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"

class ZezodOdudovuOnboarding;
struct LevelData;

struct TutorialLevelInfo {
    std::string level; // the level's name
    int firstBrick = -1; // id of the brick the first step points at
};

// The info in that file, or nothing with the reason in error (a missing file is not an error:
// error stays empty).
std::optional<TutorialLevelInfo> LoadTutorialLevelInfo(const std::filesystem::path& file, std::string& error);

class TutorialLevelLink : public engine::Component {
public:
    // Configuration (set by the scene).
    TutorialLevelInfo m_Info;
    engine::Ref<ZezodOdudovuOnboarding> m_Tutorial;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleLevelLoaded(const LevelData& data);

    engine::Subscription m_LevelLoaded;
};
