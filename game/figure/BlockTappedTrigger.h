#pragma once
// The tap receiver on a brick's collider object: what the tap notifier hands to the input
// asset when the brick is tapped. The brick switches it off when its removal starts; nothing
// switches it on again.

#include <typeindex>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/input/ITapReciever.h"

class LegoBlock;

class BlockTappedTrigger : public engine::Component, public ITapReciever {
public:
    bool IsTapEnabled() const override { return m_IsTapEnabled; }
    std::type_index GetConcreteType() const override { return typeid(*this); }
    LegoBlock* GetLegoBlock() const { return m_LegoBlock.Get(); }

    bool TapEnabled() const { return m_IsTapEnabled; }
    void SetTapEnabled(bool enabled) { m_IsTapEnabled = enabled; }

    // Configuration (set by the brick's builder).
    engine::Ref<LegoBlock> m_LegoBlock;

private:
    bool m_IsTapEnabled = true;
};
