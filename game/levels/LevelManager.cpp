#include "game/levels/LevelManager.h"

#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

int LevelManager::GetLevelCount() const
{
    return static_cast<int>(m_LevelObjects.size());
}

LevelObject& LevelManager::GetLevelData(int level) const
{
    return Template(m_Override ? m_OverrideLevel : level);
}

void LevelManager::LoadLevel(int level)
{
    m_Level = m_Override ? m_OverrideLevel : level;
    const LevelObject& source = Template(m_Level);

    engine::GameObject& copy = engine::ActiveScene().CreateObject(source.gameObject().Name());
    copy.transform().SetPositionAndRotation(source.transform().Position(), source.transform().Rotation());
    LevelObject& placed = copy.AddComponent<LevelObject>();
    placed.BoxType = source.BoxType;
    placed.Difficulty = source.Difficulty;

    if (OnLevelLoaded().HasSubscribers()) {
        OnLevelLoaded().Raise(LevelData { engine::Ref<LevelObject>(placed) });
    }
}

engine::Notification<const LevelData&>& LevelManager::OnLevelLoaded()
{
    static engine::Notification<const LevelData&> notification;
    return notification;
}

LevelObject& LevelManager::Template(int level) const
{
    if (level < 0 || level >= GetLevelCount()) {
        throw std::out_of_range("LevelManager: level " + std::to_string(level) + " is outside the catalogue of "
            + std::to_string(GetLevelCount()));
    }
    LevelObject* found = m_LevelObjects[static_cast<std::size_t>(level)].Get();
    if (!found) {
        throw std::out_of_range("LevelManager: the template of level " + std::to_string(level) + " no longer exists");
    }
    return *found;
}
