#pragma once
// Starting version, to be completed: the catalogue of level templates; LoadLevel places an
// empty copy of the template (box type and difficulty, no figure) and announces it.
//
// Templates are LevelObjects on objects the catalogue's owner keeps alive across loads
// (typically inactive children of the game manager's object); copies belong to the scene.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "game/levels/LevelObject.h"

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
    // Places a copy of that template at the scene root and raises OnLevelLoaded with it. An
    // index outside the catalogue throws std::out_of_range.
    void LoadLevel(int level);

    // Raised synchronously inside LoadLevel; subscribers add themselves when enabled and
    // remove themselves when disabled.
    static engine::Notification<const LevelData&>& OnLevelLoaded();

    // Configuration.
    void SetLevelObjects(std::vector<engine::Ref<LevelObject>> levels) { m_LevelObjects = std::move(levels); }
    void SetOverride(bool useOverride, int overrideLevel)
    {
        m_Override = useOverride;
        m_OverrideLevel = overrideLevel;
    }
    int LastLoadedLevel() const { return m_Level; }

private:
    LevelObject& Template(int level) const;

    int m_Level = 0;
    bool m_Override = false;
    int m_OverrideLevel = 0;
    std::vector<engine::Ref<LevelObject>> m_LevelObjects;
};
