/*
 * Drives a headless level through its input side and checks what comes out: orders recorded by
 * fake units, the selection, the input mode, menus, notices and counters. The fixture builds the
 * world around fake services, a fake HUD, a factory and a small menu tree, and its helpers turn
 * world points into screen events and step the world so that these take effect. Some tests go the
 * player's way with Click, Box and Hold, others call OnUIEvent, DoAction or DispatchCommand
 * directly. Constants and preferences sit in singletons shared by all tests, so a test that
 * changes one sets it again at its end.
 */
#include "engine/ConstantManager.h"
#include "audio/AudioEngine.h"
#include "engine/KeyBindings.h"
#include "map/VectorMap.h"
#include "platform/SteamAchievements.h"
#include "support/HeadlessWorld.h"
#include "ui/UIGroup.h"
#include "ui/UIParent.h"
#include "ui/UIRectangle.h"
#include "engine/Preferences.h"
#include "ui/UITextRect.h"
#include "world/contracts/Commandable.h"
#include "world/input/ControlGroups.h"
#include "world/core/EntityFactory.h"
#include "world/squad/Formation.h"
#include "world/level/GameWorld.h"
#include "world/contracts/CampaignBuffs.h"
#include "world/input/GameWorldInput.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/level/PlayerInputParts.h"
#include "world/core/WorldServices.h"
#include "world/contracts/StatManager.h"
#include "world/draw/WorldCamera.h"
#include "world/core/WorldCounters.h"
#include "world/draw/WorldDrawing.h"
#include "world/hud/WorldHudLink.h"
#include "world/squad/WorldSquad.h"

#include "support/fakes/FakeGameStateHost.h"
#include "OrderFakes.h"
#include "support/fakes/FakeWorldHud.h"
#include "support/fakes/FakeMutationManager.h"
#include "support/fakes/FakeStatManager.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Milliseconds of game time in one step; 30 steps make 480 ms, which is longer than the 300 ms of
// a double click.
constexpr int kStep = 16;

// A level with the HUD's menus, the human side and the factory faked, driven
// only through the world's input slots and steps, as the player drives it.
class PlayerOrdersTest : public ::testing::Test
{
protected:
    // Services() hands out the addresses of the fake managers while the world is being built,
    // which works because those members are declared, and so constructed, before the world. The
    // input and the root are made from the finished world.
    PlayerOrdersTest()
        : world(MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(), Services())),
          input(PlayerInputPartsOf(*world)), root(world.get())
    {
        world->SetInputHandler(&input);
        world->SetHud(&hud);
        // Listens before a test does anything, so the recorded notices cover the whole test.
        notes.Listen(*world);
        world->SetEntityFactory(&factory);
        world->GetHudLink().SetRoot(&root);
        world->SetGamePhase(GS_RUNNING);
        for (const char* name :
             {"commandMenu", "armouryMenu", "trainingMenu", "researchMenu", "constructionMenu"})
        {
            auto* menu = new CFakeBuildMenu(&root);
            // The command bar and the construction bar start open; the armoury, training and
            // research menus start closed and are opened by their toggles.
            menu->SetVisible(std::string(name) == "commandMenu" || std::string(name) == "constructionMenu");
            root.AddChild(menu, name);
            menus[name] = menu;
        }
        auto* gameMenu = new CUIGroup(&root);
        gameMenu->SetVisible(false);
        root.AddChild(gameMenu, "GameMenu");
        auto* chopper = new CUIGroup(&root);
        chopperButton = new CFakeBuildButton(chopper);
        chopper->AddChild(chopperButton, "ChopperButton");
        root.AddChild(chopper, "chopperGroup");

        factory.Register("CTargetSign",
                         [this](const EntitySpawn& spawn)
                         {
                             auto* sign = new CTestEntity(spawn.world, spawn.position);
                             sign->SetFlag(false, EF_IN_GRID);
                             signs.push_back(spawn.position);
                             return sign;
                         });
        // All four kinds share one maker. Capturing name by value copies a pointer to a string
        // literal, which stays valid when the factory calls the lambda long after the loop has
        // ended.
        for (const char* name : {"CTurret", "CMineField", "CTechStation", "CMediPod"})
            factory.Register(name,
                             [this, name](const EntitySpawn& spawn)
                             {
                                 auto* building =
                                     new CFakeBuilding(spawn.world, spawn.position, name, spawn.variant);
                                 // Kept in the order of creation, so buildings[0] is the first one
                                 // placed in a test.
                                 buildings.push_back(building);
                                 return building;
                             });
        CKeyBindings& keys = world->GetKeyBindings();
        // These two modifiers act by being held: CombineToggle adds to or takes from a selection,
        // BindToggle turns a group key into a binding.
        keys.AddBinding(SDLK_LSHIFT, "CombineToggle", "", "", false);
        keys.AddBinding(SDLK_LALT, "BindToggle", "", "", false);
        // Puts the pointer in the middle of the 1280 x 720 window and runs one step, so that a
        // test starts from a world that has been updated once.
        world->GetCamera().SetMousePosition(640, 360);
        Step();
    }
    // Members die in reverse order, so root goes before the world does. Detaching it here keeps
    // the world's HUD link from holding a pointer to a destroyed root.
    ~PlayerOrdersTest() override { world->GetHudLink().SetRoot(nullptr); }

    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            world->Update(kStep);
    }
    template <class T, class... Args> T* Add(Args&&... args)
    {
        // The world comes first in the constructor call, and the caller's arguments follow it.
        // Merging at once puts the entity into the level without a step, so a test can use it
        // before any time has passed.
        T* entity = new T(world.get(), std::forward<Args>(args)...);
        world->AddEntity(entity, true);
        world->MergePendingEntities();
        return entity;
    }
    void Hold(int32_t key, bool held)
    {
        // The key stays down until a second call with held = false, so a test can click or run
        // actions in between.
        world->OnKey(key, 0, held, false);
        Step();
    }
    void PointAt(const vect2f& p)
    {
        // Uses the camera as it stands now and rounds to whole pixels, so the pointer can end up
        // to half a pixel away from p. The point has to be on the screen: a coordinate of -3 would
        // turn into 65533 in the cast to 16 bits.
        const vect2f screen = world->GetCamera().WorldToScreen(p);
        world->OnMouseMove(static_cast<uint16_t>(std::lround(screen.x)),
                           static_cast<uint16_t>(std::lround(screen.y)));
        Step();
    }
    void Button(int button, bool pressed)
    {
        // Presses or releases where the pointer already is and runs no step, which leaves it to
        // the caller whether press and release fall into one step or into several.
        const vect2f screen = world->GetCamera().GetMouseScreenPos();
        world->OnMouseButton(button, pressed, static_cast<uint16_t>(screen.x),
                             static_cast<uint16_t>(screen.y));
    }
    void Click(int button, const vect2f& p)
    {
        // Takes two steps: one for the pointer to arrive and one that handles press and release
        // together. Two clicks in a row are therefore 32 ms apart.
        PointAt(p);
        Button(button, true);
        Button(button, false);
        Step();
    }
    void Box(const vect2f& from, const vect2f& to)
    {
        // The press gets a step of its own before the pointer moves on, so that the box starts at
        // from. The release comes after the pointer has reached to.
        PointAt(from);
        Button(1, true);
        Step();
        PointAt(to);
        Button(1, false);
        Step();
    }
    std::vector<CEntity*> Selected() const
    {
        // Gives one entry for each handle, in the selection's order, and filters nothing out. An
        // empty result thus means that the selection holds no handles at all.
        std::vector<CEntity*> out;
        for (const EHandle<>& handle : world->GetSelectedEntityHandles())
            out.push_back(handle.GetPtr());
        return out;
    }
    int CountNotes(NotificationType type) const
    {
        // Counts from the start of the test, as nothing here clears the list. A test that cares
        // about one step compares the count before and after it.
        int count = 0;
        for (const Notice& notice : notes.notices)
            count += notice.type == type ? 1 : 0;
        return count;
    }
    // The fakes every world of these tests gets.
    CGameWorld::ServicesSetUp Services()
    {
        // Called again for the extra worlds of the worker test, so those worlds share these same
        // fake objects with the fixture's own.
        return AllOf({Attach<IStatManager>(&stats), Attach<IHumanForces>(&forces),
                      Attach<IMarineUpgradeManager>(&upgrades), Attach<IMutationManager>(&mutations)});
    }
    bool HasNotice(const std::string& text) const
    {
        // Looks for the exact text among all notices so far. Clear mutations.notices first where
        // an earlier one could satisfy the check.
        for (const auto& line : mutations.notices)
            if (line.text == text)
                return true;
        return false;
    }
    // Runs the menu's refresh and nothing more: which commands come on still depends on the
    // selection and the active upgrades.
    void EnableAllCommands() { input.RefreshCommandMenu(); }

    // The order of the members matters. The HUD, the fake managers and the factory stand before
    // the world because it points at them while it lives; input and root stand after it because
    // they are built from it.
    CFakeHud hud;
    CFakeStatManager stats;
    CFakeHumanForces forces;
    CFakeMarineUpgradeManager upgrades;
    CFakeMutationManager mutations;
    CEntityFactory factory;
    HeadlessWorld world;
    CGameWorldInput input;
    CUIParent root;
    CRecordingNotifications notes;
    std::map<std::string, CFakeBuildMenu*> menus;
    CFakeBuildButton* chopperButton = nullptr;
    std::vector<vect2f> signs;
    std::vector<CFakeBuilding*> buildings;
};

void ExpectNear(const vect2f& expected, const vect2f& actual)
{
    // Directions are normalised with the fast inverse root.
    EXPECT_NEAR(expected.x, actual.x, 0.02f);
    EXPECT_NEAR(expected.y, actual.y, 0.02f);
}

// --- formations ---------------------------------------------------------------------------

TEST_F(PlayerOrdersTest, FormationRowsOfThreeStepBackAndShiftInTheOpen)
{
    const vect2f point(100.0f, 100.0f);
    const CVectorMap& map = world->GetVectorMap();
    const float spacing = CFormation::GetSpacing(map, point);
    // The left wall is 70 units away, where nine tenths of the distance would be 63. In the open
    // the spacing stops at 6.3 instead of growing with the distance.
    EXPECT_NEAR(6.3f, spacing, 1e-4f);
    // Facing right, the rows run along y. With a spacing of 6.3 the first three slots are (100,
    // 100), (100, 93.7) and (100, 106.3); the next row stands 1.26 back and half a spacing to the
    // side, at (98.74, 103.15) and (98.74, 96.85).
    const std::vector<vect2f> slots = CFormation::ComputeSlots(map, point, vect2f(1.0f, 0.0f), 5);
    ASSERT_EQ(5u, slots.size());
    const float L = spacing;
    ExpectNear(point, slots[0]);
    ExpectNear(point + vect2f(0.0f, -L), slots[1]);
    ExpectNear(point + vect2f(0.0f, L), slots[2]);
    ExpectNear(point + vect2f(-0.2f * L, 0.5f * L), slots[3]);
    ExpectNear(point + vect2f(-0.2f * L, -0.5f * L), slots[4]);

    // A zero facing gives no direction to lay rows along, so all four slots fall on the point
    // itself.
    for (const vect2f& slot : CFormation::ComputeSlots(map, point, vect2f(), 4))
        ExpectNear(point, slot);
}

TEST_F(PlayerOrdersTest, FormationNearAWallShrinksAndPullsSlotsInFront)
{
    // The floor's left wall runs along x = 30.
    const CVectorMap& map = world->GetVectorMap();
    const vect2f nearWall(33.0f, 100.0f);
    // Three units from the wall the spacing is nine tenths of that distance, 2.7.
    EXPECT_NEAR(0.9f * 3.0f, CFormation::GetSpacing(map, nearWall), 1e-3f);
    const vect2f atWall(31.0f, 100.0f);
    // One unit from the wall the same share would be 0.9, but the spacing does not go below 1.5.
    EXPECT_NEAR(1.5f, CFormation::GetSpacing(map, atWall), 1e-4f);

    // Facing up the wall, the m = -1 slot would stand behind it at x = 29.5;
    // it moves to the wall and one spacing back towards the line.
    const std::vector<vect2f> slots = CFormation::ComputeSlots(map, atWall, vect2f(0.0f, 1.0f), 3);
    ASSERT_EQ(3u, slots.size());
    ExpectNear(atWall, slots[0]);
    ExpectNear(vect2f(32.5f, 100.0f), slots[1]);
    // The wall at x = 30 plus one spacing of 1.5 gives 31.5, half a unit to the right of the
    // centre slot and on the floor's side of the wall.
    EXPECT_NEAR(31.5f, slots[2].x, 0.01f);
    EXPECT_FALSE(map.IsInsideWall(slots[2]));
}

// --- selection by mouse -----------------------------------------------------------------

TEST_F(PlayerOrdersTest, ClicksAndBoxesSelectUnits)
{
    auto* a = Add<CFakeUnit>(vect2f(90.0f, 100.0f));
    auto* b = Add<CFakeUnit>(vect2f(110.0f, 100.0f));
    Add<CFakeEnemy>(vect2f(100.0f, 120.0f));

    Click(1, a->GetPos());
    EXPECT_EQ(std::vector<CEntity*>{a}, Selected());
    EXPECT_EQ(1, a->selected);
    EXPECT_EQ(IM_IDLE, world->GetDrawing().GetInputMode());

    // Empty ground keeps what was selected.
    Click(1, vect2f(140.0f, 140.0f));
    EXPECT_EQ(std::vector<CEntity*>{a}, Selected());

    // A box without CombineToggle replaces the selection; an enemy inside is
    // not taken; a box around nothing keeps it.
    const size_t before = notes.notices.size();
    Box(vect2f(105.0f, 90.0f), vect2f(115.0f, 125.0f));
    EXPECT_EQ(std::vector<CEntity*>{b}, Selected());
    // The count covers the whole test so far, so it also shows that the two clicks before the box
    // posted no box selection.
    EXPECT_EQ(1, CountNotes(NT_ENTITY_BOX_SELECTION));
    EXPECT_GT(notes.notices.size(), before);
    Box(vect2f(140.0f, 140.0f), vect2f(150.0f, 150.0f));
    EXPECT_EQ(std::vector<CEntity*>{b}, Selected());
}

TEST_F(PlayerOrdersTest, CombineToggleAddsRemovesButNeverEmpties)
{
    auto* a = Add<CFakeUnit>(vect2f(90.0f, 100.0f));
    auto* b = Add<CFakeUnit>(vect2f(110.0f, 100.0f));
    Click(1, a->GetPos());
    // Held for the rest of the test, so the clicks below add or remove one unit and do not replace
    // the selection.
    Hold(SDLK_LSHIFT, true);
    Click(1, b->GetPos());
    EXPECT_EQ(2u, Selected().size());
    // A click on a unit that is already selected takes it out, which leaves b alone.
    Click(1, a->GetPos());
    EXPECT_EQ(std::vector<CEntity*>{b}, Selected());
    // The only selected unit stays selected.
    Click(1, b->GetPos());
    EXPECT_EQ(std::vector<CEntity*>{b}, Selected());
}

TEST_F(PlayerOrdersTest, PointerPrefersCommandableUnitsOverOthers)
{
    auto* crate = Add<CFakeActivatable>(vect2f(100.0f, 100.0f));
    // The odds are set against the unit: the crate lies on draw layer 9, and the pointer is 0.2
    // from its centre but 0.3 from the unit's. That the unit wins shows that taking orders counts
    // for more than closeness.
    crate->SetDrawLayer(9);
    auto* unit = Add<CFakeUnit>(vect2f(100.5f, 100.0f));
    PointAt(vect2f(100.2f, 100.0f));
    // The list is checked to hold a single entry, so the crate is not merely second behind the
    // unit.
    ASSERT_EQ(1u, world->GetDrawing().GetPointerTargets().size());
    EXPECT_EQ(unit, world->GetDrawing().GetPointerTargets().front().GetPtr());
}

// A HUD panel the pointer crossed on its way keeps nothing of the world
// from it: once the pointer is back over the map, a click picks the unit
// under it and a right click uses the crate under it. (The panel stays the
// HUD root's last hover child, which says nothing of where the pointer is now.)
TEST_F(PlayerOrdersTest, ThePointerBackFromTheHudPicksWhatLiesUnderIt)
{
    auto* unit = Add<CFakeUnit>(vect2f(60.0f, 60.0f));
    auto* crate = Add<CFakeActivatable>(vect2f(120.0f, 80.0f));
    // The middle of the 80 x 80 panel added below, turned into a world point because PointAt takes
    // world coordinates.
    const vect2f corner = world->GetCamera().ScreenToWorld(40, 40);
    root.AddChild(new CUIRectangle(&root, rectf(0.0f, 80.0f, 0.0f, 80.0f)), "panel");

    PointAt(corner);
    EXPECT_TRUE(world->GetDrawing().GetPointerOverUI()) << "the panel takes the pointer";
    Click(1, unit->GetPos());
    EXPECT_FALSE(world->GetDrawing().GetPointerOverUI());
    EXPECT_EQ(std::vector<CEntity*>{unit}, Selected());

    // Crosses the panel a second time, so that the right click is tried straight after it as well
    // and not just the left one.
    PointAt(corner);
    Click(3, crate->GetPos());
    ASSERT_EQ(1u, unit->orders.size());
    EXPECT_EQ(ICommandable::CT_ACTIVATE, unit->orders.back().type);
    EXPECT_EQ(crate, unit->orders.back().target);
}

// A person's quick flick and click: the pointer's move, the press and the
// release arrive in one step. The click acts on what lies under its own
// position, not on what the pointer rested on before; for each button, from
// a rest on another unit and from a rest on empty ground.
TEST_F(PlayerOrdersTest, AClickArrivingWithThePointerActsOnWhatLiesUnderIt)
{
    auto* a = Add<CFakeUnit>(vect2f(60.0f, 60.0f));
    auto* b = Add<CFakeUnit>(vect2f(90.0f, 100.0f));
    auto* enemy = Add<CFakeEnemy>(vect2f(120.0f, 100.0f));
    // Unlike Click, it runs no step between the move and the press. The world has therefore not
    // yet looked up what lies under the new position when the buttons arrive.
    const auto flickAndClick = [&](int button, const vect2f& at)
    {
        const vect2f screen = world->GetCamera().WorldToScreen(at);
        const auto x = static_cast<uint16_t>(std::lround(screen.x));
        const auto y = static_cast<uint16_t>(std::lround(screen.y));
        world->OnMouseMove(x, y);
        world->OnMouseButton(button, true, x, y);
        world->OnMouseButton(button, false, x, y);
        Step();
    };
    for (const vect2f& rest : {a->GetPos(), vect2f(150.0f, 150.0f)})
    {
        // Puts the selection back to a in each round; otherwise b would still be selected from the
        // round before and the check below would prove nothing.
        Click(1, a->GetPos());
        PointAt(rest);
        flickAndClick(1, b->GetPos());
        EXPECT_EQ(std::vector<CEntity*>{b}, Selected()) << "resting at " << rest.x << ", " << rest.y;

        PointAt(rest);
        // The orders of b pile up over both rounds, so the check is for one more than before and
        // not for a fixed number.
        const size_t orders = b->orders.size();
        flickAndClick(3, enemy->GetPos());
        ASSERT_EQ(orders + 1, b->orders.size());
        EXPECT_EQ(ICommandable::CT_ATTACK, b->orders.back().type);
        EXPECT_EQ(enemy, b->orders.back().target);
    }
}

// --- right-click orders ---------------------------------------------------------------------

TEST_F(PlayerOrdersTest, RightClickChoosesTheOrderFromWhatLiesUnderThePointer)
{
    // The four entities stand well apart, so each right click has one candidate under the pointer
    // and the order can depend on nothing else.
    auto* unit = Add<CFakeUnit>(vect2f(60.0f, 60.0f));
    auto* enemy = Add<CFakeEnemy>(vect2f(100.0f, 100.0f));
    auto* site = Add<CFakeActivatable>(vect2f(120.0f, 80.0f));
    auto* friendly = Add<CFakeUnit>(vect2f(80.0f, 120.0f));
    Click(1, unit->GetPos());

    Click(3, enemy->GetPos());
    ASSERT_EQ(1u, unit->orders.size());
    EXPECT_EQ(ICommandable::CT_ATTACK, unit->orders.back().type);
    EXPECT_EQ(enemy, unit->orders.back().target);
    // One order aimed at one target leaves one sign.
    EXPECT_EQ(1u, signs.size());

    Click(3, site->GetPos());
    ASSERT_EQ(2u, unit->orders.size());
    EXPECT_EQ(ICommandable::CT_ACTIVATE, unit->orders.back().type);
    EXPECT_EQ(site, unit->orders.back().target);

    // A friendly unit with nothing to activate is walked past to its point.
    Click(3, friendly->GetPos());
    ASSERT_EQ(3u, unit->orders.size());
    EXPECT_EQ(ICommandable::CT_MOVE, unit->orders.back().type);
    // Three right clicks with one unit selected count as three commands.
    EXPECT_EQ(3.0f, stats.values[ST_COMMANDS_ISSUED]);
}

TEST_F(PlayerOrdersTest, RightDragMovesToThePressPointFacingTheDrag)
{
    auto* a = Add<CFakeUnit>(vect2f(60.0f, 60.0f));
    auto* b = Add<CFakeUnit>(vect2f(62.0f, 60.0f));
    auto* enemy = Add<CFakeEnemy>(vect2f(100.0f, 100.0f));
    Box(vect2f(55.0f, 55.0f), vect2f(65.0f, 65.0f));
    ASSERT_EQ(2u, Selected().size());

    PointAt(enemy->GetPos());
    // The press lands on the enemy on purpose: a click there would be an attack, while the drag
    // that follows has to turn it into a move.
    Button(3, true);
    Step();
    PointAt(vect2f(100.0f, 140.0f)); // 40 units: far more than a fifteenth of the screen
    Button(3, false);
    Step();
    ASSERT_EQ(1u, a->orders.size());
    ASSERT_EQ(1u, b->orders.size());
    EXPECT_EQ(ICommandable::CT_MOVE, a->orders[0].type);
    // Facing up, the first row fills the centre, then one spacing to the
    // right; the unit further left takes the slot further left.
    const float spacing = CFormation::GetSpacing(world->GetVectorMap(), vect2f(100.0f, 100.0f));
    // Unit a started at x = 60 and b at x = 62, so a gets the centre slot and b the one a spacing
    // to its right, with the order from left to right kept.
    EXPECT_NEAR(100.0f, a->orders[0].point.x, 0.05f);
    EXPECT_NEAR(100.0f + spacing, b->orders[0].point.x, 0.05f);
    EXPECT_NEAR(100.0f, b->orders[0].point.y, 0.05f);
    // Two units were sent, and two move notices were posted.
    EXPECT_EQ(2, CountNotes(NT_ENTITY_MOVE_COMMAND));
}

TEST_F(PlayerOrdersTest, ARightDragOfExactlyTheReachIsADrag)
{
    // At scale 2 the reach is 720 x 0.5 / 15 = 24 units, 48 pixels of the
    // screen's 720; taken as 720 x 0.5 x (1 / 15) it comes out a little
    // longer, and a drag of exactly 24 units would count as a click.
    auto* unit = Add<CFakeUnit>(vect2f(60.0f, 60.0f));
    Click(1, unit->GetPos());
    ASSERT_EQ(1u, Selected().size());
    // Sets the position and its target together, and likewise the scale, so that the camera does
    // not glide during the steps and the pixel positions below keep their meaning.
    world->GetCamera().SetPosAndTarget(vect2f(100.0f, 100.0f));
    world->GetCamera().SetScaleAndTarget(2.0f);
    Step();
    // The window's middle (640, 360) shows (100, 100). At scale 2, 60 pixels below it are 30
    // units, so y is 70; the 12 pixels of the second position are 6 units, so y is 94.
    world->OnMouseMove(640, 300); // (100, 70)
    Step();
    Button(3, true);
    Step();
    world->OnMouseMove(640, 348); // (100, 94)
    Step();
    Button(3, false);
    Step();
    ASSERT_EQ(1u, unit->orders.size());
    EXPECT_EQ(ICommandable::CT_MOVE, unit->orders[0].type);
    // The release was at y = 94, so an order to y = 70 tells the press point from the release
    // point.
    EXPECT_NEAR(70.0f, unit->orders[0].point.y, 0.05f) << "a drag goes to the press point";
}

TEST_F(PlayerOrdersTest, QuickSecondRightClickAttackMovesOnlyWithThePreference)
{
    auto* unit = Add<CFakeUnit>(vect2f(60.0f, 60.0f));
    auto* enemy = Add<CFakeEnemy>(vect2f(100.0f, 100.0f));
    Click(1, unit->GetPos());
    // The first click is an attack in both cases; the preference decides what the second one
    // within the double-click time becomes.
    struct Case
    {
        bool preference;
        int expectedSecond;
    };
    for (const Case& c : {Case{false, ICommandable::CT_ATTACK}, Case{true, ICommandable::CT_ATTACKMOVE}})
    {
        Preferences::GetInstance().SetToggle("DoubleClickAttackMove", c.preference);
        unit->orders.clear();
        Click(3, enemy->GetPos());
        Click(3, enemy->GetPos()); // two steps later: well within 300 ms
        ASSERT_EQ(2u, unit->orders.size());
        EXPECT_EQ(c.expectedSecond, unit->orders[1].type) << c.preference;
        // Lets 480 ms pass, so that the next case's first click is not taken as the second half of
        // a pair.
        Step(30); // past the double-click time
    }
    // Preferences are shared by all tests, so a setting left on would change the right clicks of
    // those that run later.
    Preferences::GetInstance().SetToggle("DoubleClickAttackMove", false);
}

TEST_F(PlayerOrdersTest, BusyUnitsObeyOnlyWhenAloneInTheSelection)
{
    auto* busy = Add<CFakeUnit>(vect2f(60.0f, 60.0f));
    auto* idle = Add<CFakeUnit>(vect2f(62.0f, 60.0f));
    auto* enemy = Add<CFakeEnemy>(vect2f(100.0f, 100.0f));
    // Marks the unit as being in the middle of an activation, which is what holds back orders
    // given to a group.
    busy->activating = true;
    Box(vect2f(55.0f, 55.0f), vect2f(65.0f, 65.0f));
    // One point is open ground and the other an enemy, so both a move and an attack pass over the
    // busy unit while the idle one gets the two of them.
    for (const vect2f& at : {vect2f(140.0f, 60.0f), enemy->GetPos()})
        Click(3, at);
    EXPECT_TRUE(busy->orders.empty());
    EXPECT_EQ(2u, idle->orders.size());

    // The same kind of click reaches the busy unit once it is the whole selection.
    Click(1, busy->GetPos());
    Click(3, vect2f(140.0f, 60.0f));
    EXPECT_EQ(1u, busy->orders.size());
}

TEST_F(PlayerOrdersTest, AttackWithoutTargetBecomesAttackMoveAndCountsTwice)
{
    auto* unit = Add<CFakeUnit>(vect2f(60.0f, 60.0f));
    // Fills the selection directly, without the mouse, so that the test depends on DispatchCommand
    // alone.
    world->GetSelection().push_back(EHandle<>(unit));
    input.DispatchCommand("Command:Attack", vect2f(140.0f, 140.0f), nullptr, vect2f());
    ASSERT_EQ(1u, unit->orders.size());
    EXPECT_EQ(ICommandable::CT_ATTACKMOVE, unit->orders[0].type);
    // The attack counts once, and the attack-move it turns into, having found no target, counts
    // again.
    EXPECT_EQ(2.0f, stats.values[ST_COMMANDS_ISSUED]);

    // Nobody to take the attack-move: only the attack counts.
    world->GetSelection().clear();
    input.DispatchCommand("Command:Attack", vect2f(140.0f, 140.0f), nullptr, vect2f());
    // With nothing selected the total rises by one, from 2 to 3.
    EXPECT_EQ(3.0f, stats.values[ST_COMMANDS_ISSUED]);
}

// An attack or activation given only a point (a key's order at the pointer)
// looks for its target within reach of the point: the entity's radius plus
// one unit.
TEST_F(PlayerOrdersTest, AnOrderGivenAPointTakesTheNearestFittingTargetInReach)
{
    enum Kind
    {
        ENEMY,
        ENEMY_BUILDING,
        FRIEND,
        SITE,
        SITE_BUILDING,
        SITE_TAKEN
    };
    struct Case
    {
        const char* what;
        const char* command;
        std::vector<std::pair<Kind, float>> placed; // kind and distance from the point, in this order
        int chosen;                                 // index into placed; -1 for none
    };
    // The fakes have a radius of 1, so the reach is 2: a target at 1.5 can be chosen and one at
    // 2.5 cannot. For an attack, a building at 1.5 beats an enemy at 0.5, but for an activation
    // the site at 0.4 stays ahead of the building site at 1.4.
    const Case cases[] = {
        {"the nearer enemy", "Command:Attack", {{ENEMY, 1.5f}, {ENEMY, 0.5f}}, 1},
        {"a building met after a nearer enemy", "Command:Attack", {{ENEMY, 0.5f}, {ENEMY_BUILDING, 1.5f}}, 1},
        {"friends are passed over", "Command:Attack", {{FRIEND, 0.2f}, {ENEMY, 1.2f}}, 1},
        {"nothing in reach", "Command:Attack", {{ENEMY, 2.5f}}, -1},
        {"the nearer site", "Command:Activate", {{SITE, 1.4f}, {SITE, 0.4f}}, 1},
        {"a building site is no better", "Command:Activate", {{SITE, 0.4f}, {SITE_BUILDING, 1.4f}}, 0},
        {"a site nobody may take is passed over", "Command:Activate", {{SITE_TAKEN, 0.4f}, {SITE, 1.4f}}, 1},
    };
    // Stands far from all the points, so that it is not itself found as something near them.
    auto* unit = Add<CFakeUnit>(vect2f(20.0f, 180.0f));
    world->GetSelection().push_back(EHandle<>(unit));
    float x = 22.5f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case in a grid cell of its own (cells are 5 units), far from
        // the others.
        x += 10.0f;
        // The points run from x = 32.5 to 92.5 in steps of 10. Entities stay in the world from
        // case to case, but the farthest is placed 2.5 to the right of its own point, still 7.5
        // from the next one and out of reach.
        const vect2f point(x, 52.5f);
        std::vector<CEntity*> placed;
        for (const auto& entry : c.placed)
        {
            // Placed straight to the right, so the second number of the pair is the distance
            // itself.
            const vect2f at = point + vect2f(entry.second, 0.0f);
            switch (entry.first)
            {
            case ENEMY:
            case ENEMY_BUILDING:
                placed.push_back(Add<CFakeEnemy>(at, entry.first == ENEMY_BUILDING));
                break;
            case FRIEND:
                placed.push_back(Add<CFakeUnit>(at));
                break;
            case SITE:
            case SITE_BUILDING:
            case SITE_TAKEN:
            {
                auto* site = Add<CFakeActivatable>(at);
                site->SetBuildingForTest(entry.first == SITE_BUILDING);
                // Decides whether the site is offered to anyone. The taken site is nearer than the
                // free one in its case, so closeness alone would pick it.
                site->available = entry.first != SITE_TAKEN;
                placed.push_back(site);
                break;
            }
            }
        }
        Step(); // the grid is refilled each step
        unit->orders.clear();
        // Passes no target, so the dispatch has to look for one around the point.
        input.DispatchCommand(c.command, point, nullptr, vect2f());
        ASSERT_EQ(1u, unit->orders.size());
        if (c.chosen < 0)
        {
            // With nothing in reach, the attack falls back to an attack-move that carries no
            // target.
            EXPECT_EQ(ICommandable::CT_ATTACKMOVE, unit->orders[0].type);
            EXPECT_EQ(nullptr, unit->orders[0].target);
        }
        else
            EXPECT_EQ(placed[c.chosen], unit->orders[0].target);
    }
}

// Follows one grenade order through its modes: the menu event starts aiming, the press starts
// painting, and the release gives the order and returns to idle.
TEST_F(PlayerOrdersTest, PaintedGrenadeTargetNearThePointIsListedTwice)
{
    auto* unit = Add<CFakeUnit>(vect2f(60.0f, 60.0f));
    auto* enemy = Add<CFakeEnemy>(vect2f(100.0f, 100.0f));
    Click(1, unit->GetPos());
    // The event below passes through the command menu's gate, so the menu has to match the new
    // selection first.
    EnableAllCommands();
    world->OnUIEvent("Command:GrenadeAttack", nullptr);
    EXPECT_EQ(IM_GRENADE_AIM, world->GetDrawing().GetInputMode());
    PointAt(enemy->GetPos());
    Button(1, true);
    Step();
    EXPECT_EQ(IM_GRENADE_PAINT, world->GetDrawing().GetInputMode());
    Button(1, false);
    Step();
    EXPECT_EQ(IM_IDLE, world->GetDrawing().GetInputMode());
    ASSERT_EQ(1u, unit->orders.size());
    EXPECT_EQ(ICommandable::CT_GRENADE, unit->orders[0].type);
    // There is one enemy, yet two entries: it is taken once as painted and once more as lying near
    // the point. Two signs appear for the same reason.
    EXPECT_EQ(2u, unit->orders[0].targets.size());
    EXPECT_EQ(2u, signs.size());

    // Nothing to hit: a text at the pointer and no order.
    world->OnUIEvent("Command:GrenadeAttack", nullptr);
    // Aims at empty ground. The order count stays at one from the first part, so a throw without
    // targets would show up as a second order.
    Click(1, vect2f(140.0f, 60.0f));
    EXPECT_EQ(1u, unit->orders.size());
    ASSERT_FALSE(hud.texts.empty());
    EXPECT_EQ("NO VALID TARGETS", hud.texts.back().text);
}

TEST_F(PlayerOrdersTest, RightReleaseCancelsTargetingButEscapeSaysNothing)
{
    auto* unit = Add<CFakeUnit>(vect2f(60.0f, 60.0f));
    Click(1, unit->GetPos());
    EnableAllCommands();
    world->OnUIEvent("Command:Move", nullptr);
    EXPECT_EQ(IM_COMMAND_TARGET, world->GetDrawing().GetInputMode());
    EXPECT_EQ("Command:Move", menus["commandMenu"]->selected);
    // The right button normally sends the unit somewhere; while a command waits for its target, it
    // cancels that and gives no order.
    Click(3, vect2f(80.0f, 80.0f));
    EXPECT_EQ(IM_IDLE, world->GetDrawing().GetInputMode());
    EXPECT_TRUE(HasNotice("Command Cancelled"));
    EXPECT_TRUE(unit->orders.empty());

    // Without this, the notice from the right click would still be in the list and the last check
    // would fail.
    mutations.notices.clear();
    world->OnUIEvent("Command:GrenadeAttack", nullptr);
    Hold(SDLK_ESCAPE, true);
    EXPECT_EQ(IM_IDLE, world->GetDrawing().GetInputMode());
    EXPECT_FALSE(HasNotice("Command Cancelled"));
}

// --- command menu and the event gate ----------------------------------------------------------

TEST_F(PlayerOrdersTest, CommandMenuFollowsSelectionAndGatesOrders)
{
    auto* walker =
        Add<CFakeUnit>(vect2f(60.0f, 60.0f), std::set<ICommandable::ECommandType>{ICommandable::CT_MOVE});
    // Selecting by mouse refreshes the menu as well: this walker takes moves and nothing else, so
    // Move comes on and GrenadeAttack stays off.
    Click(1, walker->GetPos());
    EXPECT_TRUE(menus["commandMenu"]->IsEnabled("Command:Move"));
    EXPECT_FALSE(menus["commandMenu"]->IsEnabled("Command:GrenadeAttack"));

    // A key binding of an order the selection cannot give does nothing.
    world->OnUIEvent("Command:GrenadeAttack", nullptr);
    EXPECT_EQ(IM_IDLE, world->GetDrawing().GetInputMode());

    // The chopper strike shows whenever its upgrade is active.
    world->GetSelection().clear();
    upgrades.active.insert(MU_CHOPPER);
    // The selection and the upgrades were changed directly, so the refresh is called by hand. It
    // turns Move off, as there is nobody left to give it to, and the chopper strike on, which
    // needs no unit.
    input.RefreshCommandMenu();
    EXPECT_TRUE(menus["commandMenu"]->IsEnabled("Command:ChopperAttack"));
    EXPECT_FALSE(menus["commandMenu"]->IsEnabled("Command:Move"));
}

// --- building placement -------------------------------------------------------------------------

TEST_F(PlayerOrdersTest, PlaceTurretArmsAndTheNextClickOrdersTheNearestWorker)
{
    // Set to the 12 build points the level starts with, so that the price is met exactly.
    CConstantManager::GetInstance().SetString("TurretBPCost", "12");
    upgrades.active.insert(MU_TURRET);
    // The upgrade was put straight into the fake manager, so the available buttons have to be
    // worked out again before the event is sent.
    RefreshAvailableButtons(*world);
    // Measured from the building site at (100, 100), this worker is about 14 units away and the
    // other about 57.
    auto* near = Add<CFakeUnit>(vect2f(90.0f, 90.0f));
    auto* far = Add<CFakeUnit>(vect2f(60.0f, 60.0f));
    Box(vect2f(50.0f, 50.0f), vect2f(95.0f, 95.0f));
    ASSERT_EQ(2u, Selected().size());

    // Exactly the build points: enough.
    ASSERT_EQ(12, world->GetCounters().GetBuildPoints());
    world->OnUIEvent("Place:Turret", nullptr);
    EXPECT_EQ(IM_PLACE, world->GetDrawing().GetInputMode());
    EXPECT_EQ("Turret", world->GetDrawing().GetPendingAction());
    Click(1, vect2f(100.0f, 100.0f));
    EXPECT_EQ(IM_IDLE, world->GetDrawing().GetInputMode());
    ASSERT_EQ(1u, buildings.size());
    EXPECT_EQ("CTurret", buildings[0]->kind);
    EXPECT_EQ(1, CountNotes(NT_ENTITY_BUILD_ORDERED));
    // The order to build goes to one worker, the nearer one, even though both are selected.
    ASSERT_EQ(1u, near->orders.size());
    EXPECT_EQ(ICommandable::CT_ACTIVATE, near->orders[0].type);
    EXPECT_EQ(buildings[0], near->orders[0].target);
    EXPECT_TRUE(far->orders.empty());

    // On top of it: refused, and the mode stays for another try.
    world->OnUIEvent("Place:Turret", nullptr);
    // Half a unit from the first turret, so the two would overlap. The mode armed again at a price
    // of 12, so the first placement had not used up the points.
    Click(1, vect2f(100.5f, 100.0f));
    EXPECT_EQ(IM_PLACE, world->GetDrawing().GetInputMode());
    EXPECT_TRUE(HasNotice("Invalid Build Location"));
    EXPECT_EQ(1u, buildings.size());
    CConstantManager::GetInstance().SetString("TurretBPCost", "");
}

TEST_F(PlayerOrdersTest, PlaceEventAboveTheBuildPointsIsRefusedAtOnce)
{
    // One more than the 12 build points at hand. The refusal comes with the event itself, before
    // any mode is armed or a place is picked.
    CConstantManager::GetInstance().SetString("TurretBPCost", "13");
    upgrades.active.insert(MU_TURRET);
    RefreshAvailableButtons(*world);
    world->OnUIEvent("Place:Turret", nullptr);
    EXPECT_EQ(IM_IDLE, world->GetDrawing().GetInputMode());
    EXPECT_TRUE(HasNotice("Need 13 BP"));
    CConstantManager::GetInstance().SetString("TurretBPCost", "");
}

TEST_F(PlayerOrdersTest, CombineToggleKeepsPlacingButATechStationEndsIt)
{
    upgrades.active.insert(MU_MINES);
    RefreshAvailableButtons(*world);
    Add<CFakeUnit>(vect2f(60.0f, 60.0f));
    world->GetSquad().GetSlots().push_back(SquadSlot());
    Click(1, vect2f(60.0f, 60.0f));
    // Stays down to the end of the test. It keeps the mode armed after the first mine field, so
    // the second click builds again without another event.
    Hold(SDLK_LSHIFT, true);
    world->OnUIEvent("Place:Mines", nullptr);
    Click(1, vect2f(100.0f, 100.0f));
    EXPECT_EQ(IM_PLACE, world->GetDrawing().GetInputMode());
    Click(1, vect2f(110.0f, 100.0f));
    EXPECT_EQ(2u, buildings.size());

    input.DoAction("Place:TechStation:mu_chopper", vect2f());
    Click(1, vect2f(130.0f, 130.0f));
    // The key is still held, yet the tech station ends the mode after one placement.
    EXPECT_EQ(IM_IDLE, world->GetDrawing().GetInputMode());
    ASSERT_EQ(3u, buildings.size());
    EXPECT_EQ("CTechStation", buildings[2]->kind);
    // The upgrade in the action was written in small letters and still came out as MU_CHOPPER,
    // passed to the factory as the building's variant.
    EXPECT_EQ(MU_CHOPPER, buildings[2]->variant);

    // Upgrade 7 has no tech station: nothing happens, and that counts as done.
    EXPECT_TRUE(input.DoAction("TechStation:MU_GRENADES", vect2f(150.0f, 150.0f)));
    EXPECT_EQ(3u, buildings.size());
}

TEST_F(PlayerOrdersTest, PlaceArmsOnlyForABuildingKey)
{
    // Six keys that name no building: nothing, an unknown name, a known name in the wrong case, an
    // upgrade without a tech station, a missing upgrade and an unknown one. DoAction still returns
    // true for them, so the result does not tell whether placing was armed.
    for (const char* action : {"Place:", "Place:Bunker", "Place:turret", "Place:TechStation:MU_GRENADES",
                               "Place:TechStation:", "Place:TechStation:Nothing"})
    {
        SCOPED_TRACE(action);
        EXPECT_TRUE(input.DoAction(action, vect2f()));
        EXPECT_EQ(IM_IDLE, world->GetDrawing().GetInputMode());
        EXPECT_EQ("", world->GetDrawing().GetPendingAction());
    }
    // The building's name has to match in case, but the upgrade behind "TechStation:" may be in
    // small letters. The pending action keeps the key as it was written.
    for (const char* key : {"MediPod", "TechStation:mu_engineering"})
    {
        SCOPED_TRACE(key);
        input.DoAction(std::string("Place:") + key, vect2f());
        EXPECT_EQ(IM_PLACE, world->GetDrawing().GetInputMode());
        EXPECT_EQ(key, world->GetDrawing().GetPendingAction());
        // Escape leaves the mode, and the key is let go again, so that the next key starts from
        // idle.
        Hold(SDLK_ESCAPE, true);
        Hold(SDLK_ESCAPE, false);
        ASSERT_EQ(IM_IDLE, world->GetDrawing().GetInputMode());
    }
}

TEST_F(PlayerOrdersTest, WorkersEngineeringAndMissingUpgrades)
{
    struct Case
    {
        const char* name;
        bool worker;
        bool engineering;
        bool turretResearched;
        bool expectedResult;
        size_t expectedBuildings;
        const char* expectedNotice;
    };
    // The result and the building are separate matters: an order for something not researched
    // returns true although nothing is built, while a missing worker returns false. With
    // engineering active, no worker is needed.
    const Case cases[] = {
        {"no worker", false, false, true, false, 0, "No Available Workers"},
        {"engineering builds alone", false, true, true, true, 1, nullptr},
        {"not researched: taken, nothing built", true, false, false, true, 0, nullptr},
        {"worker ordered", true, false, true, true, 1, nullptr},
    };
    for (const Case& c : cases)
    {
        // A new world for each case keeps buildings and selection from carrying over. The fake
        // managers are still the shared ones, which is why their lists are cleared below.
        auto fresh = MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(), Services());
        fresh->SetHud(&hud);
        fresh->SetEntityFactory(&factory);
        CGameWorldInput orders(PlayerInputPartsOf(*fresh));
        mutations.notices.clear();
        buildings.clear();
        upgrades.active.clear();
        if (c.engineering)
            upgrades.active.insert(MU_ENGINEERING);
        if (c.turretResearched)
            upgrades.active.insert(MU_TURRET);
        CFakeUnit* worker = nullptr;
        if (c.worker)
        {
            worker = new CFakeUnit(fresh.get(), vect2f(60.0f, 60.0f));
            // The worker is left among the pending entities; putting its handle into the selection
            // is enough for it to be found.
            fresh->AddEntity(worker, true);
            fresh->GetSelection().push_back(EHandle<>(worker));
        }
        // Without "Place:" in front, the action builds at the given point at once and does not
        // wait for a click.
        const bool result = orders.DoAction("Turret", vect2f(100.0f, 100.0f));
        EXPECT_EQ(c.expectedResult, result) << c.name;
        EXPECT_EQ(c.expectedBuildings, buildings.size()) << c.name;
        if (c.expectedNotice)
        {
            EXPECT_TRUE(HasNotice(c.expectedNotice)) << c.name;
        }
        if (worker)
        {
            // Where a worker exists, it gets one order for a building and none when nothing was
            // built, so one number serves both checks.
            EXPECT_EQ(c.expectedBuildings, worker->orders.size()) << c.name;
        }
    }
    // The worlds made in the loop are gone by now, so the shared fake is pointed at the fixture's
    // world, which is still alive.
    forces.world = world.get();
}

TEST_F(PlayerOrdersTest, ActivatorSearchSkipsBusyTowingAndUnwillingMarines)
{
    auto* busy = Add<CFakeUnit>(vect2f(99.0f, 100.0f));
    busy->activating = true;
    auto* walker =
        Add<CFakeUnit>(vect2f(98.0f, 100.0f), std::set<ICommandable::ECommandType>{ICommandable::CT_MOVE});
    world->GetSelection() = {EHandle<>(busy), EHandle<>(walker)};
    // Nobody selected can build; the squad may, but not for an activate order.
    auto* squadMarine = Add<CFakeOrderMarine>(vect2f(150.0f, 150.0f), WT_AUTORIFLE, false);
    // The squad entry refers to the marine by its handle key. He stands about 71 units away, so he
    // is found through the squad and not for being near.
    SquadSlot slot;
    slot.marineKey = squadMarine->GetHandleKey();
    world->GetSquad().GetSlots().push_back(slot);
    // The result comes back as another of the object's base types, so dynamic_cast leads to the
    // concrete class before the pointers are compared. The true argument lets the search go on to
    // the squad when the selection has nobody.
    EXPECT_EQ(squadMarine,
              dynamic_cast<CFakeOrderMarine*>(input.FindActivator(vect2f(100.0f, 100.0f), true, nullptr)));
    EXPECT_EQ(nullptr, input.FindActivator(vect2f(100.0f, 100.0f), false, nullptr));

    // Towing: the marine already towing this crate keeps it; one towing
    // another crate is never sent; equal distances keep the first found.
    auto* crate = Add<CFakeActivatable>(vect2f(100.0f, 100.0f), true);
    auto* other = Add<CFakeActivatable>(vect2f(120.0f, 100.0f), true);
    // One unit from the crate and so the nearest by far, which shows that towing something else
    // rules him out whatever the distance.
    auto* towingOther = Add<CFakeUnit>(vect2f(100.0f, 101.0f));
    auto* first = Add<CFakeUnit>(vect2f(110.0f, 110.0f));
    auto* second = Add<CFakeUnit>(vect2f(90.0f, 90.0f));
    // Fixes the same path length for both, so that the order in the selection decides.
    first->pathDistance = second->pathDistance = 14.0f;
    other->tower = towingOther;
    world->GetSelection() = {EHandle<>(towingOther), EHandle<>(first), EHandle<>(second)};
    EXPECT_EQ(first, dynamic_cast<CFakeUnit*>(input.FindActivator(crate->GetPos(), false, crate)));
    // The only change from the check before: second now tows this crate and wins over first, which
    // had won the tie.
    crate->tower = second;
    EXPECT_EQ(second, dynamic_cast<CFakeUnit*>(input.FindActivator(crate->GetPos(), false, crate)));
}

// --- named actions ------------------------------------------------------------------------------

TEST_F(PlayerOrdersTest, SquadSelectionByNumberToggleAndWholeSquad)
{
    std::vector<CFakeMarine*> marines;
    for (int i = 0; i < 3; ++i)
    {
        // The marines stand at x = 60, 70 and 80, which puts their middle at (70, 60) for the
        // camera check at the end.
        auto* marine = Add<CFakeMarine>(vect2f(60.0f + 10.0f * static_cast<float>(i), 60.0f), 1, false);
        marines.push_back(marine);
        SquadSlot slot;
        slot.marineKey = marine->GetHandleKey();
        world->GetSquad().GetSlots().push_back(slot);
    }
    // Numbers start at 1 and the squad has three members, so 0 and 4 fall outside on either side,
    // and "x" is no number.
    for (const char* nothing : {"MarineSelect:0", "MarineSelect:x", "MarineSelect:4"})
    {
        input.DoAction(nothing, vect2f());
        EXPECT_TRUE(Selected().empty()) << nothing;
    }
    input.DoAction("MarineSelect:2", vect2f());
    EXPECT_EQ(std::vector<CEntity*>{marines[1]}, Selected());
    // Unlike the mouse, the key toggle may empty the selection.
    Hold(SDLK_LSHIFT, true);
    // Number 2 is already selected as the only one, so toggling it leaves nobody.
    input.DoAction("MarineSelect:2", vect2f());
    EXPECT_TRUE(Selected().empty());
    Hold(SDLK_LSHIFT, false);

    const vect2f cameraTarget = world->GetCamera().GetTargetPos();
    input.DoAction("MarineSelect:All", vect2f());
    EXPECT_EQ(3u, Selected().size());
    // A group selection right after is another group: no framing.
    input.DoAction("Group:1", vect2f());
    // The selection of the whole squad was followed by a different key, so the camera's target
    // must not have moved.
    ExpectNear(cameraTarget, world->GetCamera().GetTargetPos());
    input.DoAction("MarineSelect:All", vect2f());
    Step();
    // The second selection of the whole squad in a row frames it: the target goes to the mean of
    // 60, 70 and 80, with y staying at 60.
    input.DoAction("MarineSelect:All", vect2f());
    ExpectNear(vect2f(70.0f, 60.0f), world->GetCamera().GetTargetPos());
}

TEST_F(PlayerOrdersTest, ControlGroupsBindMergeAndFollowRespawns)
{
    auto* marine = Add<CFakeMarine>(vect2f(60.0f, 60.0f), 1, false);
    auto* unit = Add<CFakeUnit>(vect2f(80.0f, 60.0f));
    SquadSlot slot;
    slot.marineKey = marine->GetHandleKey();
    world->GetSquad().GetSlots().push_back(slot);
    world->GetSelection() = {EHandle<>(marine)};
    // With BindToggle held, the group key stores the selection; without it, the same action
    // further down recalls the group.
    Hold(SDLK_LALT, true);
    input.DoAction("Group:3", vect2f());
    world->GetSelection() = {EHandle<>(unit)};
    // CombineToggle on top of BindToggle adds the unit to group 3. Without it the marine would be
    // replaced, and the recall would give one entity and not two.
    Hold(SDLK_LSHIFT, true);
    input.DoAction("Group:3", vect2f());
    EXPECT_TRUE(HasNotice("Group 3 Bound"));
    Hold(SDLK_LSHIFT, false);
    Hold(SDLK_LALT, false);

    // The marine dies and a new one takes its squad entry.
    marine->Kill();
    Step();
    auto* respawned = Add<CFakeMarine>(vect2f(65.0f, 60.0f), 1, false);
    // The same squad entry now names another entity. The recall has to go by that entry, since the
    // handle that was selected at binding time belongs to the dead marine.
    world->GetSquad().GetSlots()[0].marineKey = respawned->GetHandleKey();
    world->GetSelection().clear();
    input.DoAction("Group:3", vect2f());
    const std::vector<CEntity*> selected = Selected();
    EXPECT_EQ(2u, selected.size());
    // Searched for by value, because the order in which the group comes back is not part of the
    // check.
    EXPECT_NE(selected.end(), std::find(selected.begin(), selected.end(), respawned));
    EXPECT_NE(selected.end(), std::find(selected.begin(), selected.end(), unit));
}

// A double tap on a group whose marines had all died sent the camera to the
// map's origin; it now stays where it is.
TEST_F(PlayerOrdersTest, ADoubleTapOnAGroupOfTheDeadLeavesTheCamera)
{
    auto* marine = Add<CFakeMarine>(vect2f(60.0f, 60.0f), 1, false);
    SquadSlot slot;
    slot.marineKey = marine->GetHandleKey();
    world->GetSquad().GetSlots().push_back(slot);
    world->GetSelection() = {EHandle<>(marine)};
    Hold(SDLK_LALT, true);
    input.DoAction("Group:2", vect2f());
    Hold(SDLK_LALT, false);
    // The squad entry keeps the dead marine's key, so the group still has a member to look up but
    // no entity behind it.
    marine->Kill();
    Step();

    const vect2f cameraTarget = world->GetCamera().GetTargetPos();
    const float cameraScale = world->GetCamera().GetTargetScale();
    // Recalled twice with no step between, so no game time passes between the taps. With no marine
    // left there is no middle to frame, and position and scale must both stay.
    input.DoAction("Group:2", vect2f());
    input.DoAction("Group:2", vect2f());
    EXPECT_TRUE(Selected().empty());
    ExpectNear(cameraTarget, world->GetCamera().GetTargetPos());
    EXPECT_FLOAT_EQ(cameraScale, world->GetCamera().GetTargetScale());
}

TEST_F(PlayerOrdersTest, WeaponUpgradePicksTheCheapestBoughtWeapon)
{
    // More than enough for the purchases that follow, so that the price is not what decides which
    // marine is upgraded.
    world->GetCounters().ChangeBuildPoints(100);
    auto* rifle1 = Add<CFakeMarine>(vect2f(60.0f, 60.0f), WT_AUTORIFLE, false);
    auto* rifle2 = Add<CFakeMarine>(vect2f(70.0f, 60.0f), WT_AUTORIFLE, false);
    world->GetSelection() = {EHandle<>(rifle1), EHandle<>(rifle2)};
    input.DoAction("UpgradeWeapon:WT_SNIPERRIFLE", vect2f());
    // Both rifles cost the same, and one order upgrades one marine: the first in the selection.
    EXPECT_EQ(WT_SNIPERRIFLE, rifle1->weapon);
    EXPECT_EQ(WT_AUTORIFLE, rifle2->weapon);

    // A crate flamer is kept over a bought weapon of equal or higher price.
    auto* crateFlamer = Add<CFakeMarine>(vect2f(80.0f, 60.0f), WT_FLAMETHROWER, true);
    // A bought weapon, as the false says, so it can be given up for the minigun. The flamer beside
    // it is marked true, as coming from a crate.
    auto* officer = Add<CFakeMarine>(vect2f(90.0f, 60.0f), WT_OFFICER, false);
    world->GetSelection() = {EHandle<>(crateFlamer), EHandle<>(officer)};
    input.DoAction("UpgradeWeapon:WT_MINIGUN", vect2f());
    EXPECT_EQ(WT_FLAMETHROWER, crateFlamer->weapon);
    EXPECT_EQ(WT_MINIGUN, officer->weapon);

    // Topped up again, so that the notice about missing marines cannot be hidden behind a lack of
    // points.
    world->GetCounters().ChangeBuildPoints(100);
    world->GetSelection().clear();
    input.DoAction("UpgradeWeapon:WT_MINIGUN", vect2f());
    EXPECT_TRUE(HasNotice("No Selected Marines"));
}

TEST_F(PlayerOrdersTest, StopReachesEveryUnitAndRecycleTakesTheBuilding)
{
    auto* walker =
        Add<CFakeUnit>(vect2f(60.0f, 60.0f),
                       std::set<ICommandable::ECommandType>{ICommandable::CT_MOVE, ICommandable::CT_RECYCLE});
    auto* building =
        Add<CFakeUnit>(vect2f(80.0f, 60.0f), std::set<ICommandable::ECommandType>{ICommandable::CT_RECYCLE});
    // Makes this unit count as a building although it shares the walker's class. Both of them take
    // CT_RECYCLE, so this flag is what sets them apart.
    building->SetBuildingForTest(true);
    world->GetSelection() = {EHandle<>(walker), EHandle<>(building)};
    input.DoAction("Command:Stop", vect2f());
    ASSERT_EQ(1u, building->orders.size());
    // The building lists recycling as its one command type and is still given the stop.
    EXPECT_EQ(ICommandable::CT_STOP, building->orders[0].type);

    input.DoAction("Command:Recycle", vect2f());
    // Still just the stop from before: with a building in the selection, the recycle order goes
    // there.
    EXPECT_EQ(1u, walker->orders.size());
    ASSERT_EQ(2u, building->orders.size());
    EXPECT_EQ(ICommandable::CT_RECYCLE, building->orders[1].type);
}

TEST_F(PlayerOrdersTest, DebugRenderTogglesAndRestore)
{
    // Drawing flags start on, so one toggle turns each of these off.
    input.DoAction("DebugRenderToggle:m_drawMasks", vect2f());
    input.DoAction("DebugRenderToggle:m_drawUI", vect2f());
    EXPECT_FALSE(world->GetDrawing().GetDrawFlag(CWorldDrawing::DF_MASKS));
    EXPECT_FALSE(world->GetDrawing().GetDrawFlag(CWorldDrawing::DF_UI));
    input.DoAction("DebugRenderToggle:Restore", vect2f());
    // Goes through all flags and not just the two that were changed, so a restore that left any
    // other one off would show.
    for (int flag = 0; flag < CWorldDrawing::DF_COUNT; ++flag)
        EXPECT_TRUE(world->GetDrawing().GetDrawFlag(static_cast<CWorldDrawing::DrawFlag>(flag))) << flag;
}

// --- mended faults --------------------------------------------------------------------------------

TEST_F(PlayerOrdersTest, CheatsNeedADebugRunAndResettingAchievementsDoesNot)
{
    SteamAchievements& achievements = SteamAchievements::GetInstance();
    // A headless world is no debug run: the cheats do nothing there...
    const int points = world->GetCounters().GetBuildPoints();
    input.DoAction("CheatResources", vect2f());
    EXPECT_EQ(points, world->GetCounters().GetBuildPoints());
    // ...but the reset of the achievements is not a cheat.
    achievements.SetAchievement("FirstBlood");
    // Tried both as a UI event and as a named action. The achievement is set again in between, or
    // the second check would pass without a reset.
    world->OnUIEvent("ResetAchievements", nullptr);
    EXPECT_FALSE(achievements.GetIsAchieved("FirstBlood"));
    achievements.SetAchievement("FirstBlood");
    input.DoAction("ResetAchievements", vect2f());
    EXPECT_FALSE(achievements.GetIsAchieved("FirstBlood"));

    // In a debug run the cheats work.
    CFakeGameStateHost debugHost({"debug"});
    // The host with the "debug" option is declared before this world and so outlives it. The fake
    // managers are not passed in here.
    auto debugWorld = MakeHeadlessWorld(200.0f, 200.0f, &debugHost);
    // Hides the fixture's fake of the same name: the points below are read from the manager this
    // world has itself.
    const IMarineUpgradeManager* upgrades = debugWorld->GetServices().Find<IMarineUpgradeManager>();
    ASSERT_NE(upgrades, nullptr);
    debugWorld->OnUIEvent("CheatResources", nullptr);
    // Both worlds start with the same build points, so the figure read from the fixture's world
    // serves as the base for the 100 added here.
    EXPECT_EQ(debugWorld->GetCounters().GetBuildPoints(), points + 100);
    EXPECT_EQ(upgrades->GetUpgradePoints(), 5);
}

TEST_F(PlayerOrdersTest, TooltipNeedsTheWidgetThatRaisedIt)
{
    auto* tips = new CUIGroup(&root);
    tips->SetVisible(false);
    auto* tipText = new CUITextRect(tips, rectf(0.0f, 100.0f, 0.0f, 20.0f), "SystemFontSmall", "");
    tips->AddChild(tipText, "tipText");
    root.AddChild(tips, "leftTipGroup");
    // The key is "String:ShortcutTip:" followed by what stands after "TooltipOver:" in the event.
    CConstantManager::GetInstance().SetString("String:ShortcutTip:Place:Turret", "Builds a turret");

    // Sent without a widget: there is no position to choose a box by, so none opens.
    world->OnUIEvent("TooltipOver:Place:Turret", nullptr);
    EXPECT_FALSE(tips->IsVisible());

    // A widget in the lower left quarter raises it.
    auto* button = new CUIRectangle(&root, rectf(10.0f, 50.0f, 10.0f, 50.0f));
    root.AddChild(button, "someButton");
    world->OnUIEvent("TooltipOver:Place:Turret", button);
    EXPECT_TRUE(tips->IsVisible());
    EXPECT_EQ("Builds a turret", tipText->GetText());
    CConstantManager::GetInstance().SetString("String:ShortcutTip:Place:Turret", "");
}

TEST_F(PlayerOrdersTest, EscapeClosesBuildMenusBeforeOpeningTheGameMenu)
{
    upgrades.active.insert(MU_TURRET);
    RefreshAvailableButtons(*world);
    world->OnUIEvent("Toggle:Armoury", nullptr);
    CUIElement* armoury = menus["armouryMenu"];
    CUIElement* gameMenu = root.GetChild("GameMenu");
    EXPECT_TRUE(armoury->IsVisible());
    // One press does one thing: the first closes the open build menu and leaves the game menu
    // shut, and the second, with nothing left to close, opens the game menu.
    Hold(SDLK_ESCAPE, true);
    Hold(SDLK_ESCAPE, false);
    EXPECT_FALSE(armoury->IsVisible());
    EXPECT_FALSE(gameMenu->IsVisible());
    Hold(SDLK_ESCAPE, true);
    Hold(SDLK_ESCAPE, false);
    EXPECT_TRUE(gameMenu->IsVisible());

    // With the menu open only its own entries act.
    const bool paused = world->GetIsPaused();
    // Sent while the game menu is open, so the pause state has to stay as it was. MenuResume, one
    // of the menu's own entries, still works.
    world->OnUIEvent("TogglePauseGame", nullptr);
    EXPECT_EQ(paused, world->GetIsPaused());
    world->OnUIEvent("MenuResume", nullptr);
    EXPECT_FALSE(gameMenu->IsVisible());
}

TEST_F(PlayerOrdersTest, BuyingMarinesRaisesThePrice)
{
    // Set after the fixture's world was made and still used, so the step in price is read when a
    // marine is bought.
    CConstantManager::GetInstance().SetString("IncrementMarineCostBP", "3");
    // The first marine costs "StartingMarineCostBP" (4 by default).
    EXPECT_EQ(4, world->GetSquad().GetMarinePrice());
    const size_t slots = world->GetSquad().GetSlots().size();
    world->OnUIEvent("MarineSpawn", nullptr);
    world->OnUIEvent("MarineSpawn", nullptr);
    EXPECT_EQ(slots + 2, world->GetSquad().GetSlots().size());
    // The price goes from 4 to 7 to 10. The two marines cost 4 + 7 = 11 of the 12 points, which
    // leaves 1.
    EXPECT_EQ(10, world->GetSquad().GetMarinePrice());
    EXPECT_EQ(12 - 4 - 7, world->GetCounters().GetBuildPoints());
    // 1 BP left against a price of 10: refused.
    world->OnUIEvent("MarineSpawn", nullptr);
    EXPECT_EQ(slots + 2, world->GetSquad().GetSlots().size());
    EXPECT_EQ(2, CountNotes(NT_MARINE_SPAWNED));
    CConstantManager::GetInstance().SetString("IncrementMarineCostBP", "");

    CConstantManager::GetInstance().SetString("StartingMarineCostBP", "6");
    // Needs a new world: the fixture's squad already has its price, and the starting price is
    // taken up when a world is made.
    EXPECT_EQ(6, MakeHeadlessWorld()->GetSquad().GetMarinePrice());
    CConstantManager::GetInstance().SetString("StartingMarineCostBP", "");
}
TEST_F(PlayerOrdersTest, TooltipsOpenInTheQuarterAwayFromTheirWidget)
{
    std::map<std::string, CUIGroup*> boxes;
    std::map<std::string, CUITextRect*> keys;
    std::map<std::string, CUIRectangle*> keyBoxes;
    // Builds the same tree under each of the four boxes: a shortcut group with its frame and key
    // text, and the tip's own text beside it. The maps keep the parts by the box's name.
    for (const char* name : {"leftTipGroup", "rightTipGroup", "topTipGroup", "topLeftTipGroup"})
    {
        auto* box = new CUIGroup(&root);
        box->SetVisible(false);
        auto* shortcut = new CUIGroup(box);
        keyBoxes[name] = new CUIRectangle(shortcut, rectf(0.0f, 150.0f, 0.0f, 20.0f));
        shortcut->AddChild(keyBoxes[name], "ShortcutBox");
        keys[name] = new CUITextRect(shortcut, rectf(0.0f, 150.0f, 0.0f, 20.0f), "SystemFontSmall", "");
        shortcut->AddChild(keys[name], "shortcutText");
        box->AddChild(shortcut, "shortcutGroup");
        box->AddChild(new CUITextRect(box, rectf(0.0f, 100.0f, 0.0f, 20.0f), "SystemFontSmall", ""),
                      "tipText");
        root.AddChild(box, name);
        boxes[name] = box;
    }
    world->GetKeyBindings().AddBinding(SDLK_q, "", "Place:Turret", "", false);
    struct Case
    {
        rectf bounds; // window pixels, y up; the window is 1280 x 720
        const char* box;
    };
    // The widget's middle is compared with the window's, (640, 360): 30 is left and low, 620 is
    // high. The last widget runs from 620 to 660, so its middle is exactly 640, which counts as
    // the right half.
    const Case cases[] = {
        {rectf(10.0f, 50.0f, 10.0f, 50.0f), "leftTipGroup"},
        {rectf(10.0f, 50.0f, 600.0f, 640.0f), "topLeftTipGroup"},
        {rectf(1200.0f, 1240.0f, 10.0f, 50.0f), "rightTipGroup"},
        {rectf(1200.0f, 1240.0f, 600.0f, 640.0f), "topTipGroup"},
        {rectf(620.0f, 660.0f, 10.0f, 50.0f), "rightTipGroup"}, // centred on the middle line
    };
    for (const Case& c : cases)
    {
        auto* widget = new CUIRectangle(&root, c.bounds);
        root.AddChild(widget, std::string());
        world->OnUIEvent("TooltipOver:Place:Turret", widget);
        // Checks all four boxes, so a second box opened by mistake fails as well as a missing one.
        for (const auto& box : boxes)
            EXPECT_EQ(box.first == c.box, box.second->IsVisible()) << c.box << " " << box.first;
        EXPECT_EQ("Q", keys[c.box]->GetText()) << c.box;
        world->OnUIEvent("TooltipOut:Place:Turret", widget);
        for (const auto& box : boxes)
            EXPECT_FALSE(box.second->IsVisible()) << box.first;
    }

    // Without a bound key the box says so; a wide key box is drawn smaller.
    auto* widget = new CUIRectangle(&root, rectf(10.0f, 50.0f, 10.0f, 50.0f));
    root.AddChild(widget, std::string());
    // Pairs the width of the key box with the scale expected of the shortcut group: full size at
    // 150, half at 400. The tip here is for MarineSpawn, which has no key bound.
    for (const auto& c : {std::make_pair(150.0f, 1.0f), std::make_pair(400.0f, 0.5f)})
    {
        keyBoxes["leftTipGroup"]->SetRect(rectf(0.0f, c.first, 0.0f, 20.0f));
        world->OnUIEvent("TooltipOver:MarineSpawn", widget);
        EXPECT_EQ("---", keys["leftTipGroup"]->GetText());
        EXPECT_FLOAT_EQ(c.second, boxes["leftTipGroup"]->GetChild("shortcutGroup")->ToCUIGroup()->GetScale())
            << c.first;
    }
}

TEST_F(PlayerOrdersTest, BuildMenusOpenOneAtATimeWithTheirKeys)
{
    upgrades.active = {MU_TURRET, MU_SNIPER};
    // With every upgrade locked, the research toggle near the end has nothing to offer and must be
    // refused.
    upgrades.locked = {0, 1, 2, 3, 4, 5, 6}; // nothing left to research
    RefreshAvailableButtons(*world);
    std::vector<std::string> sounds;
    // The observer holds a reference to the local list, so it has to be taken off before the test
    // returns; the audio engine is shared and would go on calling it.
    CAudioEngine::GetInstance().SetPlayObserver([&sounds](const std::string& name)
                                                { sounds.push_back(name); });
    // One key, a different order in each menu's context.
    CKeyBindings& keys = world->GetKeyBindings();
    // The last text is the context in which a binding counts. Both use Q, so which menu is open
    // decides what the key does.
    keys.AddBinding(SDLK_q, "", "Place:Turret", "Build", false);
    keys.AddBinding(SDLK_q, "", "UpgradeWeapon:WT_SNIPERRIFLE", "Train", false);
    // Cheap enough for the 12 points, so a wrongly built turret would arm placing and not just
    // fail for its price.
    CConstantManager::GetInstance().SetString("TurretBPCost", "1");

    world->OnUIEvent("Toggle:Armoury", nullptr);
    world->OnUIEvent("Toggle:Training", nullptr);
    // Opening the training menu has closed the armoury, and the construction bar marks the toggle
    // of the one that is open.
    EXPECT_FALSE(menus["armouryMenu"]->IsVisible());
    EXPECT_TRUE(menus["trainingMenu"]->IsVisible());
    EXPECT_EQ("Toggle:Training", menus["constructionMenu"]->selected);
    EXPECT_EQ("UIBuildMenuShown", sounds.back());
    // Only the training context is on: the key trains, it does not build.
    Hold(SDLK_q, true);
    Hold(SDLK_q, false);
    EXPECT_NE(IM_PLACE, world->GetDrawing().GetInputMode());
    EXPECT_TRUE(HasNotice("Need 30 BP")); // the sniper's price, not the turret's

    // The same toggle again closes the menu and takes the mark off the construction bar.
    world->OnUIEvent("Toggle:Training", nullptr);
    EXPECT_FALSE(menus["trainingMenu"]->IsVisible());
    EXPECT_EQ("UIBuildMenuHidden", sounds.back());
    EXPECT_EQ("", menus["constructionMenu"]->selected);
    // A toggle the research does not allow does nothing.
    world->OnUIEvent("Toggle:Research", nullptr);
    EXPECT_FALSE(menus["researchMenu"]->IsVisible());
    CAudioEngine::GetInstance().SetPlayObserver(nullptr);
    CConstantManager::GetInstance().SetString("TurretBPCost", "");
}

TEST_F(PlayerOrdersTest, ZoomStaysWithinTheCameraLimitsAndIsAnnounced)
{
    // Many more events than needed, so that the target scale is sure to have reached its limit.
    for (int i = 0; i < 40; ++i)
        world->OnUIEvent("ZoomIn", nullptr);
    EXPECT_FLOAT_EQ(world->GetCamera().GetMaxScale(), world->GetCamera().GetTargetScale());
    const int before = CountNotes(NT_MAP_ZOOM);
    // At the limit the scale no longer changes, but the zoom is still announced, with "in" as its
    // text.
    world->OnUIEvent("ZoomIn", nullptr);
    EXPECT_FLOAT_EQ(world->GetCamera().GetMaxScale(), world->GetCamera().GetTargetScale());
    EXPECT_EQ(before + 1, CountNotes(NT_MAP_ZOOM));
    EXPECT_EQ("in", notes.notices.back().text);
}

} // namespace

TEST_F(PlayerOrdersTest, TheWorldsCommandSideShowsThePromptResetsTheMenusAndClosesTheBuildMenus)
{
    auto* promptGroup = new CUIGroup(&root);
    auto* promptLine = new CUITextRect(promptGroup, rectf(0.0f, 200.0f, 0.0f, 20.0f), "SystemFontSmall", "");
    promptGroup->AddChild(promptLine, "commandPrompt");
    root.AddChild(promptGroup, "commandPromptGroup");

    // The text is kept even while the line is hidden; the group around it
    // (which holds the event indicator too) is left as it is.
    const struct
    {
        CommandPrompt prompt;
        bool shown;
    } prompts[] = {{{"Paint Targets", true}, true}, {{"Select Target", false}, false}, {{"", true}, true}};
    // Covers a shown text, a hidden one and an empty one that is still shown: the line's
    // visibility follows the flag and not the text.
    for (const auto& c : prompts)
    {
        world->GetHudLink().ShowCommandPrompt(c.prompt);
        EXPECT_EQ(c.prompt.text, promptLine->GetText());
        EXPECT_EQ(c.shown, promptLine->IsVisible()) << c.prompt.text;
        EXPECT_TRUE(promptGroup->IsVisible()) << c.prompt.text;
    }

    // An armed chopper strike with selections in the menus, then the reset.
    world->GetHudLink().ShowCommandPrompt(CommandPrompt{"Target Chopper Strike", true});
    // The fake button starts disabled, so it is enabled first; otherwise the check after the reset
    // would pass without the reset having done anything.
    chopperButton->SetDisabled(false);
    chopperButton->SetSelected(true);
    for (const char* name : {"armouryMenu", "commandMenu", "researchMenu"})
        menus[name]->SetButtonSelected("Something", true, false);
    world->GetHudLink().ResetCommandMenus();
    EXPECT_TRUE(chopperButton->disabled);
    EXPECT_TRUE(chopperButton->selected) << "disabled, not unselected";
    for (const char* name : {"armouryMenu", "commandMenu", "researchMenu"})
        EXPECT_TRUE(menus[name]->selected.empty()) << name;
    EXPECT_FALSE(promptLine->IsVisible());
    // The reset hides the line but leaves its last text in place.
    EXPECT_EQ("Target Chopper Strike", promptLine->GetText());
    EXPECT_TRUE(promptGroup->IsVisible());

    // Closing says whether a build menu was open; the command bar stays.
    // The left tip box's parts go back to their "normal" places; the box
    // itself keeps where the menu's toggle moved it.
    auto* tips = new CUIGroup(&root);
    tips->SetNamedPosition("normal", vect2f(0.0f, 0.0f));
    tips->SetNamedPosition("shifted", vect2f(0.0f, 90.0f));
    auto* tipPart = new CUIGroup(tips);
    tipPart->SetNamedPosition("normal", vect2f(4.0f, 0.0f));
    // Moved away from its "normal" place at (4, 0), so that going back there can be seen.
    tipPart->SetOffset(vect2f(30.0f, 0.0f));
    tips->AddChild(tipPart, "shortcutGroup");
    root.AddChild(tips, "leftTipGroup");
    upgrades.active.insert(MU_TURRET);
    RefreshAvailableButtons(*world);
    world->OnUIEvent("Toggle:Armoury", nullptr);
    ASSERT_TRUE(menus["armouryMenu"]->IsVisible());
    // Opening the armoury moved the box to its "shifted" place. It stays there after the menus
    // close, while the part inside it returns to (4, 0).
    ASSERT_EQ(tips->GetOffset(), vect2f(0.0f, 90.0f));
    EXPECT_TRUE(world->GetHudLink().CloseBuildMenus());
    EXPECT_FALSE(menus["armouryMenu"]->IsVisible());
    EXPECT_TRUE(menus["commandMenu"]->IsVisible());
    EXPECT_EQ(tipPart->GetOffset(), vect2f(4.0f, 0.0f));
    EXPECT_EQ(tips->GetOffset(), vect2f(0.0f, 90.0f));
    // The second call finds no build menu open and says so, although the command bar is still
    // visible.
    EXPECT_FALSE(world->GetHudLink().CloseBuildMenus());
}
