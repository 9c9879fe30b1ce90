#pragma once
// The tutorial part of the game scene: a canvas above the in-game display with the message
// panel (slides up and fades when it leaves) and the pointing guide (a hand and a rotate hint
// drawn as icons); the relay that turns any screen tap into the screen-tapped channel; the
// tutorial script, wired to its four channels and kept inactive until the level that carries
// it is loaded (see TutorialLevelLink and content/tutorial.json). Call it last, once
// ctx.onboardingManager exists.
//
// Tuning keys: onboardingDisplayDelay (seconds before the first step shows, default 1),
// onboardingFromBeginning (bool: an unfinished tutorial restarts at its first step).

namespace engine {
class GameObject;
}
class OnboardingHandPointer;
struct SceneContext;

void BuildOnboarding(SceneContext& ctx);
// The tutorial's pointing guide (hand and rotate hint, both hidden) on a canvas of the
// caller's: the hint shows the same hand.
OnboardingHandPointer& BuildHandGuide(SceneContext& ctx, engine::GameObject& canvas);
