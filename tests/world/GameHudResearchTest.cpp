#include "ui/UIArrowGuide.h"
#include "engine/ConstantManager.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "support/AliasScope.h"
#include "ui/UIGroup.h"
#include "world/hud/GameHud.h"
#include "world/contracts/CampaignBuffs.h"
#include "world/core/EntityWorld.h"
#include "world/input/GameWorldInput.h"
#include "world/core/WorldCounters.h"
#include "world/core/WorldServices.h"

#include "HudStandIns.h"
#include "support/fakes/FakeWorldHud.h"
#include "support/fakes/FakeWorldInputHandler.h"
#include "support/fakes/FakeMarineUpgradeManager.h"

#include <gtest/gtest.h>

namespace
{
// A screen of just the widgets the research state touches, drawn as plain
// rectangles; the build menus and the chopper button are stand-ins.
const char* const kScreen = R"(<svg xmlns="http://www.w3.org/2000/svg"
     xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape" width="1280" height="720">
  <g inkscape:groupmode="layer" inkscape:label="HUD">
    <rect inkscape:label="armouryMenu" x="10" y="10" width="100" height="100"><desc>CUIBuildMenu</desc></rect>
    <rect inkscape:label="trainingMenu" x="10" y="120" width="100" height="100"><desc>CUIBuildMenu</desc></rect>
    <rect inkscape:label="constructionMenu" x="10" y="230" width="100" height="100"><desc>CUIBuildMenu</desc></rect>
    <g inkscape:label="chopperGroup">
      <desc>CUIGroup</desc>
      <rect inkscape:label="ChopperButton" x="200" y="10" width="50" height="50"><desc>CUIBuildButton</desc></rect>
    </g>
  </g>
</svg>)";

// The world's own HUD built from that screen, with the marine upgrades faked.
class GameHudResearchTest : public ::testing::Test
{
protected:
    // The world is handed the address of upgrades, which already exists because it is declared
    // earlier. The screen file and the setting can follow the world, as the tests build the HUD
    // from them later, through Build.
    GameHudResearchTest()
        : world(MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(),
                                  Attach<IMarineUpgradeManager>(&upgrades)))
    {
        m_dir.Write("hud.svg", kScreen);
        CConstantManager::GetInstance().SetString("GameUIFile", "RESEARCHHUD:hud.svg");
    }
    // The constant manager is a singleton, so the setting would otherwise outlive this fixture and
    // its temporary folder.
    ~GameHudResearchTest() override { CConstantManager::GetInstance().SetString("GameUIFile", ""); }

    CGameHud& Build()
    {
        CGameHud& hud = GameHudOf(*world);
        hud.Build();
        return hud;
    }

    CTempDir m_dir;
    CAliasScope m_alias{"RESEARCHHUD", m_dir.Path()};
    CCompositeStandIns composites;
    CFakeMarineUpgradeManager upgrades;
    HeadlessWorld world;
};
} // namespace

TEST_F(GameHudResearchTest, ButtonsStartFromTheResearchStateEvenWithoutACommandMenu)
{
    // Both sets are filled before Build, since no refresh call follows to bring the buttons up to
    // date.
    upgrades.active = {MU_ROBOTPOD, MU_SNIPER};
    upgrades.locked = {0, 1, 2, 3, 4, 5, 6};
    Build();
    CFakeBuildMenu* armoury = composites.Menu("armouryMenu");
    CFakeBuildMenu* training = composites.Menu("trainingMenu");
    CFakeBuildMenu* construction = composites.Menu("constructionMenu");
    ASSERT_TRUE(armoury && training && construction);
    // The medical pod's button follows MU_ROBOTPOD, active here; the robot pod has no button of
    // its own in this menu.
    EXPECT_TRUE(armoury->IsEnabled("Place:MediPod"));
    EXPECT_FALSE(armoury->HasButton("Place:RobotPod"));
    EXPECT_FALSE(armoury->IsEnabled("Place:ShieldProj"));
    EXPECT_TRUE(training->IsEnabled("UpgradeWeapon:WT_SNIPERRIFLE"));
    // Enabled although the active set holds only MU_ROBOTPOD and MU_SNIPER, neither of which is
    // this weapon's.
    EXPECT_TRUE(training->IsEnabled("UpgradeWeapon:WT_AUTORIFLE"));
    EXPECT_FALSE(training->IsEnabled("UpgradeWeapon:WT_OFFICER"));
    // No commandMenu on this screen: the construction toggles still follow
    // the research (training and armoury unlocked, no research available).
    EXPECT_TRUE(construction->IsEnabled("Toggle:Training"));
    EXPECT_TRUE(construction->IsEnabled("Toggle:Armoury"));
    EXPECT_FALSE(construction->IsEnabled("Toggle:Research"));
    // The purchase set is checked as well as the buttons because the two can differ; count gives 0
    // for an absent key.
    EXPECT_TRUE(EntitiesOf(*world).GetServices().Find<ICampaignBuffs>()->GetAvailablePurchaseButtons().count(
        "Place:MediPod"));
    EXPECT_TRUE(EntitiesOf(*world).GetServices().Find<ICampaignBuffs>()->GetAvailablePurchaseButtons().count(
        "UpgradeWeapon:WT_AUTORIFLE"));
    EXPECT_FALSE(EntitiesOf(*world).GetServices().Find<ICampaignBuffs>()->GetAvailablePurchaseButtons().count(
        "Place:Turret"));
    // Without the chopper upgrade its group stays hidden, its button ready.
    CUIElement* chopper = GameHudOf(*world).GetRoot().GetChild("chopperGroup");
    EXPECT_FALSE(chopper->IsVisible());
    auto* button = dynamic_cast<CFakeBuildButton*>(chopper->ToCUIGroup()->GetChild("ChopperButton"));
    ASSERT_NE(nullptr, button);
    EXPECT_FALSE(button->disabled);
    EXPECT_EQ("CommandChopper", button->icon);
    EXPECT_EQ("", button->text);
}

TEST_F(GameHudResearchTest, ResearchGainedAndLost)
{
    CGameHud& hud = Build();
    CFakeBuildMenu* armoury = composites.Menu("armouryMenu");
    ASSERT_NE(nullptr, armoury);
    CUIElement* chopper = hud.GetRoot().GetChild("chopperGroup");

    // Death ammunition doubles the maximum, not the count; losing it cuts both.
    upgrades.active.insert(MU_DEATHAMMO);
    hud.RefreshResearchButtons(MU_DEATHAMMO);
    EXPECT_EQ(20, CountersOf(*world).GetMaxResources());
    EXPECT_EQ(10, CountersOf(*world).GetResources());
    // Now 15 of 20, so the loss below has 5 to cut; left at 10, the count could not show the cut.
    CountersOf(*world).ChangeResources(5);
    // Both are read after the change of 5 and just before the loss, so that a difference can come
    // only from the cut.
    const int cooldown = CountersOf(*world).GetResourceCooldown();
    const int chargeMaximum = CountersOf(*world).GetResourceCharge().GetMaximum();
    upgrades.active.erase(MU_DEATHAMMO);
    hud.OnUpgradeLost(MU_DEATHAMMO);
    EXPECT_EQ(10, CountersOf(*world).GetMaxResources());
    EXPECT_EQ(10, CountersOf(*world).GetResources());
    // Cut, not spent: the cooldown does not restart and the charge keeps its pace.
    EXPECT_EQ(cooldown, CountersOf(*world).GetResourceCooldown());
    EXPECT_EQ(chargeMaximum, CountersOf(*world).GetResourceCharge().GetMaximum());

    upgrades.active.insert(MU_TURRET);
    hud.RefreshResearchButtons(MU_TURRET);
    EXPECT_TRUE(armoury->IsEnabled("Place:Turret"));
    EXPECT_TRUE(EntitiesOf(*world).GetServices().Find<ICampaignBuffs>()->GetAvailableToggles().count(
        "Toggle:Armoury"));
    upgrades.active.insert(MU_CHOPPER);
    hud.RefreshResearchButtons(MU_CHOPPER);
    EXPECT_TRUE(chopper->IsVisible());
    // The guide arrow points the player at the new button for two seconds,
    // then fades out.
    CUIElement* arrowElement = hud.GetRoot().GetChild("#UIHilight_Arrow:chopperGroup:ChopperButton");
    ASSERT_NE(nullptr, arrowElement);
    CUIArrowGuide* arrow = arrowElement->ToCUIArrowGuide();
    ASSERT_NE(nullptr, arrow);
    EXPECT_TRUE(arrow->IsVisible());
    // No update runs between the refresh and this check, so the whole time is left: 2000 ms plus
    // the fade.
    EXPECT_EQ(arrow->GetRemaining(), 2000 + CUIArrowGuide::kFadeMs);

    // Losing research: the chopper hides; the armoury button stays enabled,
    // but the toggle and the action gate follow the research.
    upgrades.active.erase(MU_CHOPPER);
    hud.OnUpgradeLost(MU_CHOPPER);
    EXPECT_FALSE(chopper->IsVisible());
    upgrades.active.erase(MU_TURRET);
    hud.OnUpgradeLost(MU_TURRET);
    EXPECT_TRUE(armoury->IsEnabled("Place:Turret"));
    EXPECT_FALSE(EntitiesOf(*world).GetServices().Find<ICampaignBuffs>()->GetAvailableToggles().count(
        "Toggle:Armoury"));
    EXPECT_FALSE(EntitiesOf(*world).GetServices().Find<ICampaignBuffs>()->GetAvailablePurchaseButtons().count(
        "Place:Turret"));
}

TEST_F(GameHudResearchTest, LosingResearchRecyclesOnlyItsOwnBuildings)
{
    CGameHud& hud = Build();
    std::vector<CFakeBuilding*> mines;
    for (int i = 0; i < 2; ++i)
        mines.push_back(new CFakeBuilding(&EntitiesOf(*world), vect2f(60.0f + 10.0f * i, 60.0f), "Mines", 0));
    auto* beacon = new CFakeBuilding(&EntitiesOf(*world), vect2f(90.0f, 60.0f), "TeleBeacon", 0);
    for (CFakeBuilding* building : {mines[0], mines[1], beacon})
        EntitiesOf(*world).AddEntity(building, false);
    // The buildings are merged in before the loss is reported, so that the HUD can find them in
    // the world rather than still pending.
    MergePendingEntitiesOf(*world);

    // Losing MU_TELEPORT takes no TeleBeacon with it.
    hud.OnUpgradeLost(MU_TELEPORT);
    EXPECT_EQ(0, beacon->recycled);
    hud.OnUpgradeLost(MU_MINES);
    // A count of exactly 1 also shows that the MU_TELEPORT loss before it left the mines alone.
    EXPECT_EQ(1, mines[0]->recycled);
    EXPECT_EQ(1, mines[1]->recycled);
    EXPECT_EQ(0, beacon->recycled);

    // The pods' research takes the medical pods with it; robot pods stay.
    auto* medical = new CFakeBuilding(&EntitiesOf(*world), vect2f(60.0f, 90.0f), "MediPod", 0);
    auto* robot = new CFakeBuilding(&EntitiesOf(*world), vect2f(80.0f, 90.0f), "RobotPod", 0);
    EntitiesOf(*world).AddEntity(medical, false);
    EntitiesOf(*world).AddEntity(robot, false);
    // The pods were added after the first merge, so they need one of their own.
    MergePendingEntitiesOf(*world);
    hud.OnUpgradeLost(MU_ROBOTPOD);
    EXPECT_EQ(1, medical->recycled);
    EXPECT_EQ(0, robot->recycled);
}

TEST_F(GameHudResearchTest, TheMedicalPodsButtonFollowsThePodsResearch)
{
    CGameHud& hud = Build();
    CFakeBuildMenu* armoury = composites.Menu("armouryMenu");
    ASSERT_NE(nullptr, armoury);
    // Checked before the research is added, so that the later check proves a change and not a
    // button that starts enabled.
    EXPECT_FALSE(armoury->IsEnabled("Place:MediPod"));
    upgrades.active.insert(MU_ROBOTPOD);
    hud.RefreshResearchButtons(MU_ROBOTPOD);
    EXPECT_TRUE(armoury->IsEnabled("Place:MediPod"));
    const ICampaignBuffs* buffs = EntitiesOf(*world).GetServices().Find<ICampaignBuffs>();
    EXPECT_TRUE(buffs->GetAvailablePurchaseButtons().count("Place:MediPod"));
    // Its own key still places the robot pod.
    EXPECT_TRUE(buffs->GetAvailablePurchaseButtons().count("Place:RobotPod"));
}
