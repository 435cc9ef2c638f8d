#pragma once

#include "world/contracts/Activatable.h"
#include "world/core/Entity.h"
#include "world/core/MarineUpgradeId.h"

#include <string>

// A crate of the level that grants one marine upgrade when any marine
// activates it: it switches the upgrade on, or, with the level's "action"
// anything but "activate", only unlocks it for research. It is used up
// either way, with an announcement. A crate whose "type" names no upgrade
// (or that has none) holds MU_NONE and does nothing. Main thread.
class CUpgradeCrate : public CEntity, public IActivatable
{
public:
    static constexpr float kActivationRange = 4.0f;

    CUpgradeCrate(IEntityWorld* world, const vect2f& position);
    ~CUpgradeCrate() override;

    // The base's reading, then "type" (an upgrade name, any case) and
    // "action".
    void LoadFromXML(const TiXmlElement* element) override;

    // --- IActivatable ------------------------------------------------------------------------
    bool CanActivate(CEntity* activator) override;
    bool GetIsActivationAvailable(CEntity* /*candidate*/) const override { return true; }
    float GetActivationRange() const override { return kActivationRange; }
    // "Research " and the upgrade's title after the prefix; empty for a
    // crate without an upgrade, which has nothing to offer.
    std::string GetActivationText(const std::string& prefix) const override;

    int GetUpgrade() const { return m_upgrade; }
    void SetUpgrade(int upgrade) { m_upgrade = upgrade; }
    bool GetActivates() const { return m_activate; }
    void SetActivates(bool activate) { m_activate = activate; }

private:
    bool m_activate = true;
    int m_upgrade = MU_NONE;
};
