/*
 * Builds the manager registry in two passes: the first checks and records every listed object, the
 * second initialises the recorded managers in list order. The ordered list drives initialisation,
 * while the map keyed by concrete type serves lookups.
 */
#include "game/core/CoreSystems.h"

#include <stdexcept>
#include <string>

#include "engine/core/Transform.h"

void CoreSystems::Setup()
{
    if (m_IsSDKInitialized) {
        return;
    }
    m_IsSDKInitialized = true;
    m_OrderedManagers.clear();
    m_ManagerDict.clear();

    for (std::size_t i = 0; i < m_ManagerTransforms.size(); ++i) {
        engine::GameObject* object = m_ManagerTransforms[i].Get();
        if (!object) {
            throw std::invalid_argument(
                "CoreSystems: manager entry " + std::to_string(i) + " is not set or its object no longer exists");
        }
        auto* manager = object->GetComponent<ICoreSystemManager>();
        if (!manager) {
            throw std::invalid_argument("CoreSystems: '" + object->Name() + "' carries no ICoreSystemManager");
        }
        auto* component = dynamic_cast<engine::Component*>(manager);
        // Dereferencing makes typeid report the concrete class behind the interface, the same key
        // GetManager forms from its T.
        const std::type_index type(typeid(*manager));
        if (m_ManagerDict.contains(type)) {
            throw std::invalid_argument("CoreSystems: '" + object->Name() + "' carries a second "
                + component->TypeName() + "; each manager type may be listed once");
        }
        m_OrderedManagers.emplace_back(component);
        m_ManagerDict.emplace(type, engine::Ref<engine::Component>(component));
    }
    // Reached only once every entry is registered, so a manager's Init can already look up one
    // that comes later in the list.
    Init();
}

void CoreSystems::Init()
{
    for (const engine::Ref<engine::Component>& entry : m_OrderedManagers) {
        // The handle is resolved again here, so a manager whose object has gone since registration
        // is skipped.
        if (auto* manager = dynamic_cast<ICoreSystemManager*>(entry.Get())) {
            manager->Init();
        }
    }
}

void CoreSystems::RefreshManagersList()
{
    // Entries set by hand are dropped unless the walk over the direct children finds them again.
    m_ManagerTransforms.clear();
    for (engine::Transform* child : transform().Children()) {
        engine::GameObject& object = child->gameObject();
        if (object.ActiveSelf() && object.GetComponent<ICoreSystemManager>()) {
            m_ManagerTransforms.emplace_back(object);
        }
    }
}
