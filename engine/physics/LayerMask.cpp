#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::array<std::string, LayerMask::LAYER_COUNT>& Names()
{
    static std::array<std::string, LayerMask::LAYER_COUNT> names = [] {
        std::array<std::string, LayerMask::LAYER_COUNT> n;
        n[0] = "Default";
        n[5] = "UI";
        n[6] = "Tap";
        return n;
    }();
    return names;
}
} // namespace

int LayerMask::NameToLayer(std::string_view name)
{
    if (name.empty()) {
        return -1;
    }
    const auto& names = Names();
    for (int i = 0; i < LAYER_COUNT; ++i) {
        if (names[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer)
{
    return layer >= 0 && layer < LAYER_COUNT ? Names()[static_cast<std::size_t>(layer)] : std::string();
}

void LayerMask::SetLayerName(int layer, std::string name)
{
    if (layer < 0 || layer >= LAYER_COUNT) {
        Log::Error("LayerMask: layer " + std::to_string(layer) + " is outside 0 to 31; '" + name + "' not named");
        return;
    }
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names)
{
    std::uint32_t mask = NONE;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer < 0) {
            Log::Warning("LayerMask: no layer is named '" + std::string(name) + "'");
            continue;
        }
        mask |= Of(layer);
    }
    return mask;
}

} // namespace engine
