#pragma once
// The catalogue of level templates, in play order. LoadLevel places a copy of a template in
// the scene with its figure built from the template's level data (a pieces parent holding
// every brick, the bricks in brick-number order with their connection tables), makes the
// level's palette the colour manager's, and announces the copy through OnLevelLoaded, whose
// subscribers (the figure initializer, then the completion area) build the figure and the
// first boxes before LoadLevel returns.
//
// Templates are LevelObjects on inactive objects that the catalogue's owner keeps alive across
// loads (children of the game manager's object); copies belong to the scene and go with it.
//
// A catalogue given by SetCatalogue is read as far as it is asked for (HasLevel, a template,
// the count): the first frame needs only the level it shows and those before it. The rest is
// read a few entries a frame from the second frame on. Each level's template is made when the
// level is first asked for; every message of a skipped entry is logged as its entry is read.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "game/figure/BrickFactory.h"
#include "game/levels/LevelObject.h"

class CoreSystems;
class LevelCatalogueReader;

// What OnLevelLoaded carries: the level copy just placed in the scene.
struct LevelData {
    engine::Ref<::LevelObject> LevelObject;
};

class LevelManager : public engine::Component {
public:
    // Templates in the catalogue (the override does not change it): the whole catalogue is
    // read for it.
    int GetLevelCount() const;
    // Whether the catalogue has a level at that index, reading it only that far.
    bool HasLevel(int level) const;
    // The template at level, or at the override index while the override is set. An index
    // outside the catalogue throws std::out_of_range.
    LevelObject& GetLevelData(int level);
    // The catalogue's template at level, whatever the override (the level map lists them all).
    LevelObject& CatalogueLevel(int level) { return Template(level); }
    // Builds the copy of that template and raises OnLevelLoaded with it. An index outside the
    // catalogue throws std::out_of_range.
    void LoadLevel(int level);

    // Raised synchronously inside LoadLevel; subscribers add themselves when enabled and
    // remove themselves when disabled.
    static engine::Notification<const LevelData&>& OnLevelLoaded();

    // Configuration. SetCatalogue makes the catalogue's levels this one's, each template an
    // inactive object below this object, made when its level is first asked for.
    void SetCatalogue(std::shared_ptr<LevelCatalogueReader> catalogue);
    void SetLevelObjects(std::vector<engine::Ref<LevelObject>> levels)
    {
        m_LevelObjects = std::move(levels);
        m_Catalogue.reset();
    }
    void SetOverride(bool useOverride, int overrideLevel)
    {
        m_Override = useOverride;
        m_OverrideLevel = overrideLevel;
    }
    // The registry of the scene being built: LoadLevel hands the level's palette to its colour
    // manager. The catalogue outlives every registry, so each build hands it the new one.
    void SetCoreSystems(engine::Ref<CoreSystems> registry) { m_CoreSystems = std::move(registry); }
    // How bricks are built: their removal channel, materials and tuning.
    void SetBrickSettings(BrickSettings settings) { m_BrickSettings = std::move(settings); }
    BrickSettings& GetBrickSettings() { return m_BrickSettings; }
    int LastLoadedLevel() const { return m_Level; }
    // The catalogue's file name of that level ("castle.json"): what a record of the level is
    // kept under, so a catalogue reordered later keeps its records. Levels given as objects
    // rather than by a catalogue use their level name. Empty outside the catalogue.
    std::string LevelFileName(int level) const;
    // The level number the player sees, for the level_loaded trace; the game manager sets it
    // before each load. Without it the trace shows the index plus one.
    void SetShownNumber(int number) { m_ShownNumber = number; }

protected:
    void Update() override;

private:
    LevelObject& Template(int level);
    LevelObject& BuildCopy(const LevelObject& source);

    int m_Level = 0;
    bool m_Override = false;
    int m_OverrideLevel = 0;
    std::optional<int> m_ShownNumber;
    // Reads as far as level (-1: every entry) and logs the messages that came.
    bool ReadCatalogue(int level) const;
    // Logs the messages of the entries read since the last call.
    void LogCatalogueMessages() const;

    // The templates; from a catalogue, index i is made when level i is first asked for.
    std::vector<engine::Ref<LevelObject>> m_LevelObjects;
    std::vector<bool> m_TemplateMade;
    std::shared_ptr<LevelCatalogueReader> m_Catalogue;
    BrickSettings m_BrickSettings;
    engine::Ref<CoreSystems> m_CoreSystems;
};
