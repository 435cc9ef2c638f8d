/*
 * Sends key presses through a headless world whose HUD holds a real command bar, and checks the
 * input mode and the marked button that result. A key goes in through OnKey, the following Update
 * lets it take effect, and the mode is read from the world's drawing state. Which orders are open
 * depends on the selection, so the bar has to be refreshed whenever the selection is changed
 * directly.
 */
#include "engine/ConstantManager.h"
#include "engine/KeyBindings.h"
#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "ui/UIBuildButton.h"
#include "ui/UIBuildMenu.h"
#include "ui/UIParent.h"
#include "world/contracts/InputMode.h"
#include "world/contracts/Commandable.h"
#include "world/draw/WorldDrawing.h"
#include "world/hud/WorldHudLink.h"
#include "world/input/GameWorldInput.h"
#include "world/level/GameWorld.h"
#include "world/level/PlayerInputParts.h"

#include "OrderFakes.h"
#include "support/fakes/FakeWorldHud.h"
#include "support/fakes/FakeMutationManager.h"
#include "support/fakes/FakeStatManager.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

namespace
{
constexpr int kStep = 16;

// A level whose HUD holds the real command bar, loaded from a screen file,
// with the game's default key bindings: the player's order keys go through
// the bar's entries as they do in a level.
class CommandKeysTest : public ::testing::Test
{
protected:
    CommandKeysTest()
        : world(MakeHeadlessWorld(
              200.0f, 200.0f, nullptr, CParamMap(),
              AllOf({Attach<IStatManager>(&stats), Attach<IHumanForces>(&forces),
                     Attach<IMarineUpgradeManager>(&upgrades), Attach<IMutationManager>(&mutations)}))),
          input(PlayerInputPartsOf(*world)), root(world.get())
    {
        CConstantManager::GetInstance().LoadIncludeFile("ROOT:Data/includes/ui/widgets.xml");
        root.LoadSVG("TESTDATA:ui/command_hud.svg", 1280.0f, 720.0f);
        world->SetInputHandler(&input);
        world->SetHud(&hud);
        world->GetHudLink().SetRoot(&root);
        world->SetGamePhase(GS_RUNNING);
        // The keys a, g and m used by the test get their meaning from these bindings.
        world->GetKeyBindings().LoadFile("ROOT:Data/def_keybinds.xml");
        // The result may be null, and a constructor cannot use a fatal gtest assertion, so the
        // test itself checks it before use.
        menu = root.GetChild("commandMenu")->ToCUIBuildMenu();
        if (menu)
        {
            // As the HUD fills it.
            menu->AddButton("Command:Recycle", "RECYCLE", "CommandRecycle", "", false, "");
            menu->AddButton("Command:AttackMove", "ASSAULT", "CommandAttackMove", "", false, "");
            menu->AddButton("Command:GrenadeAttack", "ROCKETS", "CommandGrenade", "", false, "");
        }
        world->Update(kStep);
    }
    // The root is declared after the world and so is destroyed before it; the link has to let go
    // of it first.
    ~CommandKeysTest() override { world->GetHudLink().SetRoot(nullptr); }

    // Press and release each get their own update, so the key is up again before the next press.
    void Press(int32_t key)
    {
        world->OnKey(key, 0, true, false);
        world->Update(kStep);
        world->OnKey(key, 0, false, false);
        world->Update(kStep);
    }
    // Writes the selection list directly, replacing what was there, so the command menu has to be
    // refreshed by hand.
    void Select(CEntity* unit)
    {
        world->GetSelection().clear();
        world->GetSelection().push_back(EHandle<>(unit));
        input.RefreshCommandMenu();
    }
    InputMode Mode() const { return world->GetDrawing().GetInputMode(); }

    // Members are built in this order: the aliases and fakes come before the world that is given
    // the fakes' addresses, and the input and root come after it because they are built from it.
    // Keep the order when adding members.
    CAliasScope rootAlias{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope dataAlias{"TESTDATA", KRELVANE_TEST_DATA};
    CFakeHud hud;
    CFakeStatManager stats;
    CFakeHumanForces forces;
    CFakeMarineUpgradeManager upgrades;
    CFakeMutationManager mutations;
    HeadlessWorld world;
    CGameWorldInput input;
    CUIParent root;
    CUIBuildMenu* menu = nullptr;
};

TEST_F(CommandKeysTest, OrderKeysWorkOnlyForWhatTheSelectionCanDoAndMarkTheBarsButton)
{
    ASSERT_NE(nullptr, menu) << "the screen's command bar is the real menu";
    auto* unit = new CFakeUnit(world.get(), vect2f(60.0f, 60.0f));
    world->AddEntity(unit, true);
    world->MergePendingEntities();

    // Nothing selected: the keys are dead and the bar's buttons disabled.
    Press(SDLK_a);
    Press(SDLK_m);
    EXPECT_EQ(IM_IDLE, Mode());

    Select(unit);
    EXPECT_FALSE(menu->FindButton("Command:AttackMove")->IsDisabled());
    EXPECT_FALSE(menu->FindButton("Command:Recycle")->IsDisabled());
    Press(SDLK_a);
    EXPECT_EQ(IM_COMMAND_TARGET, Mode());
    EXPECT_TRUE(menu->FindButton("Command:AttackMove")->IsSelected());

    // Pressed while the attack order is still pending: the new order replaces it without a cancel,
    // and the mark moves to the other button.
    Press(SDLK_g);
    EXPECT_EQ(IM_GRENADE_AIM, Mode());
    EXPECT_TRUE(menu->FindButton("Command:GrenadeAttack")->IsSelected());
    EXPECT_FALSE(menu->FindButton("Command:AttackMove")->IsSelected());

    Press(SDLK_m);
    EXPECT_EQ(IM_COMMAND_TARGET, Mode());
    // Moving and attacking share one input mode, so the pending action is what tells them apart.
    EXPECT_EQ("Command:Move", world->GetDrawing().GetPendingAction());

    // A unit that can only walk: the attack and grenade keys do nothing.
    Press(SDLK_ESCAPE);
    auto* walker = new CFakeUnit(world.get(), vect2f(90.0f, 90.0f),
                                 std::set<ICommandable::ECommandType>{ICommandable::CT_MOVE});
    world->AddEntity(walker, true);
    world->MergePendingEntities();
    Select(walker);
    EXPECT_TRUE(menu->FindButton("Command:AttackMove")->IsDisabled());
    // The mode has to be idle before the next two presses, or the check after them would prove
    // nothing.
    EXPECT_EQ(IM_IDLE, Mode());
    Press(SDLK_a);
    Press(SDLK_g);
    EXPECT_EQ(IM_IDLE, Mode());
    // The move key still works, so the other two were ignored for what the walker cannot do, not
    // because keys had stopped working.
    Press(SDLK_m);
    EXPECT_EQ(IM_COMMAND_TARGET, Mode());
}
} // namespace
