#include "game/figure/GridPositioner.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

engine::Transform& GridPositioner::GetHolderParent() const
{
    return transform();
}

glm::vec3 GridPositioner::GetLocalPos(Vector2Int gridPos) const
{
    return { spacingX * static_cast<float>(gridPos.x) * static_cast<float>(xDirection), 0.0f,
        spacingY * static_cast<float>(gridPos.y) * static_cast<float>(yDirection) };
}

glm::vec3 GridPositioner::GetWorldPosition(Vector2Int gridPos) const
{
    return transform().TransformPoint(GetLocalPos(gridPos));
}

glm::vec3 GridPositioner::GetLocalPosRelativeToHolder(Vector2Int gridPos) const
{
    return Holder().InverseTransformPoint(GetWorldPosition(gridPos));
}

void GridPositioner::SetInPos(engine::GameObject& obj, const glm::vec3& pos)
{
    engine::Transform& holder = Holder();
    obj.transform().SetParent(&holder, true);
    obj.transform().SetLocalPosition(pos);
    obj.transform().SetLocalEulerAngles(m_CustomYRotation);
}

void GridPositioner::SavePositions()
{
    savedPositions.clear();
    RecomputeTotal();
    for (int i = 0; i < m_TotalGridCount; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        savedPositions.emplace_back(spacingX * static_cast<float>(column) * static_cast<float>(xDirection), 0.0f,
            spacingY * static_cast<float>(row) * static_cast<float>(yDirection));
    }
}

void GridPositioner::SetRows(int value)
{
    rows = value;
    RecomputeTotal();
}

void GridPositioner::SetColumns(int value)
{
    columns = std::max(1, value);
    RecomputeTotal();
}

void GridPositioner::SetSpacing(float x, float y)
{
    spacingX = x;
    spacingY = y;
}

void GridPositioner::SetDirections(AxisDirection x, AxisDirection y)
{
    xDirection = x;
    yDirection = y;
}

void GridPositioner::SetExtraExpansion(int value)
{
    extraExpansion = value;
    RecomputeTotal();
}

void GridPositioner::RecomputeTotal()
{
    m_TotalGridCount = rows * columns + extraExpansion;
}

engine::Transform& GridPositioner::Holder() const
{
    engine::GameObject* holder = m_HolderPos.Get();
    if (!holder) {
        throw std::logic_error(
            "GridPositioner on '" + gameObject().Name() + "': no holder (m_HolderPos) is configured");
    }
    return holder->transform();
}
