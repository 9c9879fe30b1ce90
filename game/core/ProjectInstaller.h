#pragma once
// The application-wide dependency container and the installer that fills it.
//
// The container is deliberately tiny: one shared instance per type, held as a checked handle
// (the registered objects are scene components, owned by their scene). Nothing in the game
// resolves from it today; it exists so that application-wide services have one place to be
// registered.

#include <map>
#include <typeindex>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class LoggerManager;

class ContainerBuilder {
public:
    // Registers instance as the single shared T; a later registration of T replaces it.
    template <class T> void RegisterInstance(T& instance)
    {
        m_Instances[std::type_index(typeid(T))] = engine::Ref<engine::Object>(&instance);
    }
    // The registered T, or nullptr when none was registered or it no longer exists.
    template <class T> T* Resolve() const
    {
        auto it = m_Instances.find(std::type_index(typeid(T)));
        return it == m_Instances.end() ? nullptr : dynamic_cast<T*>(it->second.Get());
    }

private:
    std::map<std::type_index, engine::Ref<engine::Object>> m_Instances;
};

class IInstaller {
public:
    virtual ~IInstaller() = default;
    // Called once when the container builds its application-wide scope.
    virtual void InstallBindings(ContainerBuilder& containerBuilder) = 0;
};

class ProjectInstaller : public engine::Component, public IInstaller {
public:
    // Registers m_LoggerManager as a single shared instance (nothing when it is not set).
    void InstallBindings(ContainerBuilder& containerBuilder) override;

    void SetLoggerManager(engine::Ref<LoggerManager> loggerManager);

private:
    engine::Ref<LoggerManager> m_LoggerManager;
};
