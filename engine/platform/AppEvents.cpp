/*
 * Holds the two notifications as function-local statics, so each is built on first use, whatever
 * the initialisation order.
 */
#include "engine/platform/AppEvents.h"

#include "engine/platform/PointerEvents.h"

namespace engine {

Notification<bool>& AppEvents::OnPause()
{
    static Notification<bool> notification;
    return notification;
}

Notification<const PointerEvent&>& PointerEvents::OnPointer()
{
    static Notification<const PointerEvent&> notification;
    return notification;
}

} // namespace engine
