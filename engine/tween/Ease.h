#pragma once
// Easing curves: maps the linear progress of a tween (0 at its start, 1 at its end) to the
// progress of its value. Every curve gives 0 at 0 and 1 at 1; the back and elastic curves leave
// [0, 1] in between (back overshoots by the classic 1.70158 factor).

namespace engine {

enum class Ease {
    Unset, // a tween left at Unset uses the tween service's default ease
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// t01 is clamped to [0, 1]. Unset evaluates as Linear (the service resolves Unset before this).
float Evaluate(Ease ease, float t01);

// The enumerator's name ("OutQuad"), for messages.
const char* EaseName(Ease ease);

} // namespace engine
