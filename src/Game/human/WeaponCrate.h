#pragma once

#include "human/CratePulse.h"
#include "world/contracts/Activatable.h"
#include "world/core/Entity.h"
#include "world/core/WeaponType.h"

#include <string>

// A crate that re-arms the marine that activates it with a special weapon:
// the marine gives up its own (a crate weapon drops as a new crate, a bought
// one is refunded) and carries the crate's as a crate weapon. Levels place
// them, scripts make them, marines drop them; a thrown one slides to a stop.
// It pulses so that the player notices it. Main thread.
class CWeaponCrate : public CEntity, public IActivatable
{
public:
    static constexpr float kActivationRange = 4.0f;
    static constexpr int kPulseMs = 2000;

    CWeaponCrate(IEntityWorld* world, const vect2f& position);
    ~CWeaponCrate() override;

    // Slides and pulses only: the base update is not run.
    void Update(int dt) override;
    // "type" (a weapon-type name such as "WT_SNIPERRIFLE"), then the base's reading.
    void LoadFromXML(const TiXmlElement* element) override;

    void SetWeaponType(WeaponType type) { m_weaponType = type; }
    WeaponType GetWeaponType() const { return m_weaponType; }

    // --- IActivatable ------------------------------------------------------------------------
    // A marine takes the weapon; the crate is used up. Always false.
    bool CanActivate(CEntity* activator) override;
    // Refused only to a marine that already carries this weapon from a crate.
    bool GetIsActivationAvailable(CEntity* candidate) const override;
    float GetActivationRange() const override { return kActivationRange; }
    std::string GetActivationText(const std::string& prefix) const override;

private:
    WeaponType m_weaponType = WT_AUTORIFLE;
    CCratePulse m_pulse;
};
