/*
 * Carries out the bought start bonuses and works out which purchase buttons and menu toggles the
 * upgrades allow. ApplyCampaignBuffs changes the world at each call, so it is meant to run once
 * per level. RefreshAvailableButtons rebuilds both sets and then passes the toggles to the
 * construction menu; it has to run again after an upgrade changes, since the getters return the
 * last result. The managers are looked up through the world's services at each use and may be
 * absent.
 */
#include "human/CampaignBuffs.h"

#include "engine/Log.h"
#include "engine/ParamMap.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "ui/UIParent.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/HumanForces.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/contracts/MutationManager.h"
#include "world/queries/RoleQueries.h"
#include "ui/WorldBuildMenu.h"
#include "world/core/WorldServices.h"
#include "world/hud/WorldHudLink.h"

#include <string>

namespace
{
// The start turret stands this far outside the point's circle.
constexpr float kStartTurretGap = 1.0f;

// Ties a button to the upgrade that must be active for it. Any negative number counts as no
// condition, so real upgrades must not be negative.
struct ButtonRule
{
    const char* name;
    int upgrade; // -1: always available
};

// In the order the buttons are offered.
const ButtonRule kPurchaseButtons[] = {
    {"UpgradeWeapon:WT_AUTORIFLE", -1},
    {"UpgradeWeapon:WT_MINIGUN", MU_MINIGUN},
    {"UpgradeWeapon:WT_FUSIONRIFLE", MU_FUSIONRIFLES},
    {"UpgradeWeapon:WT_FLAMETHROWER", MU_FLAMETHROWER},
    {"UpgradeWeapon:WT_SNIPERRIFLE", MU_SNIPER},
    {"UpgradeWeapon:WT_OFFICER", MU_OFFICER},
    {"UpgradeWeapon:WT_SABOTEUR", MU_SABOTEUR},
    {"Place:Turret", MU_TURRET},
    {"Place:SiegeGun", MU_SIEGEGUN},
    {"Place:Mines", MU_MINES},
    {"Place:ShieldProj", MU_MEDICENTER},
    {"Place:TeleBeacon", MU_TELEPORT},
    {"Place:Mortar", MU_MORTAR},
    {"Place:MediPod", MU_ROBOTPOD},
    // No button offers it, but its own key still places the robot pod.
    {"Place:RobotPod", MU_ROBOTPOD},
};

// One active upgrade of a list opens its menu. Both lists repeat upgrades of the table above and
// must be kept in step with it, or a new button could be available while its toggle stays off.
const int kTrainingUpgrades[] = {MU_MINIGUN, MU_FUSIONRIFLES, MU_FLAMETHROWER,
                                 MU_SNIPER,  MU_OFFICER,      MU_SABOTEUR};
const int kArmouryUpgrades[] = {MU_TURRET,   MU_SIEGEGUN, MU_MINES,   MU_MEDICENTER,
                                MU_TELEPORT, MU_MORTAR,   MU_ROBOTPOD};
const char* const kToggles[] = {"Toggle:Training", "Toggle:Armoury", "Toggle:Research"};
} // namespace

CCampaignBuffs::CCampaignBuffs(IEntityWorld& world, const CParamMap& launchParams, CWorldHudLink& hud)
    : m_world(world), m_launchParams(launchParams), m_hud(hud)
{
}

bool CCampaignBuffs::IsBought(const char* buff) const
{
    return m_launchParams.GetParam(buff) == "Yes";
}

bool CCampaignBuffs::IsUpgradeActive(int upgrade) const
{
    const IMarineUpgradeManager* upgrades = m_world.GetServices().Find<IMarineUpgradeManager>();
    // Without a manager each upgrade counts as inactive, which leaves just the autorifle button.
    return upgrades && upgrades->GetIsUpgradeActive(upgrade);
}

void CCampaignBuffs::ApplyCampaignBuffs()
{
    // The point nearest to vect2f() is taken. Without one neither bonus is applied, not even the
    // second, which needs no position.
    CEntity* point = GetNearestMarinePoint(m_world.GetRoles(), vect2f());
    if (!point)
        return;
    if (IsBought("CampaignBuff:BUFF_START_TURRET"))
    {
        const float angle = CRandomGenerator::GetInstance().GetRange(0.0f, TWO_PI);
        // With a point of radius 6 the turret stands 7 from its centre, in a random direction.
        const vect2f position = point->GetPos() + MakePolar(point->GetRadius() + kStartTurretGap, angle);
        IHumanForces* forces = m_world.GetServices().Find<IHumanForces>();
        // A missing service and a failed build both end as null, which is logged while the second
        // bonus still gets its turn.
        CEntity* turret = forces ? forces->CreateStartTurret(position) : nullptr;
        if (turret)
            m_world.AddEntity(turret, false);
        else
            CLog::GetInstance().Printf("ApplyCampaignBuffs: the start turret could not be built");
    }
    if (IsBought("CampaignBuff:BUFF_GENEINHIBITOR"))
    {
        if (IMutationManager* mutations = m_world.GetServices().Find<IMutationManager>())
            mutations->QueueMutation("ZU_NONE");
        else
            CLog::GetInstance().Printf("ApplyCampaignBuffs: no mutations to inhibit");
    }
}

void CCampaignBuffs::RefreshAvailableButtons()
{
    // Emptied first, so that a button whose upgrade is no longer active disappears.
    m_purchaseButtons.clear();
    for (const ButtonRule& rule : kPurchaseButtons)
        if (rule.upgrade < 0 || IsUpgradeActive(rule.upgrade))
            m_purchaseButtons.insert(rule.name);

    m_toggleButtons.clear();
    for (int upgrade : kTrainingUpgrades)
        if (IsUpgradeActive(upgrade))
        {
            m_toggleButtons.insert("Toggle:Training");
            break;
        }
    for (int upgrade : kArmouryUpgrades)
        if (IsUpgradeActive(upgrade))
        {
            m_toggleButtons.insert("Toggle:Armoury");
            break;
        }
    // Research stays open while anything of the first seven can still be had.
    const IMarineUpgradeManager* upgrades = m_world.GetServices().Find<IMarineUpgradeManager>();
    // Walks the enumerators by number, so their order matters: one inserted between these two
    // would count as well. The test is for unlocked, not for active as above.
    for (int upgrade = MU_MINI_GRENADES; upgrade <= MU_CHOPPER; ++upgrade)
        if (upgrades && upgrades->GetIsUpgradeUnlocked(upgrade))
        {
            m_toggleButtons.insert("Toggle:Research");
            break;
        }

    // The sets are complete by now, so the getters are right even without a HUD.
    CUIParent* hud = m_hud.GetRoot();
    if (!hud)
        return;
    // The cast gives null for a missing child as well as for one of another type. Toggles outside
    // the set are sent as disabled, which closes those opened earlier.
    if (IWorldBuildMenu* menu = dynamic_cast<IWorldBuildMenu*>(hud->GetChild("constructionMenu")))
        for (const char* toggle : kToggles)
            menu->SetButtonEnabled(toggle, m_toggleButtons.count(toggle) != 0);
}
