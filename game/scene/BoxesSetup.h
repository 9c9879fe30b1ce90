#pragma once
// The boxes-and-buffer part of the game scene: the colour sequencer (the figure part's, when
// it made one), the buffer with its hold markers in a row below the figure, and the completion
// area with its waiting positions in a row at the bottom of the screen. Call it after the
// figure part: the completion area must be enabled after the figure initializer.
//
// Both rows are placed relative to the camera the scene has placed (its view axis, field of
// view and a portrait 540 x 960 frame), so they stay on screen when the camera is tuned: a
// row's centre is the point at a given depth along the view axis that shows at a given height
// of the screen. Boxes and markers are tilted back so their tops face the camera.
//
// Tuning keys: waitingPositions (3, in 1 ... 6), holdPositions (6, in 1 ... 12),
// minimumSpotCount (2, in 0 ... 12), warningPlayCount (2, in 0 ... 12), and the optional object "boxesLayout" with
// boxesDepth, boxesScreenY (0 top, 1 bottom), boxSpacing, boxTilt, holdsDepth, holdsScreenY, holdSpacing, holdScale,
// holdTilt (degrees).

class Tuning;
struct SceneContext;

void BuildBoxesArea(SceneContext& ctx);
// The counts of the two rows as the scene builds them (a value out of range warns and gives
// the default).
int WaitingPositionCount(const Tuning& tuning);
int HoldPositionCount(const Tuning& tuning);
