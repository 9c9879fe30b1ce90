#pragma once
// The core manager that hands out the configured log handler.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/ICoreSystemManager.h"

class ILogHandler;

class LoggerManager : public engine::Component, public ICoreSystemManager {
public:
    // Takes the handler from m_CurrentLogHandler. Without an asset (or once it is gone) the
    // handler in use is kept. An asset that is not an ILogHandler is a configuration error:
    // throws std::bad_cast.
    void Init() override;
    // Init again, then the handler in use; nullptr when none was ever configured or its asset
    // no longer exists.
    ILogHandler* GetCurrentLogger();

    void SetCurrentLogHandler(engine::Ref<engine::Object> asset) { m_CurrentLogHandler = std::move(asset); }

private:
    engine::Ref<engine::Object> m_CurrentLogHandler;
    // The handler in use and the asset behind it: the handler is valid while the asset lives.
    ILogHandler* m_Handler = nullptr;
    engine::Ref<engine::Object> m_HandlerAsset;
};
