#include "world/hud/GameHud.h"
#include "world/hud/WorldHud.h"

#include "support/HeadlessWorld.h"
#include "support/fakes/FakeWorldHud.h"

#include <gtest/gtest.h>

#include <vector>

// The real HUD is built from the game's screen file, which needs fonts and a
// GL context; these checks hold for it before it is built, as a headless
// level steps it. Its built widgets are covered by GameHudTest.
namespace
{
template <class T> struct HudOver;
template <> struct HudOver<CFakeHud>
{
    IWorldHud& Get() { return hud; }
    CFakeHud hud;
};
template <> struct HudOver<CGameHud>
{
    IWorldHud& Get() { return GameHudOf(*world); }
    HeadlessWorld world = MakeHeadlessWorld();
};

template <class T> class WorldHudContract : public ::testing::Test
{
protected:
    HudOver<T> under;
};

using Huds = ::testing::Types<CFakeHud, CGameHud>;
TYPED_TEST_SUITE(WorldHudContract, Huds);

// The world's step stops the simulation while the game menu reads open, and
// steps a HUD that may lack any of its widgets: every call the world makes
// must be safe without them and leave the menu reading closed, or a level
// without a HUD would never move.
TYPED_TEST(WorldHudContract, WithoutItsWidgetsEveryCallIsSafeAndTheMenuReadsClosed)
{
    IWorldHud& hud = this->under.Get();
    EXPECT_FALSE(hud.IsGameMenuOpen());
    HudCounters counters;
    counters.resources = 3;
    counters.maxResources = 10;
    counters.paused = true;
    hud.Update(16);
    hud.RefreshCounters(counters);
    hud.RefreshMarineTabs(std::vector<SquadSlot>(2));
    hud.RemoveMarineTab(2);
    hud.RemoveMarineTab(9);
    hud.HideSelectionBox();
    hud.ShowCommandPrompt("Select a target");
    hud.ShowFloatingText(vect2f(50.0f, 50.0f), "+5", "White");
    hud.ShowAmmunitionGain(true);
    hud.ShowAmmunitionGain(false);
    hud.Update(16);
    EXPECT_FALSE(hud.IsGameMenuOpen());
}
} // namespace
