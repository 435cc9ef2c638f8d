#pragma once

#include <string>

class CEntity;

// Something a marine walks up to and works on: a building to build, a crate
// to collect or tow, a pod to hitch. The world and the marine reach it only
// through the entity's activation pointer (CEntity::GetActivatable).
class IActivatable
{
public:
    virtual ~IActivatable() = default;

    // Called once per step while the activator stands within reach facing
    // the object: does this step's work and returns true while the activator
    // should keep at it, false once the work is done or refused.
    virtual bool CanActivate(CEntity* activator) = 0;
    // Whether an activation by the candidate can be ordered now; a null
    // candidate asks whether the object offers one at all.
    virtual bool GetIsActivationAvailable(CEntity* candidate) const = 0;
    // The activator must come this close to the object's rim.
    virtual float GetActivationRange() const { return kDefaultActivationRange; }
    // The hover label: the prefix followed by the object's verb.
    virtual std::string GetActivationText(const std::string& /*prefix*/) const { return std::string(); }
    // Called once as the order is given, before the activator sets off;
    // false refuses the order (a blueprint the player cannot pay for).
    virtual bool Activate() { return true; }
    // The activator stopped working on the object (a new order, its death).
    virtual void OnActivatorGone() {}

    static constexpr float kDefaultActivationRange = 2.0f;
};
