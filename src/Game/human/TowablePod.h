#pragma once

#include "human/HumanBuilding.h"
#include "human/TowTrail.h"
#include "world/contracts/Towable.h"
#include "world/core/EHandle.h"

#include <string>

// What the medical and the robot pod share: until it is complete a marine's
// activation builds the pod as any building's does; after that the
// activation hitches the pod to that marine (letting go of whatever the
// marine towed before), and the same marine's next one lets it go. How the
// pod follows its marine is each pod's own. Main thread.
class CTowablePod : public CHumanBuilding, public ITowable
{
public:
    // --- IActivatable: building it, then hitching and unhitching it ----------------------------
    bool CanActivate(CEntity* activator) override;
    bool GetIsActivationAvailable(CEntity* candidate) const override;
    std::string GetActivationText(const std::string& prefix) const override;
    bool Activate() override;

    // --- ITowable --------------------------------------------------------------------------------
    CEntity* GetTower() const override { return m_tow.GetPtr(); }
    void Detach() override { m_tow.Clear(); }

    const CTowTrail& GetTrail() const { return m_trail; }

protected:
    // sayDetached: a pod of the player's side says "DETACHED" when its
    // marine lets it go (the medical pod does; the robot pod goes quietly).
    CTowablePod(IEntityWorld* world, int bpCost, int buildMs, bool sayDetached);

    EHandle<> m_tow;
    CTowTrail m_trail;

private:
    bool m_sayDetached;
};
