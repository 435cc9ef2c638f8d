#pragma once

#include "engine/ClampedCounter.h"
#include "human/CratePulse.h"
#include "human/TowTrail.h"
#include "world/contracts/Activatable.h"
#include "world/contracts/Towable.h"
#include "world/core/EHandle.h"
#include "world/core/Entity.h"

#include <string>

// A crate with a pay-off that a marine drags behind it. A marine activates
// it to hitch it on (or off again); it then follows 5 units behind, drawn by
// a beam, slowing the marine more over the first two seconds. Once a
// delivery point (a capture point the marines hold, or a friendly respawn
// source) is within 15 units, with or without a marine, the point claims it
// and draws it in, and the crate pays out when it arrives (OnDelivered). An
// idle crate pulses so that the player notices it. Main thread.
class CTowableCrate : public CEntity, public IActivatable, public ITowable
{
public:
    static constexpr float kActivationRange = 4.55f;
    // Behind a marine it keeps this gap; it is claimed by a point this near,
    // and a marine this far away loses it.
    static constexpr float kTowGap = 5.0f;
    static constexpr float kReach = 15.0f;
    static constexpr float kMaxSpeed = 15.0f;
    // The largest slow a towing marine gets.
    static constexpr float kDrag = 0.3f;
    static constexpr int kDragRampMs = 2000;
    static constexpr int kPulseMs = 2000;

    CTowableCrate(IEntityWorld* world, const vect2f& position);
    ~CTowableCrate() override;

    void Update(int dt) override;
    void OnAddedToWorld(IEntityWorld* world) override;

    // The pay-off, once the crate reaches its delivery point.
    virtual void OnDelivered() = 0;
    // Whether a delivery point may claim the crate now, and whether it looks
    // for one at all.
    virtual bool AllowTow(int /*dt*/) { return true; }
    virtual bool AllowDetach() { return true; }

    // --- IActivatable ----------------------------------------------------------------------
    // Hitches the crate to the activator (releasing whatever else it towed)
    // or, for its own tower, lets go. Always false: the work ends at once.
    bool CanActivate(CEntity* activator) override;
    bool GetIsActivationAvailable(CEntity* /*candidate*/) const override { return !m_delivered; }
    float GetActivationRange() const override { return kActivationRange; }
    std::string GetActivationText(const std::string& prefix) const override;

    // --- ITowable --------------------------------------------------------------------------
    CEntity* GetTower() const override { return m_tow.GetPtr(); }
    // Nothing once a point has claimed the crate.
    void Detach() override;

    bool GetIsDelivered() const { return m_delivered; }
    const CTowTrail& GetTrail() const { return m_trail; }

protected:
    EHandle<> m_tow;
    bool m_delivered = false;
    CTowTrail m_trail;
    CClampedCounter m_dragRamp{kDragRampMs, kDragRampMs};
    float m_drag = kDrag;
    CCratePulse m_pulse;

private:
    void LookForDeliveryPoint(int dt);
};
