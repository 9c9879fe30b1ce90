#include "engine/ui/Image.h"

namespace engine {

const char* UiIconName(UiIcon icon)
{
    switch (icon) {
    case UiIcon::Gear:
        return "Gear";
    case UiIcon::Restart:
        return "Restart";
    case UiIcon::ResetView:
        return "ResetView";
    case UiIcon::Next:
        return "Next";
    case UiIcon::Play:
        return "Play";
    case UiIcon::Home:
        return "Home";
    case UiIcon::Close:
        return "Close";
    case UiIcon::Check:
        return "Check";
    case UiIcon::Cross:
        return "Cross";
    case UiIcon::Hand:
        return "Hand";
    case UiIcon::Rotate:
        return "Rotate";
    case UiIcon::SoundOn:
        return "SoundOn";
    case UiIcon::SoundOff:
        return "SoundOff";
    case UiIcon::Vibrate:
        return "Vibrate";
    case UiIcon::Star:
        return "Star";
    case UiIcon::Lock:
        return "Lock";
    case UiIcon::Bulb:
        return "Bulb";
    case UiIcon::Map:
        return "Map";
    }
    return "?";
}

} // namespace engine
