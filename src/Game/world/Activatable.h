#pragma once

#include <string>

class CEntity;

// Something a marine can be sent to use: a building to build, a crate to tow,
// a station to man. The world finds it on an entity with dynamic_cast.
class IActivatable
{
public:
    virtual ~IActivatable() = default;
    // Whether candidate may activate the object now; a null candidate asks
    // whether anyone may.
    virtual bool GetIsActivationAvailable(CEntity* candidate) const = 0;
    // The prompt shown while the pointer rests on the object, starting with
    // prefix; empty when there is nothing to do.
    virtual std::string GetActivationText(const std::string& prefix) const = 0;
    // The marine that was building the object is gone.
    virtual void OnActivatorGone() {}
};
