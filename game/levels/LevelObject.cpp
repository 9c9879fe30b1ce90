#include "game/levels/LevelObject.h"
