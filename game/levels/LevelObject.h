#pragma once
// A level definition: the figure's pieces parent and bricks, the box type of every completion
// box, the difficulty label, the palette and the preferred order of box colours.
//
// Templates are light: an inactive object whose LevelObject holds the level file's data and
// no figure. The catalogue (LevelManager) builds each copy's figure from that data. Copies
// hold the figure: PiecesParent with every brick, Blocks in brick-number order.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/common/BoxEstimate.h"
#include "game/common/ColorPalette.h"
#include "game/common/LevelTypes.h"
#include "game/common/SerializedDictionary.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
} // namespace engine

class LegoBlock;
struct LevelFileData;

class LevelObject : public engine::Component {
public:
    using BlockInfo = ::BlockInfo;

    // An inactive template object below parent, configured from the level's data.
    static LevelObject& CreateTemplate(
        engine::Scene& scene, engine::Transform* parent, std::shared_ptr<const LevelFileData> data);

    // Authoring: collects the bricks below this object, numbers them bottom-up and lets each
    // search its connections (which does nothing outside the level editor). It clears the
    // stored connection tables, so the running game does not call it.
    void SetupConnections();
    // Estimated completion boxes per colour, in the order of each colour's first brick. Logs
    // the footprint report.
    ColorToCountDict GetValidateCompletionBoxCounts() const;
    // Footprint counts per colour, in the order of each colour's first brick; the report is
    // written to the log as information.
    BlockDimensionCounts GetBlockDimensionCount() const;

    // The level's name: the file's, else the object's.
    std::string LevelName() const;
    const std::shared_ptr<const LevelFileData>& Data() const { return m_LevelData; }
    void SetData(std::shared_ptr<const LevelFileData> data) { m_LevelData = std::move(data); }

    // Configuration.
    engine::Ref<engine::GameObject> PiecesParent;
    BoxTypes BoxType = BoxTypes::_3x3;
    LevelDifficulty Difficulty = LevelDifficulty::Easy;
    std::vector<engine::Ref<LegoBlock>> Blocks;
    ColorPalette BlockColors = DefaultBlockColors();
    std::vector<ColorType> ColorTypesSequence;

private:
    std::vector<BrickFootprint> Footprints() const;

    std::shared_ptr<const LevelFileData> m_LevelData;
};
