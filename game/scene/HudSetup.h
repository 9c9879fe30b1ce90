#pragma once
// The user-interface part of the game scene: two screen canvases (reference 1080 x 1920,
// portrait), one for the in-game display and one above the tutorial's guides for the settings,
// level-won, game-over and loading panels, and the UIManager's configuration (its panel list
// and result buttons).
// Call it last in the scene function, once ctx.uiManager exists.
//
// Layout, top to bottom: a bar over the top ~11 % of the screen (gear, level line with the
// difficulty pill, shipped-bricks counter); then, below the band the tutorial's message uses
// (canvas y 235 to 425), a narrow strip down the right edge with the reset-level, reset-view
// and skip-level buttons and a vertical zoom slider down the left edge. The middle of the
// screen stays clear for the figure, the hold row and the boxes; the settings panel is a sheet
// over the boxes, the result panels are cards in the middle.
//
// Button and slider object names (what scripts click): settings, reset-level, reset-view,
// skip-level, zoom; sound, haptics, symbols, settings-close on the settings panel; next-level
// on the level-won panel, retry on the game-over panel. The level-won button is a "retry"
// button of the UIManager (it reports Retry) and the game-over button a "game over" button
// (it reports NextLevel): either reloads the scene, and the saved progress picks the level.
//
// Tuning keys: difficultyColors ({"Easy": [r, g, b, a], "Medium": ..., "Hard": ...}),
// zoomStartValue (where the slider's handle starts).

struct SceneContext;

void BuildHud(SceneContext& ctx);
