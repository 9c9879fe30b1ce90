#include "engine/core/Component.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"

namespace engine {

Component::~Component() = default;

// The defaults only say that they are empty; the scene then stops calling them.
void Component::Update()
{
    m_UpdateIsEmpty = true;
}

void Component::LateUpdate()
{
    m_LateUpdateIsEmpty = true;
}

Transform& Component::transform() const
{
    return m_Owner->transform();
}

void Component::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled) {
        return;
    }
    m_Enabled = enabled;
    if (m_Destroyed || !m_Owner) {
        return;
    }
    Scene& scene = m_Owner->GetScene();
    if (enabled) {
        if (m_Owner->ActiveInHierarchy() && !(scene.InBatch() && !m_Awoken)) {
            scene.ActivateComponent(*this);
        }
    } else {
        scene.DeactivateComponent(*this);
    }
}

bool Component::IsActiveAndEnabled() const
{
    // OnEnable has run and no OnDisable since: every change of the object's effective active
    // state (SetActive anywhere above it, re-parenting) passes through the activation walk,
    // which keeps this flag true only while the object is active in the hierarchy. So there is
    // no need to walk the parents on this path, which runs for every component every frame.
    return m_Enabled && !m_Destroyed && m_EnableCalled;
}

RoutineId Component::StartRoutine(Routine routine)
{
    if (!IsActiveAndEnabled()) {
        Log::Warning(
            "Routine '" + TypeName() + "' on '" + m_Owner->Name() + "' could not start: the component is inactive");
        return 0;
    }
    return Engine::Get().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id)
{
    if (id != 0 && Engine::Exists()) {
        Engine::Get().Routines().Stop(id);
    }
}

void Component::StopAllRoutines()
{
    if (Engine::Exists()) {
        Engine::Get().Routines().StopAll(*this);
    }
}

std::string Component::TypeName() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace engine
