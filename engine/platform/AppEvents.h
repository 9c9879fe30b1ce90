#pragma once
// Application-level events reported by the platform.

#include "engine/core/Notification.h"

namespace engine {

struct AppEvents {
    // Raised with true when the app goes to the background (window hidden, minimised or
    // focus lost) and with false when it comes back. Raised only on a change.
    static Notification<bool>& OnPause();
};

} // namespace engine
