// What level scripts do with entities: create them by type name, find them
// by id, index, selection and area, change them, and call the marine's own
// methods. Each test is a Lua script of ours run through the level script
// manager of a real headless world with the game's classes; the checks are
// made in Lua, with the world stepped from here between chunks.

#include "alien/DefTower.h"
#include "alien/Hive.h"
#include "alien/TowerSpawner.h"
#include "engine/ConstantManager.h"
#include "engine/ParamMap.h"
#include "human/Human.h"
#include "human/HumanBuilding.h"
#include "human/PropCrate.h"
#include "human/WeaponCrate.h"
#include "mission/CapturePoint.h"
#include "script/LevelScriptManager.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "support/LuaChecks.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeWorkbench.h"
#include "world/contracts/Activatable.h"
#include "world/core/DamageListener.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/core/RoleIndex.h"
#include "world/core/WeaponType.h"
#include "world/squad/WorldSquad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
// World time passed to SimulateWorld for one step. The wasting test near the end works out its
// expected 47 from this 16, so a change here changes that number too.
constexpr int kStep = 16;

// Each test gets its own world, built by the constructor. Lua globals set in one Run are still
// there in the next, so a test can split a script into chunks and step the world or check it from
// C++ in between.
class ScriptEntityCallsTest : public ::testing::Test
{
protected:
    // Tests start from a world with no parameters. One that needs mission parameters calls Build
    // again from its own body.
    ScriptEntityCallsTest() { Build(CParamMap()); }

    // Puts a new world in place of the current one. Entity pointers, Lua globals and settings such
    // as the starting team size belong to the old world and have to be fetched or set again
    // afterwards.
    void Build(const CParamMap& params)
    {
        world = MakeHeadlessWorld(200.0f, 200.0f, nullptr, params);
        // The chunks call expect and fails without defining them, so these helpers must be loaded
        // before the first Run, and again for each new world.
        EXPECT_TRUE(LevelScriptOf(*world).LoadBuffer(kLuaChecks));
    }

    // Runs a chunk of test Lua; a failed check comes back as its log line.
    void Run(const std::string& lua)
    {
        // Must exist before the chunk runs, since the log text is what explains a failure. It
        // lives for this one chunk, so messages of earlier chunks do not mix in.
        CLogCapture log;
        // A failed chunk marks the test as failed but does not end it, so the C++ checks after a
        // Run are still reached.
        EXPECT_TRUE(LevelScriptOf(*world).LoadBuffer(lua.c_str())) << log.Text();
    }

    // Runs whole steps of kStep one after another: Step(2) simulates 16 twice, not 32 once.
    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
            SimulateWorld(*world, kStep);
    }

    IEntityWorld& Entities() { return EntitiesOf(*world); }
    // Also finds entities still waiting to join the world, so a test can look up what a script has
    // just made without stepping first.
    CEntity* Find(const std::string& id) { return Entities().GetEntityById(id); }
    // Counts what has been made but not yet merged into the main list. Comparing two readings only
    // works if no step or merge comes between them.
    size_t PendingCount() { return PendingEntitiesOf(*world).size(); }

    // A plain entity in the world's main list, named so that scripts find it.
    CTestEntity* AddRock(const std::string& name, const vect2f& pos, float radius = 1.0f)
    {
        // The world is handed this object below. Tests use the returned pointer for checks and do
        // not delete it.
        auto* rock = new CTestEntity(&Entities(), pos, radius);
        rock->SetName(name);
        Entities().AddEntity(rock, true);
        // Merging at once puts the rock where index and area queries look, and keeps it out of
        // PendingCount, which then holds only what a script makes.
        MergePendingEntitiesOf(*world);
        return rock;
    }

    HeadlessWorld world;
};

// --- CreateEntity --------------------------------------------------------------------------------

TEST_F(ScriptEntityCallsTest, CreateEntityMakesEachTypeAndReturnsWhatTheTypeGives)
{
    // Has to be set before the spawn point is created: the owner level of 2 expected at the end of
    // this test comes from here.
    SetMaxHiveLevelOf(*world, 2);
    // The third column is a method name, called as found[name](found). The nil entries do not cut
    // the walk short, because ipairs runs over the rows and not inside them. The Turret row, for
    // example, expects nothing back from CreateEntity, yet finds Gun by name and casts it to a
    // building.
    Run(R"lua(
        local at = vect2f(100, 100)
        -- type, name, the cast that must accept what is found by the name,
        -- and whether the script gets the entity back
        local cases = {
            { "SpawnPoint", "P1", "ToCCapturePoint", false },
            { "MarineSpawnPoint", "P2", "ToCCapturePoint", false },
            { "DummyTarget", "Target", nil, false },
            { "InfestedMarine", "Clone", "ToCHuman", true },
            { "AIMarine", "Ally", "ToCHuman", true },
            { "Marine", "Private", "ToCHuman", true },
            { "MimicEgg", "Egg", nil, true },
            { "Barrier", "Wall", "ToCBulwark", true },
            { "DefTower", "Tower", nil, true },
            { "AmmoCrate", "Ammo", nil, true },
            { "Turret", "Gun", "ToCHumanBuilding", false },
            { "AISiegeGun", "Siege", "ToCHumanBuilding", true },
            { "BPCrate", "Points", nil, true },
            { "PropCrate", "Prop", "ToCPropCrate", true },
            { "Marker", "Ring", nil, false },
            { "InvisibleMarker", "HiddenRing", nil, false },
            { "WeaponCrate:WT_MINIGUN", "Minigun", nil, true },
            { "WeaponCrate:wt_minigun", "Lowercase", nil, true },
            { "WeaponCrate:", "Bare", nil, true },
        }
        for _, c in ipairs(cases) do
            local made = GameWorld:CreateEntity(c[1], c[2], at)
            expect(made ~= nil, c[4], c[1] .. " returns the entity")
            -- Found by its name while it waits to join the world.
            local found = GameWorld:GetEntityById(c[2])
            expect(found ~= nil, true, c[1] .. " is made and named")
            if c[3] then
                expect(found[c[3]](found) ~= nil, true, c[1] .. " is a " .. c[3])
            end
            if made then
                expect(made:GetId(), c[2], c[1] .. " returned is the one named")
            end
        end
        expect(GameWorld:GetEntityById("P2"):ToCCapturePoint():IsLocked(), true, "a marine spawn point is the marines'")
        expect(GameWorld:GetEntityById("P1"):ToCCapturePoint():IsLocked(), false, "a spawn point is the aliens'")
        local clone = GameWorld:GetEntityById("Clone")
        expect(clone:GetIsInfested(), true, "InfestedMarine")
        expect(clone:GetIsFriendly(Entity_TeamId.TEAM_RED), true, "an infested marine is the aliens'")
        expect(clone:GetIsPlayerControlled(), false, "an infested marine takes no orders")
        expect(GameWorld:GetEntityById("Ally"):GetIsPlayerControlled(), false, "AIMarine")
        expect(GameWorld:GetEntityById("Ally"):GetIsInfested(), false, "AIMarine stays the player's side")
        expect(GameWorld:GetEntityById("Private"):GetIsPlayerControlled(), true, "Marine")
        expect(GameWorld:GetEntityById("Ring"):GetRadius(), 5, "a marker's radius is the value, 5 by default")
        GameWorld:CreateEntity("Marker", "WideRing", at, 12)
        expect(GameWorld:GetEntityById("WideRing"):GetRadius(), 12, "a marker's radius is the value")
    )lua");
    EXPECT_FALSE(Find("Ring")->GetIsInvisible());
    EXPECT_TRUE(Find("HiddenRing")->GetIsInvisible());
    // CreateEntity gives the script nothing back for a turret, so it is fetched by its name.
    auto* turret = dynamic_cast<CHumanBuilding*>(Find("Gun"));
    ASSERT_NE(turret, nullptr);
    EXPECT_TRUE(turret->GetIsComplete()) << "a script's turret stands finished";

    // The rest after "WeaponCrate:" is the weapon's exact name, else none.
    struct CrateCase
    {
        // The name given to the crate in the chunk above, used to look it up again.
        const char* id;
        WeaponType weapon;
    };
    // A name that matches no weapon does not stop the crate from being made. WT_MINIGUN gives the
    // minigun, while wt_minigun and an empty rest both give a crate with WT_NONE.
    for (const CrateCase& c :
         {CrateCase{"Minigun", WT_MINIGUN}, CrateCase{"Lowercase", WT_NONE}, CrateCase{"Bare", WT_NONE}})
    {
        auto* crate = dynamic_cast<CWeaponCrate*>(Find(c.id));
        ASSERT_NE(crate, nullptr) << c.id;
        EXPECT_EQ(crate->GetWeaponType(), c.weapon) << c.id;
    }

    // The alien point came up to the level's hive level with its hive, which
    // took the point's name.
    auto* point = dynamic_cast<CCapturePoint*>(Find("P1"));
    // The point and its hive share the id P1, so a lookup could meet either. The cast succeeds
    // only if the point is the one returned.
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetOwnerLevel(), 2);
    ASSERT_NE(point->GetHive(), nullptr);
    EXPECT_EQ(point->GetHive()->GetId(), "P1");
}

// The makers name what they make even with an empty name: it is then found
// by "" and no longer by its "#N". An alien point's hive takes the name too.
TEST_F(ScriptEntityCallsTest, AnEmptyNameStillNamesWhatIsMade)
{
    // With a hive level set, the alien point comes with a hive, which is why its case below
    // expects two new empty names.
    SetMaxHiveLevelOf(*world, 2);
    // Counts the entities in the main list whose id is empty. It merges first, because what a
    // script has just made is still waiting and would be missed.
    auto unnamed = [this]
    {
        MergePendingEntitiesOf(*world);
        const std::vector<CEntity*>& entities = EntityListOf(*world);
        return std::count_if(entities.begin(), entities.end(),
                             [](const CEntity* entity) { return entity->GetId().empty(); });
    };
    struct Case
    {
        const char* type;
        // How many more empty ids the call must leave; signed, like the difference of two counts
        // it is compared with.
        long named;
    };
    // SpawnPoint counts 2, the point and its hive. The marines' point brings no second entity with
    // an empty name, so it counts 1 like the rest.
    const Case cases[] = {{"SpawnPoint", 2}, {"MarineSpawnPoint", 1}, {"DummyTarget", 1},
                          {"Turret", 1},     {"Marker", 1},           {"Marine", 1}};
    for (const Case& c : cases)
    {
        // Taken afresh for each case, since what earlier cases made stays in the world: after
        // SpawnPoint, two empty names are already there.
        const long before = unnamed();
        Run(std::string("GameWorld:CreateEntity('") + c.type + "', '', vect2f(100, 100))");
        EXPECT_EQ(unnamed() - before, c.named) << c.type;
    }
}

// A mission's siege gun is priced like the player's, yet the player may
// neither recycle it for the points nor rebuild it from its ruin; the
// player's own gun of the same price may be recycled.
TEST_F(ScriptEntityCallsTest, MissionSiegeGunIsNeitherRecycledNorRuined)
{
    // The constant manager is one shared instance that outlives this world. The price must be in
    // place before either gun is made, and is set again once both exist.
    CConstantManager::GetInstance().SetString("SiegeGunBPCost", "20");
    Run(R"lua(
        local gun = GameWorld:CreateEntity("AISiegeGun", "Siege", vect2f(100, 100)):ToCHumanBuilding()
        expect(gun:GetIsRecyclable(), false, "a mission's siege gun cannot be recycled")
    )lua");
    auto* gun = dynamic_cast<CHumanBuilding*>(Find("Siege"));
    ASSERT_NE(gun, nullptr);
    EXPECT_FALSE(gun->GetIsRuinable());
    EXPECT_GT(gun->GetBPCost(), 0) << "the price must hold for the recycling check to mean anything";

    // The player's gun is made through the entity factory by its class name instead of by
    // CreateEntity, so the two guns differ in how they came into the world and not in price.
    EntitySpawn spawn;
    spawn.world = &Entities();
    spawn.position = vect2f(50, 50);
    CEntity* own = Entities().GetEntityFactory().Create("CSiegeGun", spawn);
    // Done before the assertion below, because a failed ASSERT leaves the test at once and the
    // price of 20 would then stay set for later tests.
    CConstantManager::GetInstance().SetString("SiegeGunBPCost", "");
    ASSERT_NE(own, nullptr);
    // The factory only makes the gun; joining the world is a separate call.
    Entities().AddEntity(own, true);
    auto* ownGun = dynamic_cast<CHumanBuilding*>(own);
    ASSERT_NE(ownGun, nullptr);
    EXPECT_TRUE(ownGun->GetRecycling().GetIsRecyclable());
    EXPECT_TRUE(ownGun->GetIsRuinable());
}

// The names are near misses: wrong case, a trailing space, nothing at all, and WeaponCrate without
// its colon, although WeaponCrate with a colon and nothing after it does make a crate. In Lua 0/0
// is not a number, so it fails as a radius just as -1 does.
TEST_F(ScriptEntityCallsTest, UnknownTypesMakeNothingAndNamesAreExact)
{
    const size_t before = PendingCount();
    Run(R"lua(
        for _, name in ipairs({ "marine", "MARINE", "", "Marine ", "Nonsense", "WeaponCrate" }) do
            expect(GameWorld:CreateEntity(name, "X", vect2f(100, 100)), nil, "'" .. name .. "'")
        end
        -- A marker needs a radius that is a size.
        GameWorld:CreateEntity("Marker", "X", vect2f(100, 100), 0/0)
        GameWorld:CreateEntity("InvisibleMarker", "X", vect2f(100, 100), -1)
        expect(GameWorld:GetEntityById("X"), nil, "nothing was named X")
    )lua");
    // A nil result alone would prove little, since a Marker returns nil even when it is made. The
    // unchanged count shows that nothing was created under any name.
    EXPECT_EQ(PendingCount(), before);
}

TEST_F(ScriptEntityCallsTest, BrutePacksGrowWithTheAreaAndAreCapped)
{
    // value^2 / 4 brutes: the default value 5 gives 6, a value of 1 none,
    // and no script fills the level with more than a hundred.
    struct Case
    {
        // A Lua expression rather than a statement, because the loop puts it inside a call to
        // expect.
        const char* call;
        size_t brutes;
    };
    // With value^2 / 4 rounded down, 4 gives 16 / 4 = 4, the default 5 gives 25 / 4 = 6, and 1
    // gives 0. A million is cut to 100, and a value that is not a number gives none. Boulder has
    // radius 4, so it gives 4 again.
    const Case cases[] = {
        {R"(GameWorld:CreateEntity("Brutes", "", vect2f(100, 100), 4))", 4},
        {R"(GameWorld:CreateEntity("Brutes", "", vect2f(100, 100)))", 6},
        {R"(GameWorld:CreateEntity("Brutes", "", vect2f(100, 100), 1))", 0},
        {R"(GameWorld:CreateEntity("Brutes", "", vect2f(100, 100), 1e6))", 100},
        {R"(GameWorld:CreateEntity("Brutes", "", vect2f(100, 100), 0/0))", 0},
        // At an entity: its position, its radius as the value.
        {R"(GameWorld:CreateEntity("Brutes", "", "Boulder"))", 4},
        {R"(GameWorld:CreateEntity("Brutes", "", "NoSuchEntity"))", 0},
    };
    // Stands away from the (100, 100) used by the other cases, so the position check at the end
    // can tell that the pack was placed at the entity.
    AddRock("Boulder", vect2f(70.0f, 120.0f), 4.0f);
    for (const Case& c : cases)
    {
        // Moves the previous pack out of the waiting list, so that PendingCount below is the size
        // of this pack alone.
        MergePendingEntitiesOf(*world);
        // A Lua call in the middle of an argument list yields exactly one value, so a call that
        // returns nothing still arrives in expect as nil.
        Run(std::string("expect(") + c.call + ", nil, 'a pack is not returned')");
        EXPECT_EQ(PendingCount(), c.brutes) << c.call;
    }
    // The pack at the entity stands around it.
    MergePendingEntitiesOf(*world);
    // The waiting list was emptied just above, so the loop below sees only this pack. The small
    // margin on the radius of 4 allows for float rounding.
    Run(R"(GameWorld:CreateEntity("Brutes", "", "Boulder"))");
    for (CEntity* brute : PendingEntitiesOf(*world))
        EXPECT_LE((brute->GetPos() - vect2f(70.0f, 120.0f)).Length(), 4.0f + 1e-3f);
}

// Which kind is made is left to chance, so the test looks at many towers and sets only loose
// bounds. Were the odds even, five or fewer of a given kind in 40 would turn up less than once in
// a million runs.
TEST_F(ScriptEntityCallsTest, DefenceTowersAreSpittingOrSpawningByChance)
{
    int spitting = 0;
    int spawning = 0;
    for (int i = 0; i < 40; ++i)
    {
        Run(R"(last = GameWorld:CreateEntity("DefTower", "", vect2f(100, 100)))");
        // Nothing is merged between the rounds, so the waiting list keeps growing and its last
        // entry is the newest tower.
        CEntity* tower = PendingEntitiesOf(*world).back();
        // The comparison gives true or false, which adds 1 or 0 to the count.
        spitting += dynamic_cast<CCactus*>(tower) != nullptr;
        spawning += dynamic_cast<CSpawnNode*>(tower) != nullptr;
    }
    EXPECT_EQ(spitting + spawning, 40);
    EXPECT_GT(spitting, 5);
    EXPECT_GT(spawning, 5);
}

TEST_F(ScriptEntityCallsTest, ScriptsRaiseHivesAndSendSpawnersAlongAPath)
{
    // Read back below as the owner level of the point that SpawnHive makes for its hive.
    SetMaxHiveLevelOf(*world, 3);
    // Calling UpgradeHealth on the result shows that the script gets something it can use as a
    // hive, not just a value that is not nil.
    Run(R"lua(
        hive = GameWorld:SpawnHive(vect2f(120, 120))
        expect(hive ~= nil, true, "SpawnHive returns the hive")
        hive:UpgradeHealth()
        spawner = GameWorld:CreateSpawnerAttack(vect2f(60, 60), vect2f(140, 140))
        expect(spawner ~= nil, true, "CreateSpawnerAttack returns the spawner")
    )lua");
    CHive* hive = nullptr;
    CCapturePoint* point = nullptr;
    CSpawner* spawner = nullptr;
    // Keeps the first entity of each kind. No step has run, so everything the chunk made is still
    // in the waiting list.
    for (CEntity* entity : PendingEntitiesOf(*world))
    {
        hive = hive ? hive : dynamic_cast<CHive*>(entity);
        point = point ? point : dynamic_cast<CCapturePoint*>(entity);
        spawner = spawner ? spawner : dynamic_cast<CSpawner*>(entity);
    }
    ASSERT_NE(point, nullptr);
    ASSERT_NE(hive, nullptr);
    // SpawnHive makes two entities, and they must be tied to each other: the point's hive is the
    // very one found in the list.
    EXPECT_EQ(point->GetHive(), hive);
    EXPECT_TRUE(point->GetIsSpecial()) << "the point exists only for its hive";
    EXPECT_EQ(point->GetOwnerLevel(), 3);
    EXPECT_GT(point->GetSpawnAmount(), 0) << "handed to the aliens, it sends defenders";
    ASSERT_NE(spawner, nullptr);
    EXPECT_TRUE(spawner->GetHasMoveTarget()) << "the spawner walks its path";
    // The world has not been stepped, so the spawner still stands at the first of the two
    // positions given to the call.
    EXPECT_EQ(spawner->GetPos(), vect2f(60.0f, 60.0f));
}

// --- the squad -----------------------------------------------------------------------------------------

TEST_F(ScriptEntityCallsTest, ScriptsBuildTheSquad)
{
    // The base size is reported unchanged while no campaign buff is set; the end of this test
    // shows a buff raising it.
    SetStartingTeamSizeBaseOf(*world, 4);
    // AddMarines puts its three straight into the squad, while a marine from CreateEntity joins
    // only through AddMarineToSquad. The nil and the dummy target must be passed over without
    // raising an error, or the chunk would fail.
    Run(R"lua(
        expect(GameWorld:GetStartingTeamSize(), 4, "GetStartingTeamSize")
        GameWorld:AddMarines(vect2f(100, 100), 3)
        local extra = GameWorld:CreateEntity("Marine", "Extra", vect2f(90, 100))
        GameWorld:AddMarineToSquad(extra)
        GameWorld:AddMarineToSquad(nil)
        GameWorld:CreateEntity("DummyTarget", "NotAMarine", vect2f(80, 80))
        GameWorld:AddMarineToSquad(GameWorld:GetEntityById("NotAMarine"))
    )lua");
    EXPECT_EQ(SquadOf(*world).GetSlots().size(), 4u) << "three placed, one added, nil and a target refused";

    // The limit of a hundred holds for the one call and not for the squad's total: the 4 already
    // there plus 100 make 104.
    Run("GameWorld:AddMarines(vect2f(100, 100), 1e9)");
    EXPECT_EQ(SquadOf(*world).GetSlots().size(), 104u) << "a script's squad is capped at a hundred";

    // The value is compared with its case. The first buff says Yes and counts, the second says yes
    // and does not, so a base of 4 becomes 5.
    CParamMap buffs;
    buffs.SetParam("CampaignBuff:BUFF_EXTRAMARINE1", "Yes");
    buffs.SetParam("CampaignBuff:BUFF_EXTRAMARINE2", "yes");
    // The parameters are handed over when a world is made, so new ones need a new world, and the
    // base size must then be set again.
    Build(buffs);
    SetStartingTeamSizeBaseOf(*world, 4);
    Run(R"(expect(GameWorld:GetStartingTeamSize(), 5, "only an exact Yes adds a marine"))");
}

// --- finding and changing ------------------------------------------------------------------------------

TEST_F(ScriptEntityCallsTest, ScriptsFindEntitiesByIdAndIndex)
{
    AddRock("Rock", vect2f(100.0f, 100.0f));
    // Valid indices run from 0 to count - 1, unlike Lua's own tables, which start at 1. The count
    // stays true through the loop because nothing is stepped or merged meanwhile.
    Run(R"lua(
        local count = GameWorld:GetEntityCount()
        expect(count > 0, true, "GetEntityCount")
        expect(GameWorld:GetEntityByIndex(-1), nil, "index -1")
        expect(GameWorld:GetEntityByIndex(count), nil, "index count")
        local seen = false
        for i = 0, count - 1 do
            local e = GameWorld:GetEntityByIndex(i)
            expect(e ~= nil, true, "index " .. i)
            seen = seen or e:GetId() == "Rock"
        end
        expect(seen, true, "the rock is among the indexed")
        expect(GameWorld:GetEntityById("Rock"):GetRadius(), 1, "GetEntityById")
        expect(GameWorld:GetEntityById("rock"), nil, "ids are exact")

        -- One waiting to join is found by id but not counted.
        GameWorld:CreateEntity("Marine", "Newcomer", vect2f(100, 100))
        expect(GameWorld:GetEntityCount(), count, "the waiting are not counted")
        expect(GameWorld:GetEntityById("Newcomer") ~= nil, true, "the waiting are found")
    )lua");
}

TEST_F(ScriptEntityCallsTest, ScriptsKillHideAndLockEntitiesById)
{
    CTestEntity* rock = AddRock("Rock", vect2f(100.0f, 100.0f));
    SetMaxHiveLevelOf(*world, 1);
    // The point is locked in the same chunk that makes it, so the call has to reach an entity that
    // is still waiting, while Rock is already in the main list. The calls on Nobody must pass
    // without raising an error.
    Run(R"lua(
        GameWorld:CreateEntity("SpawnPoint", "Point", vect2f(60, 140))
        GameWorld:CreateEntity("Marine", "Doomed", vect2f(120, 80))
        GameWorld:SetEntityVisible("Rock", false)
        GameWorld:SetCapPointCapturable("Point", false)
        -- Ids of nothing, or of no capture point, change nothing.
        GameWorld:SetEntityVisible("Nobody", false)
        GameWorld:SetCapPointCapturable("Rock", false)
        GameWorld:KillEntity("Nobody")
    )lua");
    EXPECT_TRUE(rock->GetIsInvisible());
    auto* point = dynamic_cast<CCapturePoint*>(Find("Point"));
    ASSERT_NE(point, nullptr);
    EXPECT_FALSE(point->GetIsCapturable());

    // The variable doomed is a global, so that the next chunk still holds the marine after the
    // world has dropped it.
    Run(R"lua(
        GameWorld:SetEntityVisible("Rock", true)
        doomed = GameWorld:GetEntityById("Doomed")
        GameWorld:KillEntity("Doomed")
    )lua");
    EXPECT_FALSE(rock->GetIsInvisible());
    // KillEntity does not take the marine out on the spot; he leaves as the world is stepped.
    // Calling a method on the kept variable must then raise a Lua error.
    Step(2);
    Run(R"lua(
        expect(GameWorld:GetEntityById("Doomed"), nil, "a killed entity is gone after the step")
        fails(function() doomed:SetGodMode(true) end, "no longer exists", "a removed marine")
    )lua");
}

// Distance is measured to an entity's centre, and its own radius does not count. Edge has radius 1
// and reaches from 4 to 6 units out, yet with its centre at exactly 5 it is not inside a circle of
// 5.
TEST_F(ScriptEntityCallsTest, AreaQueryFillsTheTableWithTheEntitiesStrictlyInside)
{
    // 2, 5 and 8 units east of the centre; the one at exactly the radius is
    // outside.
    AddRock("Near", vect2f(102.0f, 100.0f));
    AddRock("Edge", vect2f(105.0f, 100.0f));
    AddRock("Far", vect2f(108.0f, 100.0f));
    // Results are written from entry 1 on and the table is not cleared. With one entity found, the
    // old b and c remain and the length is still 3, so a script that counts its results must pass
    // an empty table, as the 8.5 query does.
    Run(R"lua(
        local found = { "a", "b", "c" }
        GameWorld:AreaQuery(vect2f(100, 100), 5, found)
        expect(found[1]:GetId(), "Near", "the entity inside")
        expect(found[2], "b", "entries beyond the found are left")
        expect(found[3], "c", "entries beyond the found are left")

        local wide = {}
        GameWorld:AreaQuery(vect2f(100, 100), 8.5, wide)
        expect(#wide, 3, "a wider circle finds all three")

        local untouched = { "a" }
        GameWorld:AreaQuery(vect2f(100, 100), 0, untouched)
        GameWorld:AreaQuery(vect2f(100, 100), -3, untouched)
        GameWorld:AreaQuery(vect2f(100, 100), 0/0, untouched)
        expect(untouched[1], "a", "no radius finds nothing")
        -- A result that is no table is ignored.
        GameWorld:AreaQuery(vect2f(100, 100), 5, 7)
        GameWorld:AreaQuery(vect2f(100, 100), 5, nil)
    )lua");
}

TEST_F(ScriptEntityCallsTest, TheSelectionIsWalkedInOrderAsHandles)
{
    // Made in the opposite order to the selection below, so that First,Second can come only from
    // the selection and not from the order of creation.
    CTestEntity* second = AddRock("Second", vect2f(90.0f, 90.0f));
    CTestEntity* first = AddRock("First", vect2f(110.0f, 110.0f));
    // The loop body must not run at all; if it did, error would make the chunk fail.
    Run(R"lua(
        for handle in GameWorld:GetSelectedEntityHandles() do
            error("an empty selection yields nothing")
        end
    )lua");
    SelectionOf(*world).emplace_back(first);
    SelectionOf(*world).emplace_back(second);
    // The iterator is kept in a global without being called, so the selection can be emptied
    // before its first use.
    Run(R"lua(
        local ids = {}
        for handle in GameWorld:GetSelectedEntityHandles() do
            expect(handle:GetIsValid(), true, "a live handle")
            ids[#ids + 1] = handle:GetPtr():GetId()
        end
        expect(table.concat(ids, ","), "First,Second", "selection order")
        iterate = GameWorld:GetSelectedEntityHandles()
    )lua");
    // The loop walks the selection as it was when it began.
    SelectionOf(*world).clear();
    // Both entities still come out after the clear, so the iterator works from its own copy of the
    // selection. The closing nil is what ends a Lua for loop.
    Run(R"lua(
        expect(iterate():GetPtr():GetId(), "First", "a started walk goes on")
        expect(iterate():GetPtr():GetId(), "Second", "a started walk goes on")
        expect(iterate(), nil, "and ends")
    )lua");
}

TEST_F(ScriptEntityCallsTest, RaidTargetsRespawnSourcesAndAttackQuestions)
{
    CTestEntity* rock = AddRock("Rock", vect2f(100.0f, 100.0f));
    Run(R"lua(
        GameWorld:RegisterRaidTarget(GameWorld:GetEntityById("Rock"))
        GameWorld:RegisterRespawnSource(GameWorld:GetEntityById("Rock"))
        GameWorld:RegisterRaidTarget(nil)
        GameWorld:RegisterRespawnSource(nil)
        -- No capture point at all: nothing to attack from or at.
        expect(GameWorld:GetZombieAttackSpawnEntity(1, vect2f(100, 100), false), nil, "no alien point")
    )lua");
    // Roles hold handle keys and not pointers. One key in each shows that Rock was entered once
    // and that nil added nothing.
    const CRoleIndex& roles = Entities().GetRoles();
    ASSERT_EQ(roles.GetKeys(ER_RAID_TARGET).size(), 1u);
    EXPECT_EQ(roles.GetKeys(ER_RAID_TARGET)[0], rock->GetHandleKey());
    ASSERT_EQ(roles.GetKeys(ER_RESPAWN_SOURCE).size(), 1u);

    // Set before the point is made, so that it comes up to level 2, between the levels 1 and 3
    // asked for below.
    SetMaxHiveLevelOf(*world, 2);
    Run(R"lua(
        GameWorld:CreateEntity("SpawnPoint", "AlienPoint", vect2f(60, 60))
    )lua");
    // Lets the waiting point join the world before the script asks where an attack may start.
    Step();
    // The first argument acts as a least level: the level 2 point is returned for 1 but not for 3.
    Run(R"lua(
        local from = GameWorld:GetZombieAttackSpawnEntity(1, vect2f(140, 140), false)
        expect(from:GetId(), "AlienPoint", "the one alien point")
        expect(from:IsLocked(), false, "returned as a capture point")
        expect(GameWorld:GetZombieAttackSpawnEntity(3, vect2f(140, 140), false), nil, "none of level 3")
    )lua");
}

// --- wrong arguments ----------------------------------------------------------------------------------

TEST_F(ScriptEntityCallsTest, WrongArgumentsRaiseAnErrorNamingTheCall)
{
    // Taken before the refused calls, so that one which made an entity before raising its error
    // would show in the count.
    const size_t before = PendingCount();
    // The second argument to fails is text that the error must contain, here the name of the call,
    // so that a level author can tell which line of a script is wrong.
    Run(R"lua(
        fails(function() GameWorld:CreateEntity("Marine") end, "CreateEntity", "too few")
        fails(function() GameWorld:CreateEntity("Marine", "M", vect2f(1, 1), 5, 6) end, "CreateEntity", "too many")
        fails(function() GameWorld:CreateEntity(7, "M", {}) end, "CreateEntity", "wrong types")
        fails(function() GameWorld:GetEntityById({}) end, "GetEntityById", "a table for an id")
        fails(function() GameWorld:AreaQuery(vect2f(1, 1)) end, "AreaQuery", "no radius")
        fails(function() GameWorld:SpawnHive("here") end, "SpawnHive", "a text for a position")
        fails(function() GameWorld:AddMarines(vect2f(1, 1), "three") end, "AddMarines", "a text for a count")
        local m = GameWorld:CreateEntity("Marine", "M", vect2f(100, 100))
        fails(function() m:SetWeaponType(99) end, "SetWeaponType", "no such weapon")
        fails(function() m:SetWeaponType("WT_MINIGUN") end, "SetWeaponType", "a text for a weapon")
        fails(function() m:SendCommand(ICommandable.CT_MOVE) end, "SendCommand", "too few")
        expect(m:GetWeaponType(), WeaponType.WT_AUTORIFLE, "a refused weapon leaves the old one")
    )lua");
    EXPECT_EQ(PendingCount(), before + 1) << "only the one marine was made";
}

// --- the marine's own methods ---------------------------------------------------------------------------

TEST_F(ScriptEntityCallsTest, MarineMethodsReachTheMarine)
{
    // Something to attack later on, placed well away from both marines.
    AddRock("Rock", vect2f(140.0f, 100.0f));
    // Both marines are globals because the later chunks give them orders. The world is not stepped
    // in this test, so what is checked is what each call sets at once.
    Run(R"lua(
        m = GameWorld:CreateEntity("Marine", "M", vect2f(100, 100))
        mate = GameWorld:CreateEntity("Marine", "Mate", vect2f(100, 104))
        expect(m:GetIsIdle(), true, "GetIsIdle")
        expect(m:GetIsBusy(), false, "GetIsBusy")
        expect(m:GetIsPlayerControlled(), true, "GetIsPlayerControlled")
        expect(m:GetIsInfested(), false, "GetIsInfested")
        m:SetWeaponType(WeaponType.WT_MINIGUN)
        expect(m:GetWeaponType(), WeaponType.WT_MINIGUN, "GetWeaponType")
        m:SetIsCrateWeapon(true)
        m:MakeHero()
        m:SetPoisonResistance(5000)
        m:SetSpeedMultiple(250)
        m:SetGodMode(true)
        m:SetDegeneration(true)
        m:AddTeammate(mate)
        m:AddTeammate(mate)
        m:AddTeammate(nil)
        expect(m:GetHPFraction(), 1, "a new hero is whole")
    )lua");
    auto* marine = dynamic_cast<CHuman*>(Find("M"));
    ASSERT_NE(marine, nullptr);
    EXPECT_TRUE(marine->GetHasCrateWeapon());
    // MakeHero multiplies the most hit points by four. The script saw a fraction of 1 afterwards,
    // so his current points were raised along with them.
    EXPECT_EQ(marine->GetMaxHitPoints(), 4 * CHuman::kHitPoints);
    EXPECT_EQ(marine->GetPoisonResistance(), 5000);
    // A script may make a marine as fast as it likes: a step still never
    // carries him past the point he walks to.
    const float fast = marine->GetWalkSpeed();
    // Putting the multiple back to 1 gives the plain walking speed to compare with, so the test
    // does not depend on what that speed is.
    marine->SetSpeedMultiple(1.0f);
    EXPECT_FLOAT_EQ(fast, 250.0f * marine->GetWalkSpeed());
    EXPECT_TRUE(marine->GetDegeneration());
    ASSERT_EQ(marine->GetTeammates().size(), 1u) << "each teammate once, nil ignored";
    EXPECT_EQ(marine->GetTeammates()[0].GetPtr(), Find("Mate"));

    // Orders: a move through the command interface, an assault, a focus
    // attack, a guard duty.
    Run(R"lua(
        m:SendCommand(ICommandable.CT_MOVE, vect2f(130, 100), nil, false)
        expect(m:GetIsIdle(), false, "SendCommand moves the marine")
    )lua");
    EXPECT_EQ(marine->GetState(), CHuman::MS_MOVE);
    EXPECT_EQ(marine->GetDestination(), vect2f(130.0f, 100.0f));
    // The last argument of SendCommand, true here, puts the stop in the queue instead of carrying
    // it out. The assault given afterwards takes effect at once and leaves the queue as it was.
    Run(R"lua(
        m:SendCommand(ICommandable.CT_STOP, vect2f(0, 0), nil, true)
        m:CommandAssaultTo(vect2f(60, 100))
    )lua");
    EXPECT_EQ(marine->GetState(), CHuman::MS_ASSAULT);
    EXPECT_EQ(marine->GetQueuedCommandCount(), 1u) << "the queued stop waits";
    // The nil target must pass without an error. It comes first, so the state and target checked
    // below are those of the order on the rock.
    Run(R"lua(
        local rock = GameWorld:GetEntityById("Rock")
        m:CommandFocusAttack(nil, vect2f(0, 0))
        m:CommandFocusAttack(rock, rock:GetPos())
    )lua");
    EXPECT_EQ(marine->GetState(), CHuman::MS_FOCUS_ATTACK);
    EXPECT_EQ(marine->GetFocusTarget(), Find("Rock"));
    Run(R"lua(m:CommandProtect(mate, vect2f(3, 0)))lua");
    EXPECT_EQ(marine->GetState(), CHuman::MS_PROTECT);
    EXPECT_EQ(marine->GetProtected(), Find("Mate"));
}

TEST_F(ScriptEntityCallsTest, AMarineSentToActivateWalksUpAndWorksUntilDone)
{
    // The bench is 15 units from where the marine starts, so he has to walk before he can work.
    // The test keeps the pointer to read the work done.
    auto* bench = new CFakeWorkbench(&Entities(), vect2f(115.0f, 100.0f), 3, "Bench");
    Entities().AddEntity(bench, true);
    // An order with nothing to activate must leave the marine free. The order for the bench makes
    // him busy at once, before any step has moved him.
    Run(R"lua(
        m = GameWorld:CreateEntity("Marine", "Worker", vect2f(100, 100))
        m:CommandActivate(nil, vect2f(0, 0))
        expect(m:GetIsBusy(), false, "nothing to activate")
        m:CommandActivate(GameWorld:GetEntityById("Bench"), vect2f(113, 100))
        expect(m:GetIsBusy(), true, "GetIsBusy while activating")
    )lua");
    // Ends as soon as the third piece of work is done. The limit of 400 steps turns a marine who
    // never arrives into a failed check below instead of an endless loop.
    for (int i = 0; i < 400 && bench->worked < 3; ++i)
        Step();
    EXPECT_EQ(bench->worked, 3);
    // One more step in which the marine can drop the finished order before he is asked whether he
    // is busy.
    Step();
    Run(R"(expect(m:GetIsBusy(), false, "the work is done"))");
}

// The hits one entity takes, by type.
class CHitRecorder : public CDamageListener
{
public:
    CHitRecorder(IEntityWorld* world, const CEntity* victim) : CDamageListener(world), m_victim(victim)
    {
        // Reports start from here, so the recorder has to be made before the step whose hits are
        // wanted.
        Register();
    }
    void OnDamage(CEntity* victim, int amount, int type, int) override
    {
        // Damage to other entities is reported here as well. The victim is only compared by
        // address and never followed.
        if (victim == m_victim)
            hits.emplace_back(type, amount);
    }
    // Each pair is type first, then amount, the reverse of OnDamage's parameters. Both are int, so
    // a mix-up would compile without a word.
    std::vector<std::pair<int, int>> hits;

private:
    const CEntity* m_victim;
};

TEST_F(ScriptEntityCallsTest, AnInfestedMarineWastesAway)
{
    // A target for the second half of the test, where the clone has to be attacking something.
    AddRock("Bait", vect2f(130.0f, 100.0f));
    Run(R"lua(
        clone = GameWorld:CreateEntity("InfestedMarine", "Clone", vect2f(100, 100))
    )lua");
    auto* clone = dynamic_cast<CHuman*>(Find("Clone"));
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->GetDegeneration());
    // The clone joins the main list before the first step, so that the step already wears him down
    // and the recorder sees it.
    MergePendingEntitiesOf(*world);
    CHitRecorder recorder(&Entities(), clone);

    // 16 x (200000 div 60000) / 1.25 = 38.4: 38 hit points a step, which an
    // infested marine takes a quarter harder (47), into the poison pool
    // while it stands idle ...
    const auto degeneration = [](int type) { return std::make_pair(type, 47); };
    Step();
    // A quarter more than 38 is 47.5, which is cut to 47 and not rounded up. The first hit must be
    // this one.
    EXPECT_EQ(recorder.hits.front(), degeneration(DT_POISON));

    // ... and as a wound at once while it goes for a target.
    Run(R"(clone:CommandFocusAttack(GameWorld:GetEntityById("Bait"), vect2f(130, 100)))");
    // Drops what was recorded while the clone stood idle, so the check below sees only hits taken
    // under the attack order.
    recorder.hits.clear();
    Step();
    // Looks through all the hits, because other damage may come in the same step and the order is
    // of no concern here.
    EXPECT_NE(std::find(recorder.hits.begin(), recorder.hits.end(), degeneration(DT_STASIS)),
              recorder.hits.end());

    // The clone was infested when he was made, so this is the second time, and he must stay on the
    // aliens' side.
    clone->Infest();
    EXPECT_EQ(clone->GetTeam(), TEAM_RED) << "infesting twice changes nothing";
}
} // namespace

namespace
{
// --- the prop crate's own methods ------------------------------------------------------------------

TEST_F(ScriptEntityCallsTest, ScriptsHitchAndSteerPropCrates)
{
    // Both are globals for the chunk that detaches them. Attaching to nil is tried while the crate
    // is still free, so nil there shows that the call did nothing.
    Run(R"lua(
        crate = GameWorld:CreateEntity("PropCrate", "Cargo", vect2f(100, 100))
        hauler = GameWorld:CreateEntity("Marine", "Hauler", vect2f(110, 100))
        expect(crate:GetAttachedActivator(), nil, "a new crate hangs on nothing")
        crate:SetCrateDrag(0.4)
        crate:SetActivation(true)
        crate:AttachTo(nil)
        expect(crate:GetAttachedActivator(), nil, "nil is nothing to attach to")
        crate:AttachTo(hauler)
        expect(crate:GetAttachedActivator():GetId(), "Hauler", "AttachTo")
        expect(crate:GetAttachedActivator():ToCHuman() ~= nil, true, "the tower comes back as a marine")
    )lua");
    auto* crate = dynamic_cast<CPropCrate*>(Find("Cargo"));
    ASSERT_NE(crate, nullptr);
    EXPECT_FLOAT_EQ(crate->GetCrateDrag(), 0.4f);
    // While activation is on, the crate offers itself as the thing to activate, so the pointer
    // must be the crate.
    EXPECT_EQ(crate->GetActivatable(), crate) << "marines may hitch it";

    Run(R"lua(
        crate:DetachActivator()
        expect(crate:GetAttachedActivator(), nil, "DetachActivator")
        crate:SetActivation(false)
    )lua");
    // With activation off the crate offers nothing, so a marine finds nothing there to hitch.
    EXPECT_EQ(crate->GetActivatable(), nullptr);
}
} // namespace
