#pragma once
// The tutorial's message panel. The panel is the object of m_TransitionBase; this component
// sits on an object that stays active (a parent of the panel), since it listens from its
// creation to the end of the panel's exit, which hides the panel for good.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"

namespace engine {
class ExitTransition;
class Text;
} // namespace engine

class OnboardingMessageHandler : public engine::Component {
public:
    void SetMessage(const std::string& msg);
    // Activates the panel (it plays its entry). A panel still sliding out is called back.
    void Show();
    // withAnimation: slides and fades the panel out, deactivating it at the end; otherwise the
    // panel is deactivated at once.
    void Hide(bool withAnimation = false);

    bool IsShown() const;

    // Configuration (set by the scene).
    engine::Ref<engine::Text> m_OnboardingMessage;
    engine::Ref<engine::ExitTransition> m_TransitionBase;

protected:
    void Awake() override;

private:
    engine::Subscription m_ExitCompleted;
};
