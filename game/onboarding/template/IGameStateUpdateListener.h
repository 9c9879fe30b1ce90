/*
 * Lets an object receive game state updates without the sender knowing its class.
 */
#pragma once

#include "game/onboarding/GameStates.h"

namespace Velder::Tech::Template {

class IGameStateUpdateListener {
public:
    virtual ~IGameStateUpdateListener() = default;
    virtual void OnGameStateUpdate(GameStates state) = 0;
};

} // namespace Velder::Tech::Template
