#pragma once

// A core manager: a component below the CoreSystems registry that the registry initialises
// once per scene, in its configured order, before any component's start step.
class ICoreSystemManager {
public:
    virtual ~ICoreSystemManager() = default;
    // Runs during the registry's creation step. Managers must not read each other here: the
    // order is configuration, not a dependency order.
    virtual void Init() = 0;
};
