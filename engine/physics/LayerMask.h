#pragma once
// Object layers (GameObject::Layer, 0 to 31) and masks of them (bit n for layer n).
//
// The names form the project's layer table: "Default" (0), "UI" (5) and "Tap" (6, the layer
// of tappable objects) are there from the start; more can be named at start-up.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    static constexpr int LAYER_COUNT = 32;
    static constexpr std::uint32_t NONE = 0u;
    static constexpr std::uint32_t ALL_LAYERS = 0xFFFFFFFFu;

    // The mask of one layer; NONE for a layer outside 0 to 31.
    static constexpr std::uint32_t Of(int layer)
    {
        return layer >= 0 && layer < LAYER_COUNT ? (1u << static_cast<unsigned>(layer)) : NONE;
    }
    static constexpr bool Contains(std::uint32_t mask, int layer) { return (mask & Of(layer)) != 0u; }

    // -1 for a name not in the table.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed layer.
    static std::string LayerToName(int layer);
    // Names (or renames) a layer; a layer outside 0 to 31 is refused with an error logged.
    static void SetLayerName(int layer, std::string name);
    // The mask of the named layers; an unknown name is logged as a warning and left out.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};

} // namespace engine
