#pragma once
// The registry of the scene's core managers (UI, audio, particles, colours, tutorial,
// logging). Its creation step registers the managers listed in m_ManagerTransforms and
// initialises them in that order; afterwards GetManager<T>() hands them out by exact type.
//
// The registry belongs to the scene: a reload destroys it with its managers, and the new
// scene's registry records itself and sets up again, so GetManager never returns a manager
// of a previous scene.

#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/core/ICoreSystemManager.h"
#include "game/core/SingletonInstance.h"

class CoreSystems : public SingletonInstance<CoreSystems> {
public:
    // The registered manager whose concrete type is exactly T (never a base or an interface),
    // or nullptr: before set-up, when T was not listed, or once its object is gone.
    template <class T> T* GetManager() const
    {
        auto it = m_ManagerDict.find(std::type_index(typeid(T)));
        if (it == m_ManagerDict.end()) {
            return nullptr;
        }
        return dynamic_cast<T*>(it->second.Get());
    }

    // The first T in a depth-first walk of this object and its descendants, active objects
    // only. Needs no set-up (authoring code uses it).
    template <class T> T* GetManagerEditMode() const { return gameObject().GetComponentInChildren<T>(false); }

    // Authoring: rebuilds m_ManagerTransforms from the direct children, in child order, that
    // carry a manager and whose own active flag is set (their parents' state does not count).
    // The running game never calls it.
    void RefreshManagersList();

    // Configuration (scene wiring): the objects that carry the managers, in Init order. Our
    // transforms are not objects of their own, so each entry is its object's handle.
    void SetManagerTransforms(std::vector<engine::Ref<engine::GameObject>> transforms)
    {
        m_ManagerTransforms = std::move(transforms);
    }
    const std::vector<engine::Ref<engine::GameObject>>& ManagerTransforms() const { return m_ManagerTransforms; }
    void SetEnableDontDestroyOnLoad(bool enable) { m_EnableDontDestroyOnLoad = enable; }
    bool EnableDontDestroyOnLoad() const { return m_EnableDontDestroyOnLoad; }

    bool IsSDKInitialized() const { return m_IsSDKInitialized; }
    // The registered managers in Init order (handles to the components implementing them).
    const std::vector<engine::Ref<engine::Component>>& OrderedManagers() const { return m_OrderedManagers; }

protected:
    // Registers every listed manager (inactive objects included) and calls Init on each, in
    // list order. Runs once per registry. A listed object without a manager, a destroyed
    // entry, or two managers of one concrete type is a configuration error: it throws with a
    // message naming the object, and no manager is initialised.
    void Setup() override;

private:
    void Init();

    // Kept with the settings; no operation reads it (the registry is rebuilt with each scene).
    bool m_EnableDontDestroyOnLoad = false;
    std::vector<engine::Ref<engine::GameObject>> m_ManagerTransforms;
    std::unordered_map<std::type_index, engine::Ref<engine::Component>> m_ManagerDict;
    std::vector<engine::Ref<engine::Component>> m_OrderedManagers;
    bool m_IsSDKInitialized = false;
};
