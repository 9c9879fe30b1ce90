#include "game/core/ProjectInstaller.h"

#include "game/core/LoggerManager.h"

void ProjectInstaller::InstallBindings(ContainerBuilder& containerBuilder)
{
    if (LoggerManager* logger = m_LoggerManager.Get()) {
        containerBuilder.RegisterInstance<LoggerManager>(*logger);
    }
}

void ProjectInstaller::SetLoggerManager(engine::Ref<LoggerManager> loggerManager)
{
    m_LoggerManager = std::move(loggerManager);
}
