/*
 * Checks what a level's campaign buffs give the marines at its start, and which purchase buttons
 * and menu toggles the active upgrades open. The buff tests pass parameters to a headless world,
 * add capture points, call ApplyCampaignBuffs and read the outcome from recording fakes or from
 * the entities waiting to join the world. The points have to exist before that call, because
 * without one of the marines' no buff is given. The button tests change the fake upgrade manager's
 * sets, call RefreshAvailableButtons and compare the sets held by the buffs service and the fake
 * menu.
 */
#include "engine/RandomGenerator.h"
#include "human/HumanBuilding.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "ui/UIElement.h"
#include "ui/UIParent.h"
#include "world/core/EntityWorld.h"
#include "world/hud/WorldHudLink.h"
#include "ui/WorldBuildMenu.h"
#include "world/contracts/CampaignBuffs.h"
#include "world/core/WorldServices.h"

#include "support/fakes/FakeBuildMenu.h"
#include "support/fakes/FakeCapturePoint.h"
#include "support/fakes/FakeHumanForces.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "support/fakes/FakeMutationManager.h"
#include "support/fakes/FakeWorldHud.h"
#include "support/fakes/FakeWorldInputHandler.h"
#include "world/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
CParamMap Params(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    CParamMap params;
    for (const auto& pair : pairs)
        params.SetParam(pair.first, pair.second);
    return params;
}

// The members' order matters: the world is declared last, so the fakes are built before their
// addresses are attached and are destroyed after the world that holds them.
struct BuffWorld
{
    // Without forces the list gets a null entry in place of the fake, and the world's own
    // IHumanForces answers instead; the last buff test needs that to get a real building.
    explicit BuffWorld(const CParamMap& params, bool withForces = true)
        : world(MakeHeadlessWorld(
              200.0f, 200.0f, nullptr, params,
              AllOf({withForces ? Attach<IHumanForces>(&forces) : nullptr,
                     Attach<IMutationManager>(&mutations), Attach<IMarineUpgradeManager>(&upgrades)})))
    {
    }
    ICampaignBuffs& Buffs() const { return *EntitiesOf(*world).GetServices().Find<ICampaignBuffs>(); }
    CFakeHumanForces forces;
    CFakeMutationManager mutations;
    CFakeMarineUpgradeManager upgrades;
    HeadlessWorld world;
};

const CParamMap kBothBuffs =
    Params({{"CampaignBuff:BUFF_START_TURRET", "Yes"}, {"CampaignBuff:BUFF_GENEINHIBITOR", "Yes"}});

TEST(CampaignBuffs, TheStartTurretStandsJustOutsideTheMarinesFirstPoint)
{
    BuffWorld level(kBothBuffs);
    // This point is added first yet must not be chosen, so picking the earliest marine point would
    // fail the distance check below.
    CFakeCapturePoint* far = AddCapturePoint(EntitiesOf(*level.world), vect2f(150.0f, 150.0f), 0);
    CFakeCapturePoint* first = AddCapturePoint(EntitiesOf(*level.world), vect2f(60.0f, 50.0f), 0);
    AddCapturePoint(EntitiesOf(*level.world), vect2f(40.0f, 40.0f), 2); // the aliens' is no start
    CRandomGenerator::GetInstance().Seed(5u);
    level.mutations.queued = {"ZU_RUST"}; // what the level's own table queued
    level.Buffs().ApplyCampaignBuffs();

    ASSERT_EQ(level.forces.turrets.size(), 1u);
    const CEntity* turret = level.forces.turrets[0];
    EXPECT_NEAR((turret->GetPos() - first->GetPos()).Length(), first->GetRadius() + 1.0f, 1e-4f);
    // Not in the grid until the step refills it, like every entity added that way.
    EXPECT_EQ(PendingEntitiesOf(*level.world).back(), turret);
    // The inhibitor's empty entry goes behind what the level queued.
    EXPECT_EQ(level.mutations.queued, (std::vector<std::string>{"ZU_RUST", "ZU_NONE"}));
    (void)far;
}

TEST(CampaignBuffs, NoPointOfTheMarinesMeansNoBuffs)
{
    // Both buffs are bought and a point exists, but it belongs to side 3. The inhibitor places
    // nothing on the map, yet it is withheld along with the turret.
    BuffWorld level(kBothBuffs);
    AddCapturePoint(EntitiesOf(*level.world), vect2f(40.0f, 40.0f), 3);
    level.Buffs().ApplyCampaignBuffs();
    EXPECT_TRUE(level.forces.turrets.empty());
    EXPECT_TRUE(level.mutations.queued.empty());
}

TEST(CampaignBuffs, OnlyAnExactYesBuysABuff)
{
    for (const char* value : {"yes", "Yes ", "YES", "1"})
    {
        BuffWorld level(
            Params({{"CampaignBuff:BUFF_START_TURRET", value}, {"CampaignBuff:BUFF_GENEINHIBITOR", value}}));
        // With a marine point present, the value is the one thing left that can withhold the
        // buffs; without it the test would pass for the wrong reason.
        AddCapturePoint(EntitiesOf(*level.world), vect2f(60.0f, 50.0f), 0);
        level.Buffs().ApplyCampaignBuffs();
        EXPECT_TRUE(level.forces.turrets.empty()) << '"' << value << '"';
        EXPECT_TRUE(level.mutations.queued.empty()) << '"' << value << '"';
    }
}

TEST(CampaignBuffs, TheRealForcesRaiseAFinishedTurretThatCannotBeRecycled)
{
    BuffWorld level(Params({{"CampaignBuff:BUFF_START_TURRET", "Yes"}}), false);
    AddCapturePoint(EntitiesOf(*level.world), vect2f(60.0f, 50.0f), 0);
    // Recycling is researched here so that a missing upgrade cannot be why the turret refuses to
    // be recycled.
    level.upgrades.active.insert(MU_RECYCLE);
    level.Buffs().ApplyCampaignBuffs();
    // Calling back() on an empty list is undefined, hence the assertion. The turret is last
    // because the capture point was added before the buffs ran.
    ASSERT_FALSE(PendingEntitiesOf(*level.world).empty());
    auto* turret = dynamic_cast<CHumanBuilding*>(PendingEntitiesOf(*level.world).back());
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->GetBuildingKey(), "Turret");
    EXPECT_TRUE(turret->GetIsComplete());
    EXPECT_FALSE(turret->GetRecycling().GetIsRecyclable());
    EXPECT_TRUE(turret->GetIsRuinable());
    EXPECT_TRUE(turret->GetIsAutoBuild());
}

// --- purchase buttons -------------------------------------------------------------------------------

class PurchaseButtonsTest : public ::testing::Test
{
protected:
    PurchaseButtonsTest() : level(CParamMap()), root(UIOwnerOf(*level.world))
    {
        // The menu joins the tree under a fixed name and the tree is then linked to the HUD;
        // RefreshAvailableButtons is given just the entity world and reaches the menu that way.
        menu = new CFakeBuildMenu(&root);
        root.AddChild(menu, "constructionMenu");
        HudLinkOf(*level.world).SetRoot(&root);
        // Research locked unless a test opens it.
        for (int upgrade = MU_MINI_GRENADES; upgrade <= MU_CHOPPER; ++upgrade)
            level.upgrades.locked.insert(upgrade);
    }
    // The body runs while root is still alive. Root is declared after level and so destroyed
    // before it; a link left set would point at a dead root during the world's own teardown.
    ~PurchaseButtonsTest() override { HudLinkOf(*level.world).SetRoot(nullptr); }

    BuffWorld level;
    CUIParent root;
    CFakeBuildMenu* menu;
};

TEST_F(PurchaseButtonsTest, ATurretUpgradeOpensItsButtonAndTheArmoury)
{
    level.upgrades.active = {MU_TURRET};
    RefreshAvailableButtons(EntitiesOf(*level.world));
    // The rifle's button is there with no upgrade behind it, yet it does not open Training. The
    // map comparison below is exact, so closed toggles have to be reported as false and not left
    // out.
    EXPECT_EQ(level.Buffs().GetAvailablePurchaseButtons(),
              (std::set<std::string>{"UpgradeWeapon:WT_AUTORIFLE", "Place:Turret"}));
    EXPECT_EQ(level.Buffs().GetAvailableToggles(), std::set<std::string>{"Toggle:Armoury"});
    EXPECT_EQ(menu->enabledByName,
              (std::map<std::string, bool>{
                  {"Toggle:Training", false}, {"Toggle:Armoury", true}, {"Toggle:Research", false}}));

    // Research opens while any of the first seven upgrades is not locked.
    level.upgrades.locked.erase(MU_CHOPPER);
    RefreshAvailableButtons(EntitiesOf(*level.world));
    EXPECT_TRUE(menu->enabledByName["Toggle:Research"]);
}

TEST_F(PurchaseButtonsTest, EachUpgradeOpensItsOwnButton)
{
    struct Case
    {
        int upgrade;
        const char* button;
        const char* toggle;
    };
    // The pairing cannot be read off the names: MU_MEDICENTER, for instance, opens
    // Place:ShieldProj. The weapon rows open Training and the placed ones Armoury.
    const Case cases[] = {
        {MU_MINIGUN, "UpgradeWeapon:WT_MINIGUN", "Toggle:Training"},
        {MU_FUSIONRIFLES, "UpgradeWeapon:WT_FUSIONRIFLE", "Toggle:Training"},
        {MU_FLAMETHROWER, "UpgradeWeapon:WT_FLAMETHROWER", "Toggle:Training"},
        {MU_SNIPER, "UpgradeWeapon:WT_SNIPERRIFLE", "Toggle:Training"},
        {MU_OFFICER, "UpgradeWeapon:WT_OFFICER", "Toggle:Training"},
        {MU_SABOTEUR, "UpgradeWeapon:WT_SABOTEUR", "Toggle:Training"},
        {MU_SIEGEGUN, "Place:SiegeGun", "Toggle:Armoury"},
        {MU_MINES, "Place:Mines", "Toggle:Armoury"},
        {MU_MEDICENTER, "Place:ShieldProj", "Toggle:Armoury"},
        {MU_TELEPORT, "Place:TeleBeacon", "Toggle:Armoury"},
        {MU_MORTAR, "Place:Mortar", "Toggle:Armoury"},
    };
    for (const Case& c : cases)
    {
        // Assigning replaces the whole set, so a button left over from the row before would show
        // as an extra entry in the comparison.
        level.upgrades.active = {c.upgrade};
        RefreshAvailableButtons(EntitiesOf(*level.world));
        EXPECT_EQ(level.Buffs().GetAvailablePurchaseButtons(),
                  (std::set<std::string>{"UpgradeWeapon:WT_AUTORIFLE", c.button}))
            << c.button;
        EXPECT_EQ(level.Buffs().GetAvailableToggles(), std::set<std::string>{c.toggle}) << c.button;
    }
    // The pods' research opens the medical pod's button, and the robot pod's
    // own key.
    level.upgrades.active = {MU_ROBOTPOD};
    RefreshAvailableButtons(EntitiesOf(*level.world));
    EXPECT_EQ(level.Buffs().GetAvailablePurchaseButtons(),
              (std::set<std::string>{"UpgradeWeapon:WT_AUTORIFLE", "Place:MediPod", "Place:RobotPod"}));
    EXPECT_EQ(level.Buffs().GetAvailableToggles(), std::set<std::string>{"Toggle:Armoury"});

    // The sets are rebuilt from scratch: a lost upgrade closes its button.
    // The rifle needs no research.
    level.upgrades.active.clear();
    RefreshAvailableButtons(EntitiesOf(*level.world));
    EXPECT_EQ(level.Buffs().GetAvailablePurchaseButtons(),
              (std::set<std::string>{"UpgradeWeapon:WT_AUTORIFLE"}));
    EXPECT_TRUE(level.Buffs().GetAvailableToggles().empty());
}

TEST_F(PurchaseButtonsTest, APricedButtonShowsItsPriceInItsTitle)
{
    // The title is put together from text and price, "Turret" and "6" giving "Turret (6 BP)",
    // while the cost field keeps the bare "6".
    AddPricedBuildButton(*menu, "Place:Turret", "Turret", "IconTurret", "6", false, "Guards a spot");
    ASSERT_EQ(menu->buttons.size(), 1u);
    const CFakeBuildMenu::Button& button = menu->buttons[0];
    EXPECT_EQ(button.name, "Place:Turret");
    EXPECT_EQ(button.text, "Turret (6 BP)");
    EXPECT_EQ(button.icon, "IconTurret");
    EXPECT_EQ(button.cost, "6");
    EXPECT_FALSE(button.enabled);
    EXPECT_EQ(button.tooltip, "Guards a spot");
}
} // namespace
