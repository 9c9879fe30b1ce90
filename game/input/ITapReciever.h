#pragma once
// Something a tap on the screen can reach: a component on an object with a collider on the
// tap layers (the brick's tap trigger). The spelling is the game's own, kept as it was.

#include <typeindex>

class ITapReciever {
public:
    virtual ~ITapReciever() = default;
    virtual bool IsTapEnabled() const = 0;
    virtual std::type_index GetConcreteType() const = 0;
};
