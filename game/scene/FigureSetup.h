#pragma once
// The figure part of the game scene: the colour manager (registered with the core systems),
// the input objects the figure needs when the context lacks them (tap and hold notifiers,
// swipe orbit, zoom), the figure initializer with its references, and a colour sequencer for
// the boxes part to configure when the context has none. Call it after the core systems and
// the input, before the boxes: the figure initializer must be enabled before the completion
// area.
//
// Tuning keys (content/tuning.json): secondsHeldDownUntilTransparent, rotationSpeed,
// dragDamping, zoomFarDistance, zoomNearDistance, zoomStartValue, brickScaleDownMult.

struct SceneContext;

void BuildFigureArea(SceneContext& ctx);
