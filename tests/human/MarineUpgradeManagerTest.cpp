/*
 * Checks the marine upgrade manager at three levels: its static table, its status changes in a
 * headless world, and the research menu it drives. Prices go into the global constants before a
 * world is made, because they decide whether an upgrade starts inactive or already active. The
 * tests then reach the manager through the world's services and judge a change by its status and
 * its side effects: sounds, notices, counters and menu buttons. The last suite puts one set of
 * checks to both the fake manager and the real one, so the two cannot drift apart on them.
 */
#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "engine/LuaTable.h"
#include "human/MarineUpgradeManager.h"
#include "script/LuaObject.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "ui/UIParent.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldCounters.h"
#include "world/core/WorldServices.h"
#include "world/draw/WorldDrawing.h"

#include "support/fakes/FakeBuildMenu.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "world/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <luabind/object.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The position sets the price: entry 0 becomes 10 and entry 6 becomes 16, and the row test below
// expects 10 for MU_MINI_GRENADES up to 16 for MU_CHOPPER. The strings are lookup keys, so both
// their order and their exact spelling count.
const char* const kCostConstants[] = {"APNadesBPCost",   "AmmoSuppyBPCost",   "EngineeringBPCost",
                                      "DispersalBPCost", "ExtraMarineBPCost", "RegenerationBPCost",
                                      "ChopperBPCost"};

// Prices 10 + id for the seven researched upgrades, gone again afterwards.
class PricedUpgrades
{
public:
    // Writes to a process-wide singleton, so an instance must exist before the code under test
    // reads a price.
    PricedUpgrades()
    {
        for (int id = 0; id < 7; ++id)
            CConstantManager::GetInstance().SetString(kCostConstants[id], std::to_string(10 + id));
    }
    // The constants outlive the test, so they are reset here; otherwise a later test that wants no
    // prices would see these.
    ~PricedUpgrades()
    {
        for (const char* name : kCostConstants)
            CConstantManager::GetInstance().SetString(name, "");
    }
};

// Every sound the game asks for while it lives, muted or not.
class HeardSounds
{
public:
    // The observer holds this object's address. The destructor's body clears it before the names
    // are destroyed, so no sound is recorded into a dead vector.
    HeardSounds()
    {
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { names.push_back(name); });
    }
    ~HeardSounds() { CAudioEngine::GetInstance().SetPlayObserver(nullptr); }
    std::vector<std::string> names;
};

// Lets a test write launch parameters as a braced list of name and value pairs, set in the order
// given.
CParamMap Params(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    CParamMap params;
    for (const auto& pair : pairs)
        params.SetParam(pair.first, pair.second);
    return params;
}

class MarineUpgradeManagerTest : public ::testing::Test
{
protected:
    // Not done in SetUp, because tests differ in their launch parameters. It must run before
    // Upgrades(), Status() or LoadTable(), which all go through m_world. Listening starts once the
    // world stands, so notices posted while it is built are not recorded.
    void MakeWorld(const CParamMap& params = CParamMap())
    {
        m_world = MakeHeadlessWorld(200.0f, 200.0f, nullptr, params, Attach<IEffectSpawner>(&m_effects));
        m_notices.Listen(EntitiesOf(*m_world));
    }
    CMarineUpgradeManager& Upgrades()
    {
        // The service is registered under its interface; the cast gives the tests the real class,
        // whose GetUpgrade, LoadFromLua and InitMenus they call.
        auto* upgrades = dynamic_cast<CMarineUpgradeManager*>(
            EntitiesOf(*m_world).GetServices().Find<IMarineUpgradeManager>());
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and only compiles
        // in a void function.
        EXPECT_NE(upgrades, nullptr);
        return *upgrades;
    }
    int Status(int id) { return Upgrades().GetUpgrade(id).m_status; }
    // Reads the level table from a script's global "MarineUpgrades".
    void LoadTable(const char* script)
    {
        // The Lua state lives only for this call, so the manager has to take over what it needs
        // from the table before LoadFromLua returns.
        LuaObject lua;
        // A failure here leaves only this helper. The calling test goes on with the statuses it
        // had before.
        ASSERT_TRUE(lua.LoadBuffer(script));
        Upgrades().LoadFromLua(LuaTable::GetField(lua.GetGlobals(), "MarineUpgrades"));
    }

    // Members are destroyed in reverse order, so m_world goes before m_effects, which it was given
    // by address, and before the prices.
    PricedUpgrades m_prices;
    CFakeEffectSpawner m_effects;
    HeadlessWorld m_world;
    CRecordingNotifications m_notices;
};

// Reads the table through static calls only, so it needs prices but no world.
TEST(MarineUpgradeTable, RowsCarryTheirNamesTitlesPricesAndFreshStatus)
{
    PricedUpgrades prices;
    struct Row
    {
        int id;
        const char* name;
        const char* title;
        int price;
        const char* icon;
        const char* descKey;
    };
    const Row rows[] = {
        {MU_MINI_GRENADES, "MU_MINI_GRENADES", "GRENADES", 10, "ResearchMiniNades",
         "String:NadesResearchDesc"},
        {MU_DEATHAMMO, "MU_DEATHAMMO", "AMMO SUPPLY", 11, "ResearchAmmoSupply",
         "String:AmmosupplyResearchDesc"},
        {MU_ENGINEERING, "MU_ENGINEERING", "ENGINEERING", 12, "ResearchEngineering",
         "String:EngiResearchDesc"},
        {MU_DISPERSAL, "MU_DISPERSAL", "ROBOTICS", 13, "ResearchDispersal", "String:DisperseResearchDesc"},
        {MU_EXTRAMARINE, "MU_EXTRAMARINE", "REINFORCEMENT", 14, "ResearchExtraMarine",
         "String:ExtramarineResearchDesc"},
        {MU_REGENERATION, "MU_REGENERATION", "LIFE SUPPORT", 15, "ResearchRegeneration",
         "String:RegenResearchDesc"},
        {MU_CHOPPER, "MU_CHOPPER", "CHOPPER STIKE", 16, "ResearchChopper", "String:HeliResearchDesc"},
        {MU_GRENADES, "MU_GRENADES", "GRENADES", 0, "", ""},
        {MU_TURRET, "MU_TURRET", "TURRET", 0, "", ""},
        {MU_TELEPORT, "MU_TELEPORT", "TELEPORTER", 0, "", ""},
        {MU_SNIPER, "MU_SNIPER", "SNIPER", 0, "", ""},
        {MU_FLAMETHROWER, "MU_FLAMETHROWER", "FLAMETHROWER", 0, "", ""},
        {MU_FUSIONRIFLES, "MU_FUSIONRIFLES", "FUSION SHOTGUN", 0, "", ""},
        {MU_SABOTEUR, "MU_SABOTEUR", "SABOTEUR", 0, "", ""},
        {MU_OFFICER, "MU_OFFICER", "OFFICER", 0, "", ""},
        {MU_MINIGUN, "MU_MINIGUN", "MINIGUN", 0, "", ""},
        {MU_MINES, "MU_MINES", "SMART MINES", 0, "", ""},
        {MU_MEDICENTER, "MU_MEDICENTER", "SHIELD PROJECTOR", 0, "", ""},
        {MU_SIEGEGUN, "MU_SIEGEGUN", "SIEGE CANNON", 0, "", ""},
        {MU_MORTAR, "MU_MORTAR", "MORTAR", 0, "", ""},
        {MU_ROBOTPOD, "MU_ROBOTPOD", "ROBOTICS POD", 0, "", ""},
        {MU_RECYCLE, "MU_RECYCLE", "RECYCLE", 0, "", ""},
        {MU_BUNKERS, "MU_BUNKERS", "BUNKERS", 0, "", ""},
    };
    // A new upgrade changes the count and fails here until it has a row of its own above.
    ASSERT_EQ(sizeof(rows) / sizeof(rows[0]), static_cast<size_t>(CMarineUpgradeManager::GetUpgradeCount()));
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const MarineUpgrade record = CMarineUpgradeManager::GetUpgradeInfo(row.id);
        EXPECT_EQ(record.m_id, row.id);
        EXPECT_EQ(record.m_name, row.name);
        EXPECT_EQ(record.m_title, row.title);
        EXPECT_EQ(record.m_bpCost, row.price);
        EXPECT_EQ(record.m_icon, row.icon);
        EXPECT_EQ(record.m_descKey, row.descKey);
        EXPECT_FALSE(record.m_fixed);
        // The price alone decides the first status: MU_CHOPPER at 16 must be researched and starts
        // inactive, MU_TURRET at 0 starts active.
        EXPECT_EQ(record.m_status, row.price > 0 ? MUS_INACTIVE : MUS_ACTIVE);
    }
}

// A plain TEST, because the fixture would set the prices. The same MU_CHOPPER that costs 16 and is
// inactive in the row test is free and active here.
TEST(MarineUpgradeTable, AMissingCostConstantMakesTheUpgradeFree)
{
    // No prices set: every upgrade counts as free and starts in force.
    const MarineUpgrade chopper = CMarineUpgradeManager::GetUpgradeInfo(MU_CHOPPER);
    EXPECT_EQ(chopper.m_bpCost, 0);
    EXPECT_EQ(chopper.m_status, MUS_ACTIVE);
}

TEST_F(MarineUpgradeManagerTest, NumbersOutsideTheTableAreNeverActiveAndHaveAnEmptyRecord)
{
    MakeWorld();
    // One id below the table, the first one past its end, the value that means no upgrade, and one
    // far outside.
    for (int id : {-1, static_cast<int>(MU_COUNT), static_cast<int>(MU_NONE), 1000})
    {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Upgrades().GetIsUpgradeActive(id));
        EXPECT_FALSE(Upgrades().GetIsUpgradeUnlocked(id));
        // The empty record carries MU_COUNT as its id, not MU_NONE, so a caller that wants to
        // recognise it must compare with MU_COUNT.
        EXPECT_EQ(Upgrades().GetUpgrade(id).m_id, MU_COUNT);
        EXPECT_TRUE(Upgrades().GetUpgrade(id).m_name.empty());
        EXPECT_EQ(CMarineUpgradeManager::GetUpgradeInfo(id).m_id, MU_COUNT);
        // Changes to them are ignored rather than written past the table.
        Upgrades().ActivateUpgrade(id);
        Upgrades().DeactivateUpgrade(id);
        Upgrades().UnlockUpgrade(id);
        EXPECT_FALSE(Upgrades().GetIsUpgradeActive(id));
    }
    // The lookup ignores case but wants the whole name: one extra letter, as in MU_TURRETS, finds
    // nothing.
    EXPECT_EQ(Upgrades().FindUpgradeByName("mu_Turret"), MU_TURRET);
    EXPECT_EQ(Upgrades().FindUpgradeByName("MU_TURRETS"), MU_NONE);
    EXPECT_EQ(Upgrades().FindUpgradeByName(""), MU_NONE);
}

TEST_F(MarineUpgradeManagerTest, ALaunchWithoutCampaignParametersStartsFresh)
{
    MakeWorld();
    // Relies on the priced upgrades having the lowest ids: those up to MU_CHOPPER wait for
    // research, those after it are free and active.
    for (int id = 0; id < MU_COUNT; ++id)
        EXPECT_EQ(Status(id), id <= MU_CHOPPER ? MUS_INACTIVE : MUS_ACTIVE) << id;
}

// An unlock gives an upgrade the status its price calls for, so the free MU_TURRET is active at
// once while MU_CHOPPER at 16 is only open to research. Parameter names are matched with their
// case, unlike FindUpgradeByName, which accepts mu_Turret.
TEST_F(MarineUpgradeManagerTest, CampaignParametersLockAllThenUnlockWhatWasBought)
{
    MakeWorld(Params({{"LockAllUnsetUpgrades", "Yes"},
                      {"UnlockUpgrade:MU_TURRET", "Yes"},
                      {"UnlockUpgrade:MU_CHOPPER", "Yes"},
                      {"UnlockUpgrade:MU_MORTAR", "yes"},
                      {"UnlockUpgrade:mu_sniper", "Yes"}}));
    EXPECT_EQ(Status(MU_TURRET), MUS_ACTIVE);    // free: in force
    EXPECT_EQ(Status(MU_CHOPPER), MUS_INACTIVE); // priced: researchable
    EXPECT_EQ(Status(MU_MORTAR), MUS_LOCKED);    // only "Yes" counts
    EXPECT_EQ(Status(MU_SNIPER), MUS_LOCKED);    // names are exact here
    // Free upgrades are locked as well when no parameter names them.
    EXPECT_EQ(Status(MU_GRENADES), MUS_LOCKED);
}

TEST_F(MarineUpgradeManagerTest, LevelTableListsSetStatusesAndFixThem)
{
    MakeWorld();
    // Status words are read in any case, as "Locked" and "inactive" show. The number 7 and the
    // unknown MU_NOTHING are passed over without ending the list: MU_DEATHAMMO behind them is
    // still activated, which the resource limit below proves.
    LoadTable(R"(MarineUpgrades = {
        Default = "Locked",
        FreeUpgradesDefault = "inactive",
        Active = { "MU_TURRET", 7, "MU_NOTHING", "mu_mortar", "MU_DEATHAMMO" },
        Locked = { "MU_DEATHAMMO" },
        Inactive = { "MU_CHOPPER" },
    })");
    EXPECT_EQ(Status(MU_MINI_GRENADES), MUS_LOCKED); // Default
    EXPECT_EQ(Status(MU_GRENADES), MUS_INACTIVE);    // FreeUpgradesDefault
    EXPECT_EQ(Status(MU_TURRET), MUS_ACTIVE);
    // The lower-case entry found no upgrade, so the free MU_MORTAR keeps the status from
    // FreeUpgradesDefault.
    EXPECT_EQ(Status(MU_MORTAR), MUS_INACTIVE); // list names are exact
    EXPECT_EQ(Status(MU_CHOPPER), MUS_INACTIVE);
    // The last list wins, but the world already took the activation.
    EXPECT_EQ(Status(MU_DEATHAMMO), MUS_LOCKED);
    // The limit is 10 without MU_DEATHAMMO and 20 with it. The later Locked list changes the
    // status but does not take the extra 10 back.
    EXPECT_EQ(CountersOf(*m_world).GetMaxResources(), 20);
    // The two defaults reach the upgrades that no list names, so none is left unfixed.
    for (int id = 0; id < MU_COUNT; ++id)
        EXPECT_TRUE(Upgrades().GetUpgrade(id).m_fixed) << id;

    // A fixed status no longer follows the campaign's parameters.
    Upgrades().SetUpgradeUnlockedByName("MU_MINI_GRENADES", true);
    // On unfixed upgrades these two calls would open MU_MINI_GRENADES and lock MU_TURRET; the
    // checks below show that neither happened.
    Upgrades().LockUnfixedUpgrades();
    EXPECT_EQ(Status(MU_MINI_GRENADES), MUS_LOCKED);
    EXPECT_EQ(Status(MU_TURRET), MUS_ACTIVE);
}

TEST_F(MarineUpgradeManagerTest, ABadFieldOfTheLevelTableIsDroppedAlone)
{
    MakeWorld();
    // Must exist before the table is loaded, or the message would not be caught.
    CLogCapture log;
    LoadTable(
        R"(MarineUpgrades = { Default = "sometimes", FreeUpgradesDefault = 3, Locked = { "MU_TURRET" } })");
    EXPECT_TRUE(log.Contains("Can't parse status"));
    EXPECT_EQ(Status(MU_TURRET), MUS_LOCKED);
    // With both defaults dropped and no list naming it, MU_MORTAR keeps its fresh status and stays
    // unfixed, so campaign parameters could still change it.
    EXPECT_EQ(Status(MU_MORTAR), MUS_ACTIVE);
    EXPECT_EQ(Status(MU_CHOPPER), MUS_INACTIVE);
    EXPECT_FALSE(Upgrades().GetUpgrade(MU_MORTAR).m_fixed);

    // A value that is not a table changes nothing.
    LoadTable(R"(MarineUpgrades = "Locked")");
    EXPECT_EQ(Status(MU_MORTAR), MUS_ACTIVE);
}

TEST_F(MarineUpgradeManagerTest, RandomLocksSpareTheGrenadeCommandRecyclingAndBunkers)
{
    MakeWorld();
    LoadTable(R"(MarineUpgrades = { RandomResearchLockCount = 0 })");
    for (int id = 0; id < MU_COUNT; ++id)
        EXPECT_NE(Status(id), MUS_LOCKED) << id;

    // The draw is random, so the test counts the locked upgrades instead of naming them. A count
    // of exactly 3 also shows that no upgrade was drawn twice.
    Upgrades().LockRandomUpgrades(3);
    int locked = 0;
    for (int id = 0; id < MU_COUNT; ++id)
        locked += Status(id) == MUS_LOCKED;
    EXPECT_EQ(locked, 3);

    // Asks for far more locks than there are upgrades. Of the 23 in the table the 20 candidates
    // end up locked, and the draw has to stop once none is left.
    LoadTable(R"(MarineUpgrades = { RandomResearchLockCount = 500 })");
    for (int id = 0; id < MU_COUNT; ++id)
    {
        const bool spared = id == MU_GRENADES || id == MU_RECYCLE || id == MU_BUNKERS;
        EXPECT_EQ(Status(id) == MUS_LOCKED, !spared) << id;
    }
}

TEST_F(MarineUpgradeManagerTest, ChangesPlayTheirSoundsAndPostOnlyWhenTheStatusMoves)
{
    enum Op
    {
        ACTIVATE,
        DEACTIVATE,
        UNLOCK
    };
    struct Case
    {
        int from;
        Op op;
        int to;
        const char* sound; // null: silent
        NotificationType notice;
    };
    // Each of the three calls from each of the three statuses. Two results are easy to miss:
    // deactivating a locked upgrade makes it inactive without a sound or a notice, and an unlock
    // plays a sound but posts no tech notice.
    const Case cases[] = {
        {MUS_INACTIVE, ACTIVATE, MUS_ACTIVE, "ResearchUpgraded", NT_TECH_RESEARCHED},
        {MUS_LOCKED, ACTIVATE, MUS_ACTIVE, "ResearchUpgraded", NT_TECH_RESEARCHED},
        {MUS_ACTIVE, ACTIVATE, MUS_ACTIVE, nullptr, NT_NONE},
        {MUS_ACTIVE, DEACTIVATE, MUS_INACTIVE, "ResearchDowngraded", NT_TECH_RECYCLED},
        {MUS_INACTIVE, DEACTIVATE, MUS_INACTIVE, nullptr, NT_NONE},
        {MUS_LOCKED, DEACTIVATE, MUS_INACTIVE, nullptr, NT_NONE},
        {MUS_LOCKED, UNLOCK, MUS_INACTIVE, "ResearchUnlocked", NT_NONE},
        {MUS_ACTIVE, UNLOCK, MUS_ACTIVE, nullptr, NT_NONE},
        {MUS_INACTIVE, UNLOCK, MUS_INACTIVE, nullptr, NT_NONE},
    };
    MakeWorld();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " op " << c.op);
        // Sets the starting status directly in the manager's own record, since getting there
        // through its methods would bring sounds and notices of their own. This works only while
        // GetUpgrade returns a reference to the live record.
        const_cast<MarineUpgrade&>(Upgrades().GetUpgrade(MU_CHOPPER)).m_status = c.from;
        m_notices.notices.clear();
        // Made anew for each case and only after the status is set, so it holds the sounds of the
        // one call that follows.
        HeardSounds heard;
        if (c.op == ACTIVATE)
            Upgrades().ActivateUpgrade(MU_CHOPPER);
        else if (c.op == DEACTIVATE)
            Upgrades().DeactivateUpgrade(MU_CHOPPER);
        else
            Upgrades().UnlockUpgrade(MU_CHOPPER);
        EXPECT_EQ(Status(MU_CHOPPER), c.to);
        EXPECT_EQ(heard.names, c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
        // Keeps only the two tech notices, so other kinds posted meanwhile do not upset the count.
        std::vector<Notice> tech;
        for (const Notice& notice : m_notices.notices)
            if (notice.type == NT_TECH_RESEARCHED || notice.type == NT_TECH_RECYCLED)
                tech.push_back(notice);
        // Fatal on purpose: more than one notice, or a missing one, makes the detailed checks
        // below pointless.
        ASSERT_EQ(tech.size(), c.notice == NT_NONE ? 0u : 1u);
        if (!tech.empty())
        {
            EXPECT_EQ(tech[0].type, c.notice);
            EXPECT_EQ(tech[0].text, "MU_CHOPPER");
            EXPECT_EQ(tech[0].position, vect2f());
        }
    }
}

TEST_F(MarineUpgradeManagerTest, TheWorldGivesAndTakesBackWhatAnUpgradeBrings)
{
    MakeWorld();
    CWorldCounters& counters = CountersOf(*m_world);
    Upgrades().ActivateUpgrade(MU_DEATHAMMO);
    EXPECT_EQ(counters.GetMaxResources(), 20);
    // ChangeResources takes a difference, so this fills the stock to exactly 20. Only a stock
    // above 10 can show that the deactivation cuts it down along with the limit.
    counters.ChangeResources(20 - counters.GetResources());
    Upgrades().DeactivateUpgrade(MU_DEATHAMMO);
    EXPECT_EQ(counters.GetMaxResources(), 10);
    EXPECT_EQ(counters.GetResources(), 10);
}

// Starts from a world with everything locked, so each status below comes from the cheat.
// UnlockUpgrade would play ResearchUnlocked for a locked upgrade; this call must not.
TEST_F(MarineUpgradeManagerTest, TheCheatUnlocksSilentlyAndGrantsTheFreeOnes)
{
    MakeWorld(Params({{"LockAllUnsetUpgrades", "Yes"}}));
    HeardSounds heard;
    Upgrades().UnlockAllUpgrades();
    EXPECT_TRUE(heard.names.empty());
    EXPECT_EQ(Status(MU_CHOPPER), MUS_INACTIVE);
    EXPECT_EQ(Status(MU_DEATHAMMO), MUS_INACTIVE);
    EXPECT_EQ(Status(MU_TURRET), MUS_ACTIVE);
}

class ResearchMenuTest : public MarineUpgradeManagerTest
{
protected:
    // InitMenus is given only m_hud, so the menu has to hang below it before a test calls
    // InitMenus. As a member of the derived class m_hud is destroyed before the base's m_world, so
    // the manager outlives the HUD.
    ResearchMenuTest() : m_hud(nullptr)
    {
        m_menu = new CFakeBuildMenu(&m_hud);
        m_hud.AddChild(m_menu, "researchMenu");
    }
    CUIParent m_hud;
    CFakeBuildMenu* m_menu;
};

TEST_F(ResearchMenuTest, OnlyPricedUpgradesGetButtons)
{
    MakeWorld(Params({{"LockAllUnsetUpgrades", "Yes"}, {"UnlockUpgrade:MU_CHOPPER", "Yes"}}));
    // Activated before the menu exists, so the button has to take its look from the current status
    // when InitMenus builds it.
    Upgrades().ActivateUpgrade(MU_CHOPPER);
    Upgrades().InitMenus(m_hud);

    // One button for each priced upgrade; the 16 free ones get none.
    ASSERT_EQ(m_menu->buttons.size(), 7u);
    EXPECT_EQ(m_menu->buttons[0].name, "Research:MU_MINI_GRENADES");
    EXPECT_EQ(m_menu->buttons[0].text, "GRENADES (10 BP)");
    EXPECT_EQ(m_menu->buttons[0].icon, "ResearchMiniNades");
    EXPECT_EQ(m_menu->buttons[0].cost, "10");
    EXPECT_FALSE(m_menu->buttons[0].enabled); // locked
    EXPECT_TRUE(m_menu->IsEnabled("Research:MU_CHOPPER"));
    EXPECT_TRUE(m_menu->alternate["Research:MU_CHOPPER"]);
    EXPECT_FALSE(m_menu->alternate["Research:MU_DEATHAMMO"]);
    EXPECT_EQ(m_menu->defaultInfo[0], "RESEARCH MENU");
    // The menu reports to the manager, which is why the tests below call OnUIEvent on it directly
    // to play a click.
    EXPECT_EQ(m_menu->GetProxy(), &Upgrades());

    // An unlock enables its button.
    Upgrades().UnlockUpgrade(MU_DEATHAMMO);
    // The menu follows status changes after InitMenus without being built again.
    EXPECT_TRUE(m_menu->IsEnabled("Research:MU_DEATHAMMO"));
}

TEST_F(ResearchMenuTest, AClickStartsTheStationPlacementOnlyWhenThePlayerCanPay)
{
    MakeWorld();
    Upgrades().InitMenus(m_hud);
    CWorldCounters& counters = CountersOf(*m_world);
    // Exactly 15 points lies on the edge between the two clicks: 16 is one too many, while a price
    // equal to the stock can be paid.
    counters.ChangeBuildPoints(15 - counters.GetBuildPoints());

    HeardSounds heard;
    Upgrades().OnUIEvent("Research:MU_CHOPPER", nullptr); // costs 16
    EXPECT_EQ(heard.names, std::vector<std::string>{"ResearchDenied"});
    EXPECT_EQ(DrawingOf(*m_world).GetPendingAction(), "");
    EXPECT_EQ(counters.GetBuildPoints(), 15);

    Upgrades().OnUIEvent("Research:mu_regeneration", nullptr); // costs 15
    // The action uses the name from the table, though the click came in lower case; the menu's
    // selection below keeps the event's own spelling.
    EXPECT_EQ(DrawingOf(*m_world).GetPendingAction(), "TechStation:MU_REGENERATION");
    EXPECT_EQ(m_menu->selected, "Research:mu_regeneration");
    EXPECT_EQ(counters.GetBuildPoints(), 15); // paid when the station is placed

    // Unknown and locked researches do nothing.
    heard.names.clear();
    Upgrades().OnUIEvent("Research:MU_NOTHING", nullptr);
    EXPECT_TRUE(heard.names.empty());
}

TEST_F(ResearchMenuTest, AnActiveResearchShowsItsStationWhileTheStationStands)
{
    MakeWorld();
    Upgrades().InitMenus(m_hud);
    // A plain test entity will do as the station, because the manager is told of it through
    // RegisterTechStation.
    CEntity* station = new CTestEntity(&EntitiesOf(*m_world), vect2f(40.0f, 60.0f));
    EntitiesOf(*m_world).AddEntity(station, false);
    Upgrades().ActivateUpgrade(MU_ENGINEERING);
    Upgrades().RegisterTechStation(station, MU_ENGINEERING);
    EXPECT_TRUE(m_menu->alternate["Research:MU_ENGINEERING"]);
    EXPECT_EQ(Upgrades().GetTechStation(MU_ENGINEERING), station);
    Upgrades().RegisterTechStation(station, MU_NONE); // no upgrade: no entry
    EXPECT_EQ(Upgrades().GetTechStation(MU_NONE), nullptr);

    HeardSounds heard;
    Upgrades().OnUIEvent("Research:MU_ENGINEERING", nullptr);
    // A click on an upgrade that is already active leads the player to its station, with this one
    // sound and the flashes at its position, instead of starting a placement.
    EXPECT_EQ(heard.names, std::vector<std::string>{"NoticeActivate"});
    ASSERT_EQ(m_effects.flashes[FK_CAPTURE_WAVE].size(), 2u);
    EXPECT_EQ(m_effects.flashes[FK_CAPTURE_WAVE][0].position, station->GetPos());

    Upgrades().UnregisterTechStation(station);
    EXPECT_FALSE(m_menu->alternate["Research:MU_ENGINEERING"]);
    EXPECT_EQ(Upgrades().GetTechStation(MU_ENGINEERING), nullptr);
    // Drops what was heard so far, so the last check counts only the click made without a station.
    heard.names.clear();
    Upgrades().OnUIEvent("Research:MU_ENGINEERING", nullptr);
    EXPECT_TRUE(heard.names.empty());
}

// The same promises from the fake the world's tests use and the real manager.
template <class T> class UpgradeManagerContract : public ::testing::Test
{
protected:
    // Builds the world and returns the manager inside it. The fake is attached as the service, so
    // world and test share one object; otherwise the world makes the real one itself. Returning
    // the interface keeps the checks to what both offer.
    IMarineUpgradeManager& Make()
    {
        if constexpr (std::is_same_v<T, CFakeMarineUpgradeManager>)
        {
            m_world = MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(),
                                        Attach<IMarineUpgradeManager>(&m_fake));
            return m_fake;
        }
        else
        {
            m_world = MakeHeadlessWorld();
            return *EntitiesOf(*m_world).GetServices().Find<IMarineUpgradeManager>();
        }
    }
    PricedUpgrades m_prices;
    // Declared before m_world so that it outlives the world it is attached to.
    CFakeMarineUpgradeManager m_fake;
    HeadlessWorld m_world;
};
using Managers = ::testing::Types<CFakeMarineUpgradeManager, CMarineUpgradeManager>;
// Runs each TYPED_TEST below once for either manager.
TYPED_TEST_SUITE(UpgradeManagerContract, Managers);

TYPED_TEST(UpgradeManagerContract, NamesResolveInAnyCaseAndUnknownNamesToNone)
{
    // Make is a member of a base that depends on the type parameter, so it is found only through
    // this->.
    IMarineUpgradeManager& upgrades = this->Make();
    EXPECT_EQ(upgrades.FindUpgradeByName("MU_CHOPPER"), MU_CHOPPER);
    EXPECT_EQ(upgrades.FindUpgradeByName("mu_bunkers"), MU_BUNKERS);
    EXPECT_EQ(upgrades.FindUpgradeByName("MU_NONE"), MU_NONE);
    EXPECT_FALSE(upgrades.GetIsUpgradeActive(MU_NONE));
}

TYPED_TEST(UpgradeManagerContract, ActivationAndTheCheatOpenUpgrades)
{
    IMarineUpgradeManager& upgrades = this->Make();
    upgrades.ActivateUpgrade(MU_CHOPPER);
    EXPECT_TRUE(upgrades.GetIsUpgradeActive(MU_CHOPPER));
    upgrades.UnlockAllUpgrades();
    // The active MU_CHOPPER is included, so an active upgrade counts as unlocked too.
    for (int id = 0; id < MU_COUNT; ++id)
        EXPECT_TRUE(upgrades.GetIsUpgradeUnlocked(id)) << id;
}

TYPED_TEST(UpgradeManagerContract, UpgradePointsAddUpAndNeverDropBelowZero)
{
    IMarineUpgradeManager& upgrades = this->Make();
    EXPECT_EQ(upgrades.GetUpgradePoints(), 0);
    upgrades.AddUpgradePoints(5);
    upgrades.AddUpgradePoints(-2);
    EXPECT_EQ(upgrades.GetUpgradePoints(), 3);
    // 5 - 2 leaves 3, and 3 - 7 would be -4, which is held at 0.
    upgrades.AddUpgradePoints(-7);
    EXPECT_EQ(upgrades.GetUpgradePoints(), 0);
}
} // namespace
