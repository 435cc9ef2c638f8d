#pragma once

#include "world/contracts/CampaignBuffs.h"

#include <set>
#include <string>

class CParamMap;
class CWorldHudLink;
class IEntityWorld;

// The campaign's start bonuses that act once, as the level begins
// ("CampaignBuff:BUFF_START_TURRET" and "CampaignBuff:BUFF_GENEINHIBITOR";
// the others act where the world reads them), and the purchase buttons and
// menu toggles that the states of the marine upgrades make available.
//
// One per level, made by the human side's service maker and owned by the
// world's services. A buff counts as bought when its launch parameter is
// exactly "Yes". Main thread; the start turret's angle is drawn from the
// simulation generator.
class CCampaignBuffs : public ICampaignBuffs
{
public:
    // The buffs are read from the launch parameters; the start turret joins
    // the world, and the toggles go to the HUD's construction menu. All must
    // outlive the buffs.
    CCampaignBuffs(IEntityWorld& world, const CParamMap& launchParams, CWorldHudLink& hud);

    void ApplyCampaignBuffs() override;
    void RefreshAvailableButtons() override;
    const std::set<std::string>& GetAvailablePurchaseButtons() const override { return m_purchaseButtons; }
    const std::set<std::string>& GetAvailableToggles() const override { return m_toggleButtons; }

private:
    bool IsBought(const char* buff) const;
    bool IsUpgradeActive(int upgrade) const;

    IEntityWorld& m_world;
    const CParamMap& m_launchParams;
    CWorldHudLink& m_hud;
    std::set<std::string> m_purchaseButtons;
    std::set<std::string> m_toggleButtons;
};
