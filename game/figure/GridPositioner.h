#pragma once
// A flat grid of slots in the positioner's local horizontal plane: slot (x, y) lies at
// (spacingX * x * xDirection, 0, spacingY * y * yDirection). Completion boxes lay out their
// cells with one; objects placed with SetInPos go under the holder.
//
// The total slot count (rows x columns + extraExpansion) is kept up to date by the setters,
// which stand for editing the fields, and by SavePositions.

#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/common/LevelTypes.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

class GridPositioner : public engine::Component {
public:
    enum class AxisDirection { Positive = 1, Negative = -1 };

    const std::vector<glm::vec3>& SavedPositions() const { return savedPositions; }
    int GetGridSize() const { return m_TotalGridCount; }
    // (rows, columns), rows first.
    Vector2Int GetGridDimension() const { return { rows, columns }; }
    // The positioner's own transform (not the holder).
    engine::Transform& GetHolderParent() const;
    glm::vec3 GetLocalPos(Vector2Int gridPos) const;
    glm::vec3 GetWorldPosition(Vector2Int gridPos) const;
    // The slot's world position in the holder's local space; throws std::logic_error when
    // no holder is configured.
    glm::vec3 GetLocalPosRelativeToHolder(Vector2Int gridPos) const;
    // Puts obj under the holder at local position pos with local Euler angles
    // m_CustomYRotation; throws std::logic_error when no holder is configured.
    void SetInPos(engine::GameObject& obj, const glm::vec3& pos);
    glm::vec2 GetGridDistance() const { return { spacingX, spacingY }; }
    // Recomputes the slot count and the slot positions, slot i in column i mod columns of
    // row i div columns.
    void SavePositions();

    // Configuration. Each setter recomputes the slot count, as editing the field does.
    void SetRows(int value);
    void SetColumns(int value); // at least 1
    void SetSpacing(float x, float y);
    void SetDirections(AxisDirection x, AxisDirection y);
    void SetExtraExpansion(int value);
    void SetHolder(engine::Ref<engine::GameObject> holder) { m_HolderPos = std::move(holder); }
    void SetCustomYRotation(const glm::vec3& eulerDegrees) { m_CustomYRotation = eulerDegrees; }
    // Authoring preview flag; nothing is drawn in the game.
    void SetConstantPreview(bool on) { constantPreview = on; }

private:
    void RecomputeTotal();
    engine::Transform& Holder() const;

    engine::Ref<engine::GameObject> m_HolderPos;
    int rows = 5;
    int columns = 5;
    float spacingX = 1.0f;
    float spacingY = 1.0f;
    glm::vec3 m_CustomYRotation { 0.0f };
    AxisDirection xDirection = AxisDirection::Positive;
    AxisDirection yDirection = AxisDirection::Positive;
    bool constantPreview = true;
    int extraExpansion = 0;
    int m_TotalGridCount = 25;
    std::vector<glm::vec3> savedPositions;
};
