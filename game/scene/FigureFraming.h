#pragma once
// Places the two ends of the zoom line for the loaded level, so that the figure at rest and at
// the start zoom value fills a free region of the screen (what the screen layout leaves between
// the display, the slider, the round buttons and the rows), whatever the figure's size or the
// screen's shape, and can be brought nearer or farther around that point.
//
// The fit is measured, not estimated: the eight corners of the figure's box are projected
// through the camera, so a wide flat figure fills the region's width as a tall one of the same
// width does (its depth is not counted as width). The figure's centre lies on the view ray
// through the region's centre, nudged until the projected box is centred in the region.
//
// A plain helper of ScreenLayout, which calls it at each level load (before the figure
// initializer puts the figure at the start of the line) and after each change of the screen.

#include <optional>

#include <glm/glm.hpp>

#include "engine/ui/UiFrame.h"

struct LevelData;
class ObjectZoomer;

namespace engine {
class Camera;
class GameObject;
} // namespace engine

class FigureFraming {
public:
    // Takes the figure's box from the level's bricks (world units, at rest). False when the
    // level has no bricks; the previous figure is then forgotten.
    bool SetFigure(const LevelData& data);
    bool HasFigure() const { return m_HasFigure; }

    // Where the figure, at rest, fills `region` (screen pixels, y down): its centre at
    // `distance` along `ray` from the camera, and its screen rectangle there.
    struct Fit {
        glm::vec3 ray { 0.0f, 0.0f, 1.0f };
        float distance = 0.0f;
        engine::PixelRect rect;
    };
    // Nothing without a figure.
    std::optional<Fit> Measure(const engine::Camera& camera, const engine::PixelRect& region) const;
    // Puts the zoom line's ends and the zoomer's start value so that the start value is the
    // fit; holder, when given, goes to the start point too (a level load).
    void Apply(const engine::Camera& camera, const Fit& fit, ObjectZoomer& zoomer, engine::GameObject* holder) const;

    // The far end of the line, times the fitted distance, and the near end.
    float farFactor = 1.45f;
    float nearFactor = 0.6f;
    // The figure's centre never comes nearer to the camera than this at the start value.
    float minimumDistance = 14.0f;

private:
    glm::vec3 m_Size { 0.0f };
    bool m_HasFigure = false;
};
