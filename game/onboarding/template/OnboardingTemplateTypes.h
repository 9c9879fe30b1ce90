#pragma once
// Enumerations of the reusable onboarding framework.

namespace Velder::Tech::Template {

// OBn has the value n - 1.
enum class OnboardingID {
    OB1,
    OB2,
    OB3,
    OB4,
    OB5,
    OB6,
    OB7,
    OB8,
    OB9,
    OB10,
    OB11,
    OB12,
    OB13,
    OB14,
    OB15,
    OB16,
    OB17,
    OB18,
    OB19,
    OB20,
    OB21,
    OB22,
    OB23,
    OB24,
    OB25,
    OB26,
    OB27,
    OB28,
    OB29,
    OB30,
    OB31,
    OB32,
    OB33,
};

enum class OBConditionCheckType { GAME_STATE_CHECK = 0, WAIT_FOR_GAME_STATE = 1 };

} // namespace Velder::Tech::Template
