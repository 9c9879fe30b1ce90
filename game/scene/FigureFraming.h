#pragma once
// Places the two ends of the zoom line for each loaded level, so that the figure, whatever its
// size, stands in the free part of a portrait screen (below the display, above the buffer and
// the boxes, between the slider and the round buttons) at the start zoom value, and can be
// brought nearer or farther around it. It must hear the level-loaded notification before the
// figure initializer (which puts the figure at the start of the line): create it first.
//
// The free region is configuration: fractions of the screen, top-left origin.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"

struct LevelData;
class ObjectZoomer;

namespace engine {
class Camera;
}

class FigureFraming : public engine::Component {
public:
    // The camera distance at which a figure of that size (world units) fills the free region.
    float FitDistance(const glm::vec3& figureSize) const;

    // Configuration (set by the scene).
    engine::Ref<engine::Camera> m_Camera;
    engine::Ref<ObjectZoomer> m_Zoomer;
    // The figure initializer's object: moved to the start point, so the figure's first glide
    // to the zoom point after it is re-centred is a short one.
    engine::Ref<engine::GameObject> m_FigureHolder;
    float regionTop = 0.13f;
    float regionBottom = 0.69f;
    float regionLeft = 0.15f;
    float regionRight = 0.85f;
    float farFactor = 1.45f; // the far end of the line, times the fitted distance
    float nearFactor = 0.6f; // the near end
    float minimumDistance = 14.0f;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Frame(const LevelData& data);

    engine::Subscription m_LevelLoaded;
};
