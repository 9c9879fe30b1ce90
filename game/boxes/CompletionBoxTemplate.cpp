/*
 * Builds the object tree of a completion box from a template and supplies those templates by box
 * type. ForType turns a type into a size through Make, AllTypes gathers the results in a
 * dictionary, and Instantiate creates the root with its children, then gives the box its
 * references to them.
 */
#include "game/boxes/CompletionBoxTemplate.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/gfx/MeshFactory.h"
#include "engine/gfx/MeshRenderer.h"
#include "game/boxes/CompletionBox.h"
#include "game/figure/GridPositioner.h"

namespace {

std::shared_ptr<CompletionBoxTemplate> Make(BoxTypes type, Vector2Int extent)
{
    // One pair of materials for all templates: each box tints its slots with an override.
    static const engine::MaterialPtr shell = engine::Material::Create("BoxShell", glm::vec4(1.0f));
    static const engine::MaterialPtr floor = engine::Material::Create("BoxFloor", glm::vec4(1.0f));
    auto t = std::make_shared<CompletionBoxTemplate>();
    t->type = type;
    // The extent's x becomes the column count and its y the row count, so { 2, 4 } gives 2
    // columns, 4 rows and 8 cells.
    t->boxDimensions = extent;
    t->columns = extent.x;
    t->rows = extent.y;
    t->shellMaterial = shell;
    t->floorMaterial = floor;
    return t;
}

} // namespace

CompletionBox& CompletionBoxTemplate::Instantiate(engine::Scene& scene, engine::Transform* parent) const
{
    // Creation and wiring share one batch, so no component wakes before the box has its
    // references. The lambda needs its explicit return type, as a deduced one would drop the
    // reference.
    return scene.Batch([&]() -> CompletionBox& {
        engine::GameObject& root = scene.CreateObject(std::string("CompletionBox") + ToString(type), parent);

        engine::GameObject& model = scene.CreateObject("Model", &root.transform());
        auto& renderer = model.AddComponent<engine::MeshRenderer>();
        renderer.SetMesh(engine::MeshFactory::BoxTray(columns, rows, spacing));
        renderer.SetSharedMaterials({ shellMaterial, floorMaterial });

        engine::GameObject& gridObject = scene.CreateObject("Grid", &root.transform());
        // Shifts the corner cell so that the cells lie centred on the root. With 2 columns and 4
        // rows at spacing 1 the corner is at x = -0.5, z = -1.5 and the opposite cell at x = 0.5,
        // z = 1.5.
        gridObject.transform().SetLocalPosition(glm::vec3(
            -0.5f * spacing * static_cast<float>(columns - 1), 0.0f, -0.5f * spacing * static_cast<float>(rows - 1)));
        auto& positioner = gridObject.AddComponent<GridPositioner>();
        positioner.SetRows(rows);
        positioner.SetColumns(columns);
        positioner.SetSpacing(spacing, spacing);
        positioner.SetHolder(&gridObject);
        positioner.SetConstantPreview(false);

        engine::GameObject& effect = scene.CreateObject("EffectLoc", &root.transform());
        effect.transform().SetLocalPosition(glm::vec3(0.0f, effectHeight, 0.0f));

        auto& box = root.AddComponent<CompletionBox>();
        box.m_Positioner = &positioner;
        box.m_Model = &model;
        box.m_Renderer = &renderer;
        box.m_BoxDimensions = boxDimensions;
        box.m_BoxCompletedEffectLoc = &effect;
        return box;
    });
}

std::shared_ptr<const CompletionBoxTemplate> CompletionBoxTemplate::ForType(BoxTypes type)
{
    switch (type) {
    case BoxTypes::_3x3:
        return Make(type, { 3, 3 });
    case BoxTypes::_2x4:
        return Make(type, { 2, 4 });
    case BoxTypes::_3x4:
        return Make(type, { 3, 4 });
    case BoxTypes::_4x4:
        return Make(type, { 4, 4 });
    }
    // Reached only by a value outside the four cases, so a caller that casts to BoxTypes must
    // expect null.
    return nullptr;
}

BoxTypeToTemplateDict CompletionBoxTemplate::AllTypes()
{
    BoxTypeToTemplateDict dict;
    for (BoxTypes type : { BoxTypes::_3x3, BoxTypes::_2x4, BoxTypes::_3x4, BoxTypes::_4x4 }) {
        dict.insert(type, ForType(type));
    }
    return dict;
}
