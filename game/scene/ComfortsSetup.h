#pragma once
// The player's comforts in the game scene, attached to the display that BuildHud made: the
// hint button in the right-hand strip (with its own hand guide), the level map behind a
// button in the top bar, the record lines and stars of the win panel, and the recorder that
// keeps each level's record. Call it after BuildHud, once the gameplay manager exists.
//
// Thumbnails for the map are read from content/thumbnails/<level file stem>.png
// (scripts/thumbnails makes them); a missing one is drawn as a plain tile.

struct SceneContext;

void BuildComforts(SceneContext& ctx);
