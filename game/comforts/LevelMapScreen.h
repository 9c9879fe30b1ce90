#pragma once
// The map of levels: a scrolling panel with a row for every catalogue level in order (its
// thumbnail, number and name, difficulty pill, stars, and a tick once won), the level being
// played highlighted. A row opens its level when the level was won, is the current one, or
// was reached already (an earlier index, or every level once the catalogue has come round);
// later rows are locked. Opening a level that is not the current one is a replay (see
// GameManager::ReplayLevel): the saved progress does not move either way.
//
// The rows are made by the scene builder's m_MakeRows the first time the map opens (so the
// whole catalogue is read only then); Open refreshes them from the store.

#include <array>
#include <functional>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class ScrollView;
} // namespace engine

class GameManager;
class LevelManager;

class LevelMapScreen : public engine::Component {
public:
    enum class RowState { Locked, Open, Won };

    struct Row {
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Image> background;
        engine::Ref<engine::GameObject> tick;
        engine::Ref<engine::GameObject> lock;
        std::array<engine::Ref<engine::Image>, 3> stars;
    };

    void Open();
    void Close();
    bool IsOpen() const;
    RowState StateOf(int level) const;
    // A row's click: plays that level when its row is not locked.
    void PlayLevel(int level);

    // Configuration (set by the scene builder). Row i is catalogue index i; m_Rows is what
    // m_MakeRows made, or was given.
    std::function<std::vector<Row>()> m_MakeRows;
    std::vector<Row> m_Rows;
    engine::Ref<engine::GameObject> m_Panel;
    engine::Ref<engine::ScrollView> m_Scroll;
    engine::Ref<engine::Button> m_OpenButton;
    engine::Ref<engine::Button> m_CloseButton;
    engine::Ref<GameManager> m_GameManager;
    engine::Ref<LevelManager> m_LevelManager;
    float rowHeight = 180.0f; // canvas units, the rows' pitch
    glm::vec4 rowColor { 0.93f, 0.95f, 1.0f, 1.0f };
    glm::vec4 currentRowColor { 1.0f, 0.9f, 0.55f, 1.0f };
    glm::vec4 starOnColor { 1.0f, 0.8f, 0.2f, 1.0f };
    glm::vec4 starOffColor { 0.8f, 0.83f, 0.9f, 1.0f };

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();
    void SubscribeRows();

    engine::Disposables m_Disposables;
};
