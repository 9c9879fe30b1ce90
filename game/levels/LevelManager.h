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

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "game/figure/BrickFactory.h"
#include "game/levels/LevelObject.h"

class CoreSystems;
struct LevelCatalogue;

// What OnLevelLoaded carries: the level copy just placed in the scene.
struct LevelData {
    engine::Ref<::LevelObject> LevelObject;
};

class LevelManager : public engine::Component {
public:
    // Templates in the catalogue (the override does not change it).
    int GetLevelCount() const;
    // The template at level, or at the override index while the override is set. An index
    // outside the catalogue throws std::out_of_range.
    LevelObject& GetLevelData(int level) const;
    // The catalogue's template at level, whatever the override (the level map lists them all).
    LevelObject& CatalogueLevel(int level) const { return Template(level); }
    // Builds the copy of that template and raises OnLevelLoaded with it. An index outside the
    // catalogue throws std::out_of_range.
    void LoadLevel(int level);

    // Raised synchronously inside LoadLevel; subscribers add themselves when enabled and
    // remove themselves when disabled.
    static engine::Notification<const LevelData&>& OnLevelLoaded();

    // Configuration. SetCatalogue makes one inactive template per level below this object
    // and makes them the catalogue.
    void SetCatalogue(const LevelCatalogue& catalogue);
    void SetLevelObjects(std::vector<engine::Ref<LevelObject>> levels)
    {
        m_LevelObjects = std::move(levels);
        m_LevelFiles.clear();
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

private:
    LevelObject& Template(int level) const;
    LevelObject& BuildCopy(const LevelObject& source);

    int m_Level = 0;
    bool m_Override = false;
    int m_OverrideLevel = 0;
    std::optional<int> m_ShownNumber;
    std::vector<engine::Ref<LevelObject>> m_LevelObjects;
    std::vector<std::string> m_LevelFiles; // beside m_LevelObjects, when set from a catalogue
    BrickSettings m_BrickSettings;
    engine::Ref<CoreSystems> m_CoreSystems;
};
