/*
 * Runs short Lua scripts against a world and checks what the GameWorld methods they call do with
 * parameters, statistics, research, build points, events and extra script files. Build sets up a
 * world, Run executes a script and returns false if it raised an error, and results come back
 * through Lua globals, the world's getters or fakes that record the calls they get. Tests that
 * loop over rows either build a new world for each row or clear the fakes, because both keep state
 * between scripts. Unknown names and missing parts are mostly expected to be ignored or logged,
 * whereas arguments of the wrong type or number must fail the script.
 */
#include "ScriptWorldFixture.h"

#include "support/fakes/FakeGameStateHost.h"
#include "audio/AudioEngine.h"
#include "engine/GameState.h"
#include "engine/LuaTable.h"
#include "world/core/NotificationCenter.h"
#include "support/fakes/FakeCapturePoint.h"
#include "world/core/StatNames.h"
#include "world/draw/WorldCamera.h"
#include "world/core/WorldCounters.h"
#include "support/AliasScope.h"
#include "support/TempDir.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// --- parameters and rules -------------------------------------------------------------------------

TEST_F(ScriptWorldTest, StateParametersReadAsTextNumbersAndFlags)
{
    // The texts cover the edges of number parsing: fractions, trailing words, values beyond the
    // range, nan, hexadecimal and exponents. "Missing" is left unset on purpose, so that its row
    // covers a name with no entry.
    CParamMap params;
    params.SetParam("Difficulty", "2.9");
    params.SetParam("Negative", "-2.9");
    params.SetParam("Words", "three");
    params.SetParam("Trailing", "12 marines");
    params.SetParam("Huge", "1e300");
    params.SetParam("NotANumber", "nan");
    params.SetParam("Hex", "0x10");
    params.SetParam("SignedHex", " -0X1F");
    params.SetParam("Exponent", "1e2");
    params.SetParam("Yes", "true");
    params.SetParam("Capital", "True");
    Build(params);

    struct Case
    {
        const char* name;
        const char* text;
        int asInt;
        float asFloat;
        bool asBool;
    };
    // As an integer the text loses its fraction toward zero, so 2.9 gives 2 and -2.9 gives -2. A
    // value too large saturates: 1e300 becomes the largest int, and infinity as a float. Only the
    // exact lower-case text "true" reads as a true flag.
    const Case cases[] = {
        {"Difficulty", "2.9", 2, 2.9f, false},
        {"Negative", "-2.9", -2, -2.9f, false},
        {"Words", "three", 0, 0.0f, false},
        {"Trailing", "12 marines", 12, 12.0f, false},
        {"Huge", "1e300", std::numeric_limits<int>::max(), std::numeric_limits<float>::infinity(), false},
        {"NotANumber", "nan", 0, 0.0f, false},
        // Decimal only: a hexadecimal text is the 0 before its x.
        {"Hex", "0x10", 0, 0.0f, false},
        {"SignedHex", " -0X1F", 0, 0.0f, false},
        {"Exponent", "1e2", 100, 100.0f, false},
        {"Yes", "true", 0, 0.0f, true},
        {"Capital", "True", 0, 0.0f, false},
        {"Missing", "", 0, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        // The four globals are overwritten for each row, so the loop must stop if a script fails;
        // otherwise the values of the row before would be compared.
        ASSERT_TRUE(Run("s = GameWorld:GetParam('" + name + "')\ni = GameWorld:GetParamInt('" + name +
                        "')\nf = GameWorld:GetParamFloat('" + name + "')\nb = GameWorld:GetParamBool('" +
                        name + "')"));
        EXPECT_EQ(LuaTable::GetString(Globals(), "s"), c.text);
        // The integer is compared inside Lua, so the check sees the number a script gets, with no
        // conversion on the way back to C++. The second argument of assert puts the actual value
        // into the error message.
        EXPECT_TRUE(Run("assert(i == " + std::to_string(c.asInt) + ", tostring(i))"));
        if (std::isinf(c.asFloat))
            EXPECT_TRUE(Run("assert(f == math.huge)"));
        else
            EXPECT_FLOAT_EQ(LuaTable::GetFloat(Globals(), "f"), c.asFloat);
        EXPECT_EQ(LuaTable::GetBool(Globals(), "b"), c.asBool);
    }
}

TEST_F(ScriptWorldTest, SetParamStoresTextAndSetRuleStoresAFlag)
{
    struct Case
    {
        const char* value;
        const char* stored;
    };
    // Numbers are stored with six significant digits, so 1/3 becomes 0.333333 and 123456789
    // becomes 1.23457e+08. A table, nil or an object is stored as empty text. The nil row follows
    // 'Hard' under the same name, which shows that nil overwrites the old text instead of leaving
    // it.
    const Case cases[] = {
        {"0.1", "0.1"},     {"1/3", "0.333333"}, {"123456789", "1.23457e+08"},
        {"true", "true"},   {"false", "false"},  {"{}", ""},
        {"'Hard'", "Hard"}, {"nil", ""},         {"GameWorld", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(Run(std::string("GameWorld:SetParam('p', ") + c.value + ")"));
        // The fallback "unset" differs from all the expected texts, so an entry that was never
        // stored cannot pass for one stored as empty text.
        EXPECT_EQ(m_world->GetLevelParams().GetString("p", "unset"), c.stored);
    }
    // Rules go into a map of their own, and a false flag is stored as the text "false" rather than
    // left out.
    ASSERT_TRUE(Run("GameWorld:SetRule('NoPushback', true)\nGameWorld:SetRule('HiveCtrAttack', false)"));
    EXPECT_EQ(m_world->GetLevelRules().GetString("NoPushback", ""), "true");
    EXPECT_EQ(m_world->GetLevelRules().GetString("HiveCtrAttack", ""), "false");
    // The state parameters stay as the front end made them.
    EXPECT_EQ(m_world->GetStateParam("p"), "");
}

// The state below the world, keeping the messages it is sent.
class CMessageState : public CGameState
{
public:
    // The inbox is held by reference and belongs to the host, so a test can read the messages
    // without looking up the state in the stack.
    CMessageState(IGameStateHost* host, std::vector<CParamMap>& inbox)
        : CGameState(host, CParamMap()), m_inbox(inbox)
    {
    }
    void OnMessage(const CParamMap& message) override { m_inbox.push_back(message); }

private:
    std::vector<CParamMap>& m_inbox;
};

class CStackHost : public CFakeGameStateHost
{
public:
    // The state number and parameters are ignored: every state pushed on this host is a
    // CMessageState writing to the one shared inbox.
    std::unique_ptr<CGameState> CreateGameState(int, const CParamMap&) override
    {
        return std::make_unique<CMessageState>(this, inbox);
    }
    std::vector<CParamMap> inbox;
};

TEST_F(ScriptWorldTest, SendMessageUpPassesStringAndNumberEntries)
{
    CStackHost host;
    host.GetStateStack().PushState(1, CParamMap());
    host.GetStateStack().PushState(2, CParamMap());
    host.GetStateStack().Update(16);
    Build(CParamMap(), &host);
    // The second call passes text where a table is expected. Run must still succeed, so such a
    // call is dropped without raising an error in the script.
    ASSERT_TRUE(Run("GameWorld:SendMessageUp({Source = 'Tutorial', Reward = 2.5, Third = 1/3, Flag = true,\n"
                    "                          Nested = {}, 'listed'})\n"
                    "GameWorld:SendMessageUp('not a table')"));
    // Both pushed states share the inbox, so a count of one shows that the table reached just one
    // of them and that the text sent nothing.
    ASSERT_EQ(host.inbox.size(), 1u);
    const CParamMap& message = host.inbox[0];
    EXPECT_EQ(message.GetParam("Source"), "Tutorial");
    EXPECT_EQ(message.GetParam("Reward"), "2.5");
    EXPECT_EQ(message.GetParam("Third"), "0.333333");
    EXPECT_FALSE(message.HasParam("Flag"));
    EXPECT_FALSE(message.HasParam("Nested"));
    // 'listed' has no key of its own, so Lua files it under the number 1. Its value is a string,
    // but only entries with a string key are passed on.
    EXPECT_FALSE(message.HasParam("1"));
    // A level left unfinished tells its host so on the way out: the world
    // goes before the host it reports to.
    m_world.reset();
}

TEST_F(ScriptWorldTest, SendMessageUpWithoutAHostIsIgnored)
{
    CLogCapture log;
    // Having no host is not a script error: the script runs to its end, and the log names the
    // method that had no effect.
    ASSERT_TRUE(Run("GameWorld:SendMessageUp({Source = 'Tutorial'})"));
    EXPECT_TRUE(log.Contains("SendMessageUp"));
}

// --- statistics -----------------------------------------------------------------------------------------

TEST_F(ScriptWorldTest, StatisticsByName)
{
    CFakeStatManager& stats = m_stats;
    // Changes add up without rounding, so 3 and 1.5 make 4.5. Names must match in case: the
    // lower-case name finds no statistic and reads as 0. A tracker for an unknown name is not
    // created.
    ASSERT_TRUE(Run("GameWorld:ChangeStat('ST_KILLED_TOWERS', 3)\n"
                    "GameWorld:ChangeStat('ST_KILLED_TOWERS', 1.5)\n"
                    "GameWorld:ChangeStat('ST_MADE_UP', 9)\n"
                    "towers = GameWorld:GetStat('ST_KILLED_TOWERS')\n"
                    "unknown = GameWorld:GetStat('st_killed_towers')\n"
                    "GameWorld:CreateTracker('fiveHives', 'ST_KILLED_HIVES', 5)\n"
                    "GameWorld:CreateTracker('never', 'ST_NOTHING', 5)"));
    EXPECT_FLOAT_EQ(stats.values[1], 4.5f);
    // ST_MADE_UP must not be booked under some other index, so the fake holds the towers' entry
    // and nothing else.
    EXPECT_EQ(stats.values.size(), 1u);
    EXPECT_FLOAT_EQ(LuaTable::GetFloat(Globals(), "towers"), 4.5f);
    EXPECT_FLOAT_EQ(LuaTable::GetFloat(Globals(), "unknown"), 0.0f);
    ASSERT_EQ(stats.trackers.size(), 1u);
    EXPECT_EQ(stats.trackers[0].name, "fiveHives");
    EXPECT_EQ(stats.trackers[0].statistic, 0);
    EXPECT_FLOAT_EQ(stats.trackers[0].threshold, 5.0f);
}

TEST(StatNames, EveryIndexHasItsNameAndBack)
{
    // Going from index to name and back also catches two indices that share a name, since
    // GetStatId can return only one of them.
    for (int i = 0; i < kStatCount; ++i)
        EXPECT_EQ(GetStatId(GetStatName(i)), i) << GetStatName(i);
    // The fixed numbers pin the order of the table. The round trip above would still pass if names
    // and indices were shuffled together.
    EXPECT_EQ(GetStatId("ST_XENOCIDE_REWARD"), 12);
    EXPECT_EQ(GetStatId("ST_MU_GRENADES"), 50);
    // kStatCount, one past the last valid index, is the answer for an unknown name. Callers have
    // to test for it before they use the result as an index.
    EXPECT_EQ(GetStatId(""), kStatCount);
    EXPECT_EQ(GetStatId("st_score"), kStatCount);
    EXPECT_STREQ(GetStatName(kStatCount), "Unknown");
    EXPECT_STREQ(GetStatName(-1), "Unknown");
}

// --- research and mutations -----------------------------------------------------------------------------

// Leaves the audio engine's mute flag as the test found it.
class CMuteRestore
{
public:
    CMuteRestore() : m_was(CAudioEngine::GetInstance().IsMuted()) {}
    ~CMuteRestore() { CAudioEngine::GetInstance().SetMuted(m_was); }

private:
    bool m_was;
};

TEST_F(ScriptWorldTest, ResearchChangesAreSilentAndKeepTheMuteStateTheyFound)
{
    // The audio engine is shared by the whole process. The destructor also runs when an ASSERT
    // leaves the test early, so a failure here does not change the mute flag for later tests.
    CMuteRestore restore;
    CAudioEngine& audio = CAudioEngine::GetInstance();
    // Both starting states are needed: code that simply unmutes at the end would pass with false
    // alone, and code that leaves the sound muted would pass with true alone.
    for (bool mutedBefore : {false, true})
    {
        SCOPED_TRACE(mutedBefore);
        m_upgrades.changes.clear();
        m_announcements->lines.clear();
        audio.SetMuted(mutedBefore);
        // Research names are matched without regard to case, unlike statistics and mutations.
        // MU_NOTHING is skipped, so three calls give two changes and two announcements.
        ASSERT_TRUE(Run("GameWorld:ActivateResearch('mu_chopper')\n"
                        "GameWorld:UnlockResearch('MU_TURRET')\n"
                        "GameWorld:ActivateResearch('MU_NOTHING')"));
        ASSERT_EQ(m_upgrades.changes.size(), 2u);
        EXPECT_EQ(m_upgrades.changes[0].kind, "activate");
        EXPECT_EQ(m_upgrades.changes[0].upgrade, MU_CHOPPER);
        // The fake notes the mute flag at the moment of the change. That shows the sound was off
        // during the call, although the flag is back to its old value once the script has ended.
        EXPECT_TRUE(m_upgrades.changes[0].muted);
        EXPECT_EQ(m_upgrades.changes[1].kind, "unlock");
        EXPECT_EQ(m_upgrades.changes[1].upgrade, MU_TURRET);
        EXPECT_TRUE(m_upgrades.changes[1].muted);
        EXPECT_EQ(audio.IsMuted(), mutedBefore);
        EXPECT_EQ(m_announcements->lines,
                  (std::vector<std::string>{"UNLOCKED\nChopper", "UNLOCKED\nTurret"}));
    }
}

TEST_F(ScriptWorldTest, MutationsByName)
{
    CLogCapture log;
    ASSERT_TRUE(Run("GameWorld:ActivateMutation('ZU_RUST', true)\n"
                    "rust = GameWorld:GetIsMutationActive('ZU_RUST')\n"
                    "GameWorld:DeactivateMutation('ZU_RUST', false)\n"
                    "after = GameWorld:GetIsMutationActive('ZU_RUST')\n"
                    "GameWorld:ApplyNextMutation(true)\n"
                    "GameWorld:DeactivateMutation('ZU_MADE_UP', true)\n"
                    "typo = GameWorld:GetIsMutationActive('ZU_RUSTY')"));
    // The fake writes an activation with the mutation's name and a deactivation with its index,
    // then the flag as on or off. An unknown name is not held back from the manager here: it
    // arrives as index 0.
    EXPECT_EQ(m_mutations.calls, (std::vector<std::string>{"activate ZU_RUST on", "deactivate 24 off",
                                                           "next on", "deactivate 0 on"}));
    EXPECT_TRUE(LuaTable::GetBool(Globals(), "rust"));
    EXPECT_FALSE(LuaTable::GetBool(Globals(), "after"));
    // Names that are no mutation are logged, so a level's typo shows.
    EXPECT_FALSE(LuaTable::GetBool(Globals(), "typo"));
    EXPECT_TRUE(log.Contains("DeactivateMutation: \"ZU_MADE_UP\" is no mutation"));
    EXPECT_TRUE(log.Contains("GetIsMutationActive: \"ZU_RUSTY\" is no mutation"));
    EXPECT_EQ(GetMutationId("ZU_MIMICRY"), 34);
    // Index 0 stands for ZU_NONE and is also the answer for an unknown name, so the return value
    // alone cannot tell the two apart.
    EXPECT_EQ(GetMutationId("ZU_NONE"), 0);
    EXPECT_EQ(GetMutationId("zu_rust"), 0);
}

// --- build points and resources ---------------------------------------------------------------------------

TEST_F(ScriptWorldTest, AwardBuildPointsShowsTheChangeAndMakesIt)
{
    struct Case
    {
        int amount;
        const char* text;
        int after;
    };
    // The world starts with 12 points, so 5 leads to 17 and -5 to 7. The text shows the amount
    // asked for, not the change made: -100 is shown in full although the count stops at 0. A plus
    // sign stands only before amounts above zero.
    const Case cases[] = {{5, "+5 BP", 17}, {-5, "-5 BP", 7}, {0, "-0 BP", 12}, {-100, "-100 BP", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.amount);
        // Each row gets a new world, so its amount is applied to 12 points and not to what the
        // last row left.
        Build(CParamMap());
        m_hud.texts.clear();
        ASSERT_EQ(m_world->GetCounters().GetBuildPoints(), 12);
        ASSERT_TRUE(Run("GameWorld:AwardBuildPoints(" + std::to_string(c.amount) +
                        ", vect2f(4, 5))\n"
                        "bp = GameWorld:GetBuildPoints()"));
        ASSERT_EQ(m_hud.texts.size(), 1u);
        EXPECT_EQ(m_hud.texts[0].text, c.text);
        EXPECT_EQ(m_hud.texts[0].pos, vect2f(4.0f, 5.0f));
        EXPECT_EQ(LuaTable::GetInt(Globals(), "bp"), c.after);
    }
}

TEST_F(ScriptWorldTest, ChangeBuildPointsStaysWithinItsRange)
{
    // Each change is clamped by itself: 12 less 1000 stops at 0, and 5000 more stops at the
    // maximum.
    ASSERT_TRUE(Run("GameWorld:ChangeBuildPoints(-1000)\nlow = GameWorld:GetBuildPoints()\n"
                    "GameWorld:ChangeBuildPoints(5000)\nhigh = GameWorld:GetBuildPoints()\n"
                    "ammo = GameWorld:GetResources()"));
    EXPECT_EQ(LuaTable::GetInt(Globals(), "low"), 0);
    EXPECT_EQ(LuaTable::GetInt(Globals(), "high"), m_world->GetCounters().GetMaxBuildPoints());
    EXPECT_EQ(LuaTable::GetInt(Globals(), "ammo"), m_world->GetCounters().GetResources());
}

// Lua on this platform hands luabind's int parameters the number truncated
// (2.7 arrives as 2); the world's integer parameters round to nearest, halves
// to even, and saturate at the int range. The world starts with 12 of 999 BP.
TEST_F(ScriptWorldTest, IntegerArgumentsRoundToNearestAndStayInRange)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case
    {
        const char* number;
        int integer;
        const char* awardText;
        int points;
    };
    // The halves show the rounding to even: 2.5 goes down to 2, while 3.5 goes up to 4. The points
    // are 12 plus the rounded number, held between 0 and 999, so 1e300 shows 2147483647 in the
    // text but leaves 999 points. 0/0 is not a number and counts as 0.
    const Case cases[] = {
        {"2.5", 2, "+2 BP", 14},
        {"2.7", 3, "+3 BP", 15},
        {"3.5", 4, "+4 BP", 16},
        {"-2.5", -2, "-2 BP", 10},
        {"-2.7", -3, "-3 BP", 9},
        {"0.49", 0, "-0 BP", 12},
        {"1e300", kMax, "+2147483647 BP", 999},
        {"-1e300", kMin, "-2147483648 BP", 0},
        {"math.huge", kMax, "+2147483647 BP", 999},
        {"-math.huge", kMin, "-2147483648 BP", 0},
        {"0/0", 0, "-0 BP", 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.number);
        Build(CParamMap());
        m_hud.texts.clear();
        const std::string n = c.number;
        // One number goes through three methods in a single script. The brackets in -(n) matter:
        // without them a negative number such as -2.5 would give two minus signs in a row, which
        // start a comment in Lua.
        ASSERT_TRUE(Run("GameWorld:ShakeCamera(1, " + n +
                        ", vect2f(0, 0))\n"
                        "GameWorld:AwardBuildPoints(" +
                        n +
                        ", vect2f(1, 1))\n"
                        "awarded = GameWorld:GetBuildPoints()\n"
                        "GameWorld:ChangeBuildPoints(-(" +
                        n + "))"));

        // A shake keeps one camera offset per step; a script's shake of more
        // than 10000 steps is refused.
        const int steps = c.integer > 10000 ? 0 : std::max(c.integer, 0);
        // With 2.7 exactly 3 offsets are expected, which shows that ShakeCamera rounds too.
        // Negative counts give none, and neither does 1e300, whose saturated value is far above
        // the limit.
        EXPECT_EQ(m_world->GetCamera().GetShakeOffsets().size(), static_cast<size_t>(steps)) << "shake steps";
        ASSERT_EQ(m_hud.texts.size(), 1u);
        EXPECT_EQ(m_hud.texts[0].text, c.awardText);
        // The script stored this count between the two changes. Taking 2.5 back subtracts the same
        // 2 that was added, so 14 returns to 12. After 1e300 the count falls from 999 to 0, and
        // after -1e300 it climbs from 0 to 999.
        EXPECT_EQ(LuaTable::GetInt(Globals(), "awarded"), c.points);
        // Taking the same number back lands on a bound or where it began; the
        // points spent never wrap below zero.
        EXPECT_EQ(m_world->GetCounters().GetBuildPoints(), c.points == 0 ? 999 : c.points == 999 ? 0 : 12);
        EXPECT_GE(m_world->GetCounters().GetBuildPointsInUse(), 0);
    }
}

// --- game flow and events
// -----------------------------------------------------------------------------------

TEST_F(ScriptWorldTest, GameOverEndsAGameInPlayOnce)
{
    // Before play starts GetIsGameOver already answers true, because it tells whether a game is in
    // play and not whether one has ended. GameOver is ignored in this phase: the phase stays and
    // nothing is announced.
    m_world->SetGamePhase(GS_NOT_STARTED);
    ASSERT_TRUE(Run("building = GameWorld:GetIsGameOver()\nGameWorld:GameOver(true)"));
    EXPECT_TRUE(LuaTable::GetBool(Globals(), "building"));
    EXPECT_EQ(m_world->GetGamePhase(), GS_NOT_STARTED);
    EXPECT_TRUE(m_announcements->lines.empty());

    m_world->SetGamePhase(GS_RUNNING);
    // The first result counts. GameOver(false) loses the mission, and the GameOver(true) after it
    // changes neither the phase nor the announcements.
    ASSERT_TRUE(
        Run("playing = GameWorld:GetIsGameOver()\nGameWorld:GameOver(false)\nGameWorld:GameOver(true)\n"
            "over = GameWorld:GetIsGameOver()"));
    EXPECT_FALSE(LuaTable::GetBool(Globals(), "playing"));
    EXPECT_TRUE(LuaTable::GetBool(Globals(), "over"));
    EXPECT_EQ(m_world->GetGamePhase(), GS_LOST);
    EXPECT_EQ(m_announcements->lines, (std::vector<std::string>{"Mission Lost"}));

    ASSERT_TRUE(Run("GameWorld:ReportInitFailure()"));
    EXPECT_TRUE(m_world->HasFailed());
}

TEST_F(ScriptWorldTest, WorldFlagsAndTheSpawnRate)
{
    // AddEntity hands the point over to the world, which deletes it, so the test keeps only a
    // plain pointer and must not delete it.
    CFakeCapturePoint* point = new CFakeCapturePoint(m_world.get(), vect2f(50.0f, 50.0f), 2);
    // The amount starts away from zero, so that the 0 expected at the end cannot be merely its
    // starting value.
    point->amount = 9;
    m_world->AddEntity(point, true);
    RegisterCapturePoint(*m_world, point, false);

    ASSERT_TRUE(Run("GameWorld:FreezeAmmoRecharge(true)\n"
                    "GameWorld:SetSpawnRateScalingOn(false)\n"
                    "GameWorld:SetSpawnRate(7.5)"));
    EXPECT_TRUE(m_world->GetCounters().GetIsAmmoRechargeFrozen());
    EXPECT_FALSE(m_world->GetSpawnRateScalingOn());
    EXPECT_FLOAT_EQ(m_world->GetMaxSpawnRate(), 7.5f);
    EXPECT_EQ(point->amount, 0);
}

TEST_F(ScriptWorldTest, RelayEventReachesTheScriptsOwnHandlersBeforeItReturns)
{
    // The handler packs all it receives into one string, so a single comparison covers the text,
    // both coordinates and the second text.
    ASSERT_TRUE(Run("Listener = { seen = {} }\n"
                    "function Listener:OnEvent(kind, text, pos, text2)\n"
                    "  table.insert(self.seen, text .. '@' .. pos.x .. ',' .. pos.y .. ':' .. text2)\n"
                    "end\n"
                    "ScriptMgr:SubscribeToEvent('NT_POINT_CAPTURED', Listener)"));
    // A subscription joins the bus at the manager's next update.
    m_world->GetLevelScriptManager().Update(16);
    // The count is read in the same script, straight after the call, so it is 1 only if the
    // handler ran before RelayEvent returned. The event name is matched without regard to case.
    // The two other names must not reach a listener subscribed to NT_POINT_CAPTURED.
    ASSERT_TRUE(Run("GameWorld:RelayEvent('nt_point_captured', 'cp1', vect2f(3, 4), 'extra')\n"
                    "count = #Listener.seen\nfirst = Listener.seen[1]\n"
                    "GameWorld:RelayEvent('NT_NOT_A_THING', 'cp2', vect2f(0, 0), '')\n"
                    "GameWorld:RelayEvent('NT_NONE', 'cp3', vect2f(0, 0), '')\n"
                    "total = #Listener.seen"));
    EXPECT_EQ(LuaTable::GetInt(Globals(), "count"), 1);
    EXPECT_EQ(LuaTable::GetString(Globals(), "first"), "cp1@3,4:extra");
    EXPECT_EQ(LuaTable::GetInt(Globals(), "total"), 1);
}

TEST_F(ScriptWorldTest, AdditionalScriptsComeOnlyFromTheGamesData)
{
    CTempDir dir;
    boost::filesystem::create_directories(dir.File("data/sub"));
    dir.Write("data/sub/extra.lua", "ran = true");
    dir.Write("outside.lua", "ran = true");
    // A folder of the data that is a link to a folder outside it.
    boost::filesystem::create_directory_symlink(dir.File(""), dir.File("data/linked"));
    // DATA points at the inner folder and USER at the folder around it, so outside.lua exists
    // under USER but lies beside the game's data.
    CAliasScope data("DATA", dir.File("data"));
    CAliasScope user("USER", dir.File(""));
    CLogCapture log;
    // The first five paths all lead to the same existing file, by parent folders, another alias, a
    // linked folder and an absolute path. They are refused for where the file lies, not because it
    // is missing. A refusal raises no error, so the script goes on to the sixth path, which loads.
    ASSERT_TRUE(Run("GameWorld:LoadAdditionalLUAFile('DATA:../outside.lua')\n"
                    "GameWorld:LoadAdditionalLUAFile('DATA:sub/../../outside.lua')\n"
                    "GameWorld:LoadAdditionalLUAFile('USER:outside.lua')\n"
                    "GameWorld:LoadAdditionalLUAFile('DATA:linked/outside.lua')\n"
                    "GameWorld:LoadAdditionalLUAFile('" +
                    dir.File("outside.lua") +
                    "')\n"
                    "GameWorld:LoadAdditionalLUAFile('DATA:sub/extra.lua')"));
    ASSERT_EQ(m_world->GetAdditionalScripts().size(), 1u);
    // An additional script has globals of its own, so the result is read from there and not from
    // the test's Globals().
    EXPECT_TRUE(LuaTable::GetBool(m_world->GetAdditionalScripts()[0]->GetGlobals(), "ran"));
    // Each refusal logs one message, so five of them show that no path was turned down for some
    // other reason.
    EXPECT_EQ(log.Count("outside the game's data"), 5);
}

// --- argument errors
// --------------------------------------------------------------------------------------------

TEST_F(ScriptWorldTest, WrongArgumentsRaiseAnErrorNamingTheMethod)
{
    // The calls have too few arguments or ones of the wrong type. Values are not converted to fit:
    // GetParam refuses the number 3 as a name, and SetRule refuses the text 'yes' as a flag. The
    // last call uses a dot, and its method must fail by name as well.
    const char* const calls[] = {
        "GameWorld:AddObjective('only id')",
        "GameWorld:AddObjective(1, 2)",
        "GameWorld:ChangeObjectiveStatus('o')",
        "GameWorld:GetObjectiveExists()",
        "GameWorld:ShowText(nil)",
        "GameWorld:AddNotice('text', 'urgent')",
        "GameWorld:SetUIVisibility('label', 1)",
        "GameWorld:SetUIHighlight('label', true)",
        "GameWorld:CreateTrainingArrow()",
        "GameWorld:RemoveTrainingArrow(5)",
        "GameWorld:CreatePathMarker(vect2f(1, 2), 3)",
        "GameWorld:MoveCameraTo(vect2f(1, 2), 1, 1)",
        "GameWorld:FocusCameraOn('marine')",
        "GameWorld:ResetCamera(3)",
        "GameWorld:ShakeCamera(1, 2)",
        "GameWorld:GetParam(3)",
        "GameWorld:GetParamInt({})",
        "GameWorld:SetParam(1, 2)",
        "GameWorld:SetRule('NoPushback', 'yes')",
        "GameWorld:ChangeStat('ST_SCORE')",
        "GameWorld:CreateTracker('t', 'ST_SCORE')",
        "GameWorld:ActivateResearch()",
        "GameWorld:ActivateMutation('ZU_RUST')",
        "GameWorld:ApplyNextMutation()",
        "GameWorld:ChangeBuildPoints('many')",
        "GameWorld:AwardBuildPoints(5)",
        "GameWorld:GameOver()",
        "GameWorld:FreezeAmmoRecharge(nil)",
        "GameWorld:SetSpawnRate('fast')",
        "GameWorld:RelayEvent('NT_POINT_CAPTURED', 'x', 'here', '')",
        "GameWorld:LoadAdditionalLUAFile()",
        "GameWorld.GetCounters().GetBuildPoints()",
    };
    for (const char* call : calls)
    {
        SCOPED_TRACE(call);
        std::string method(call);
        // "GameWorld:" and "GameWorld." are both 10 characters long, so the name starts at 10 and
        // its length is the position of the first bracket less 10. "GameWorld:GameOver()" has its
        // bracket at 18, which gives the 8 letters of GameOver.
        method = method.substr(10, method.find('(') - 10);
        // A new capture for each call keeps a name logged by an earlier failure from satisfying
        // this check.
        CLogCapture log;
        EXPECT_FALSE(Run(call));
        EXPECT_TRUE(log.Contains(method)) << log.Text();
    }
    // Nothing reached the world.
    EXPECT_TRUE(m_objectives.objectives.empty());
    EXPECT_EQ(m_world->GetCounters().GetBuildPoints(), 12);
    // False also means that the game is still in play, since GetIsGameOver answers true before a
    // game has started.
    EXPECT_FALSE(m_world->GetIsGameOver());
}
} // namespace
