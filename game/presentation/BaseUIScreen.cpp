/*
 * Shows or hides a panel by switching its whole game object.
 */
#include "game/presentation/BaseUIScreen.h"

#include "engine/core/GameObject.h"

void BaseUIScreen::Show()
{
    gameObject().SetActive(true);
}

void BaseUIScreen::Hide()
{
    gameObject().SetActive(false);
}
