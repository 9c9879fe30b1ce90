#include "game/core/LoggerManager.h"

#include <typeinfo>

#include "game/core/ILogHandler.h"

void LoggerManager::Init()
{
    engine::Object* asset = m_CurrentLogHandler.Get();
    if (!asset) {
        return;
    }
    m_Handler = &dynamic_cast<ILogHandler&>(*asset);
    m_HandlerAsset = m_CurrentLogHandler;
}

ILogHandler* LoggerManager::GetCurrentLogger()
{
    Init();
    return m_HandlerAsset ? m_Handler : nullptr;
}
