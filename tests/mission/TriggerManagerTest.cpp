#include "support/LogCapture.h"
#include "TriggerWorld.h"

#include <boost/filesystem/operations.hpp>
#include <string>

namespace
{
class TriggerManagerTest : public TriggerWorldTest
{
};

TEST_F(TriggerManagerTest, EvaluatesAtOnceAfterClearingThenEvery300Ms)
{
    Load("<T><Trigger loop='true'><Effects>" + CountProc() + "</Effects></Trigger></T>");
    Triggers().Update(16);
    EXPECT_EQ(Counter(), 1.0f); // 300 + 16 gathered
    for (int step = 0; step < 18; ++step)
        Triggers().Update(16);
    EXPECT_EQ(Counter(), 1.0f); // 288 ms
    Triggers().Update(16);
    EXPECT_EQ(Counter(), 2.0f); // 304 ms
}

TEST_F(TriggerManagerTest, ATriggerWithoutConditionsFiresOnceUnlessItLoops)
{
    const struct
    {
        const char* loop;
        float afterThree;
        TriggerStatus status;
    } cases[] = {{"false", 1.0f, TS_COMPLETED}, {"true", 3.0f, TS_ACTIVE}, {"True", 1.0f, TS_COMPLETED}};
    for (const auto& c : cases)
    {
        World().ChangeStat(ST_KILLED_HIVES, -Counter());
        Load(std::string("<T><Trigger id='t' loop='") + c.loop + "'><Effects>" + CountProc() +
             "</Effects></Trigger></T>");
        Evaluate();
        Evaluate();
        Evaluate();
        EXPECT_EQ(Counter(), c.afterThree) << c.loop;
        EXPECT_EQ(Trigger("t").GetStatus(), c.status) << c.loop;
    }
}

TEST_F(TriggerManagerTest, ConditionsStopAtTheFirstThatDoesNotHold)
{
    // An effect among the conditions acts whenever it is reached, and holds.
    Load("<T><Trigger id='t'><Conditions>" + CountProc(1) +
         "<Proc type='StatThreshold'><statType>ST_SCORE</statType><threshold>10</threshold></Proc>" +
         CountProc(100) + "</Conditions><Effects>" + CountProc(1000) + "</Effects></Trigger></T>");
    Evaluate();
    Evaluate();
    EXPECT_EQ(Counter(), 2.0f);
    World().ChangeStat(ST_SCORE, 10.0f);
    Evaluate();
    EXPECT_EQ(Counter(), 1103.0f);
    EXPECT_EQ(Trigger("t").GetStatus(), TS_COMPLETED);
}

TEST_F(TriggerManagerTest, AnInactiveTriggerWaitsForActivationThenRunsItsActivationFirst)
{
    Load("<T>"
         "<Trigger id='sleeper' active='false'><OnActivation>" +
         CountProc(10) +
         "</OnActivation><Conditions><Proc type='StatThreshold'><statType>ST_KILLED_HIVES</statType>"
         "<threshold>10</threshold></Proc></Conditions><Effects>" +
         CountProc(100) +
         "</Effects></Trigger>"
         "<Trigger id='waker' active='false'><Effects><Proc type='ChangeTriggerStatus'><id>sleeper</id>"
         "<status>active</status></Proc></Effects></Trigger>"
         "</T>");
    Evaluate();
    Evaluate();
    EXPECT_EQ(Counter(), 0.0f);

    Trigger("waker").SetStatus(TS_ACTIVE);
    // The waker comes after the sleeper: the sleeper wakes in the next pass,
    // runs its activation and, now that it holds, its effects.
    Evaluate();
    EXPECT_EQ(Counter(), 0.0f);
    Evaluate();
    EXPECT_EQ(Counter(), 110.0f);
}

TEST_F(TriggerManagerTest, SetStatusAnswersWhetherItLeftAnActivationDue)
{
    const struct
    {
        const char* active;
        bool runFirst;
        TriggerStatus status;
        bool answer;
        bool pendingAfter;
    } cases[] = {
        {"true", false, TS_ACTIVE, true, true},     // loaded active, still due: stays due
        {"true", true, TS_ACTIVE, false, false},    // its activation ran: nothing changes
        {"false", false, TS_ACTIVE, true, true},    // woken
        {"true", false, TS_INACTIVE, false, false}, // put to sleep: forgotten
        {"true", true, TS_COMPLETED, false, false},
    };
    for (const auto& c : cases)
    {
        Load(std::string("<T><Trigger id='t' loop='true' active='") + c.active + "'/></T>");
        if (c.runFirst)
            Trigger("t").Update(300);
        EXPECT_EQ(Trigger("t").SetStatus(c.status), c.answer) << c.active << " " << c.status;
        EXPECT_EQ(Trigger("t").GetStatus(), c.status) << c.active << " " << c.status;
        EXPECT_EQ(Trigger("t").GetIsActivationPending(), c.pendingAfter) << c.active << " " << c.status;
    }
}

TEST_F(TriggerManagerTest, AnActivationThatSleepsAndWakesItsOwnTriggerRunsOnce)
{
    // The activation puts its trigger to sleep and wakes it again: it has
    // still run, and must not run again at the next evaluation.
    Load("<T><Trigger id='t' loop='true'><OnActivation>"
         "<Proc type='ChangeTriggerStatus'><id>t</id><status>inactive</status></Proc>"
         "<Proc type='ChangeTriggerStatus'><id>t</id><status>active</status></Proc>" +
         CountProc(10) + "</OnActivation><Effects>" + CountProc(100) + "</Effects></Trigger></T>");
    Evaluate();
    Evaluate();
    EXPECT_EQ(Counter(), 210.0f);
}

TEST_F(TriggerManagerTest, UnknownProcedureTypesAreDroppedWithOneLogLineEach)
{
    CLogCapture log;
    Load("<T>"
         "<Trigger id='misspelt'><Conditions><Proc type='always'/></Conditions><Effects>" +
         CountProc(1) + "</Effects></Trigger>" +
         "<Trigger id='untyped'><Conditions><Proc/></Conditions><Effects>" + CountProc(10) +
         "</Effects></Trigger>" + "<Trigger id='effects'><Effects><Proc type='Explode'/>" + CountProc(100) +
         "</Effects></Trigger>" + "</T>");
    Evaluate();
    Evaluate();
    // Without their only condition the first two triggers hold at once and
    // fire once each.
    EXPECT_EQ(Counter(), 111.0f);
    EXPECT_EQ(Trigger("misspelt").GetStatus(), TS_COMPLETED);
    EXPECT_EQ(Trigger("untyped").GetStatus(), TS_COMPLETED);
    EXPECT_EQ(1, log.Count("\"always\""));
    EXPECT_EQ(1, log.Count("\"Explode\""));
    EXPECT_EQ(Trigger("effects").GetEffectCount(), 1u);
}

TEST_F(TriggerManagerTest, OrHoldsAtItsFirstHoldingChildAndNeverWhenEmpty)
{
    Load("<T>"
         "<Trigger id='empty'><Conditions><Proc type='Or'/></Conditions><Effects>" +
         CountProc(1) + "</Effects></Trigger>" +
         "<Trigger id='first'><Conditions><Proc type='Or'><Proc type='Always'/>" + CountProc(10) +
         "</Proc></Conditions><Effects>" + CountProc(100) + "</Effects></Trigger>" +
         "<Trigger id='effectFirst'><Conditions><Proc type='Or'>" + CountProc(1000) +
         "</Proc></Conditions></Trigger>" +
         "<Trigger id='unknownChild'><Conditions><Proc type='Or'><Proc type='Nothing'/></Proc></Conditions>"
         "<Effects>" +
         CountProc(10000) + "</Effects></Trigger></T>");
    Evaluate();
    EXPECT_EQ(Counter(), 1100.0f);
    EXPECT_TRUE(Trigger("empty").IsActive());
    EXPECT_TRUE(Trigger("unknownChild").IsActive());
}

TEST_F(TriggerManagerTest, ChangeTriggerStatusSetsStatusesAndRunsAnActiveTargetsEffectsOnRequest)
{
    const char* targets =
        "<Trigger id='target' loop='true'><Conditions><Proc type='Or'/></Conditions><Effects>"
        "<Proc type='ChangeStat'><stat>ST_KILLED_HIVES</stat><amount>1</amount></Proc>"
        "</Effects></Trigger>"
        "<Trigger id='target' loop='true'><Effects>"
        "<Proc type='ChangeStat'><stat>ST_KILLED_HIVES</stat><amount>1000</amount></Proc>"
        "</Effects></Trigger>";
    const struct
    {
        const char* changer;
        bool targetActiveBefore;
        float counter;
        TriggerStatus status;
    } cases[] = {
        // Its conditions never hold, but activate runs its effects anyway.
        {"<id>target</id><status>active</status><activate>true</activate>", true, 1.0f, TS_ACTIVE},
        {"<id>target</id><status>COMPLETED</status><activate>true</activate>", true, 1.0f, TS_COMPLETED},
        // An inactive target is only woken.
        {"<id>target</id><status>active</status><activate>true</activate>", false, 0.0f, TS_ACTIVE},
        {"<id>target</id><status>asleep</status>", false, 0.0f, TS_ACTIVE},
        {"<id>target</id><status>inactive</status>", true, 0.0f, TS_INACTIVE},
        {"<id>nobody</id><status>inactive</status><activate>true</activate>", true, 0.0f, TS_ACTIVE},
    };
    for (const auto& c : cases)
    {
        World().ChangeStat(ST_KILLED_HIVES, -Counter());
        Load(std::string("<T>") + targets +
             "<Trigger id='changer'><Effects><Proc type='ChangeTriggerStatus'>" + c.changer +
             "</Proc></Effects></Trigger></T>");
        if (!c.targetActiveBefore)
            Trigger("target").SetStatus(TS_INACTIVE);
        // Only the changer runs: the targets come first in the list.
        Trigger("changer").Update(300);
        EXPECT_EQ(Counter(), c.counter) << c.changer;
        EXPECT_EQ(Trigger("target").GetStatus(), c.status) << c.changer;
    }
}

// A trigger whose effects activate it again would run them from inside
// themselves until the stack overflows.
TEST_F(TriggerManagerTest, EffectsThatActivateTheirOwnTriggerOrARingRunOncePerEvaluation)
{
    CLogCapture log;
    Load("<T>"
         "<Trigger id='self' loop='true'><Effects>" +
         CountProc(1) +
         "<Proc type='ChangeTriggerStatus'><id>self</id><activate>true</activate></Proc></Effects></Trigger>"
         "<Trigger id='a' active='false'><Effects>" +
         CountProc(100) +
         "<Proc type='ChangeTriggerStatus'><id>b</id><activate>true</activate></Proc></Effects></Trigger>"
         "<Trigger id='b'><Conditions><Proc type='Or'/></Conditions><Effects>" +
         CountProc(10000) +
         "<Proc type='ChangeTriggerStatus'><id>a</id><activate>true</activate></Proc></Effects></Trigger>"
         "</T>");
    Trigger("self").Update(300);
    EXPECT_EQ(Counter(), 1.0f);
    EXPECT_TRUE(log.Contains("\"self\""));

    World().ChangeStat(ST_KILLED_HIVES, -Counter());
    Trigger("a").SetStatus(TS_ACTIVE);
    Trigger("a").RunEffects(300);
    // a runs b's effects, which run a's again: refused, so each ran once.
    EXPECT_EQ(Counter(), 10100.0f);
}

TEST_F(TriggerManagerTest, FindTriggerGivesTheFirstOfAnIdAndOnlyTheFirstListOfAKindCounts)
{
    Load("<T><Trigger id='twin'><Conditions><Proc type='Always'/></Conditions>"
         "<Conditions><Proc type='Or'/></Conditions></Trigger>"
         "<Trigger id='twin'/><Other/><Trigger/></T>");
    EXPECT_EQ(Triggers().GetTriggerCount(), 3);
    EXPECT_EQ(Triggers().FindTrigger("twin"), Triggers().GetTrigger(0));
    EXPECT_EQ(Trigger("twin").GetConditionCount(), 1u);
    EXPECT_EQ(Triggers().FindTrigger("none"), nullptr);
}

TEST_F(TriggerManagerTest, IncludedTriggersTakeTheIncludesPlace)
{
    m_dir.Write("middle.xml", "<T><Trigger id='m1'/><include>inner.xml</include><Trigger id='m2'/></T>");
    m_dir.Write("inner.xml", "<T><Trigger id='i'/></T>");
    m_dir.Write("main.xml", "<T><Trigger id='before'/><include>middle.xml</include><include/>"
                            "<Trigger id='after'/></T>");
    ASSERT_TRUE(Triggers().LoadFile("ROOT:main.xml"));
    std::string order;
    for (int i = 0; i < Triggers().GetTriggerCount(); ++i)
        order += Triggers().GetTrigger(i)->GetId() + " ";
    EXPECT_EQ(order, "before m1 i m2 after ");
}

TEST_F(TriggerManagerTest, IncludeCyclesAndMissingFilesAreLoggedAndSkipped)
{
    CLogCapture log;
    m_dir.Write("self.xml", "<T><Trigger id='s'/><include>self.xml</include></T>");
    m_dir.Write("ping.xml", "<T><Trigger id='ping'/><include>pong.xml</include></T>");
    m_dir.Write("pong.xml",
                "<T><Trigger id='pong'/><include>ping.xml</include><include>gone.xml</include></T>");
    m_dir.Write("broken.xml", "<T><Trigger id='x'");

    EXPECT_TRUE(Triggers().LoadFile("ROOT:self.xml"));
    EXPECT_EQ(Triggers().GetTriggerCount(), 1);
    EXPECT_TRUE(Triggers().LoadFile("ROOT:ping.xml"));
    EXPECT_EQ(Triggers().GetTriggerCount(), 3);
    EXPECT_FALSE(Triggers().LoadFile("ROOT:broken.xml"));
    EXPECT_EQ(Triggers().GetTriggerCount(), 3);
    EXPECT_TRUE(log.Contains("self.xml includes itself"));
    EXPECT_TRUE(log.Contains("ping.xml includes itself"));
    EXPECT_TRUE(log.Contains("gone.xml"));
    EXPECT_TRUE(log.Contains("broken.xml"));
}

TEST_F(TriggerManagerTest, IncludesNestNoDeeperThanTheLimit)
{
    CLogCapture log;
    // Each file includes the next under a new name: no file repeats, so
    // only the depth limit ends the chain.
    const int files = CTriggerManager::kMaxIncludeDepth + 5;
    for (int i = 0; i < files; ++i)
        m_dir.Write("chain" + std::to_string(i) + ".xml",
                    "<T><Trigger/><include>chain" + std::to_string(i + 1) + ".xml</include></T>");
    EXPECT_TRUE(Triggers().LoadFile("ROOT:chain0.xml"));
    EXPECT_EQ(Triggers().GetTriggerCount(), CTriggerManager::kMaxIncludeDepth);
    EXPECT_TRUE(log.Contains("deep"));
}

// A file that includes itself under other spellings is still one file: each
// spelling is refused at once instead of reading the file again, which ten
// spellings used to do ten-fold at every level of nesting.
TEST_F(TriggerManagerTest, AnIncludeOfItselfUnderAnySpellingIsSkipped)
{
    CLogCapture log;
    boost::filesystem::create_directories(m_dir.File("sub"));
    m_dir.Write("sub/self.xml", "<T><Trigger id='s'/><include>sub/self.xml</include>"
                                "<include>./sub/self.xml</include><include>.//sub/self.xml</include>"
                                "<include>././sub//self.xml</include><include>sub/./self.xml</include>"
                                "<include>sub\\self.xml</include></T>");
    EXPECT_TRUE(Triggers().LoadFile("ROOT:./sub/self.xml"));
    EXPECT_EQ(Triggers().GetTriggerCount(), 1);
    EXPECT_EQ(log.Count("includes itself"), 6) << log.Text();
}

// Files that each include the next several times make no cycle, but the
// files read would grow with the power of the depth: one load stops at its
// limit of files.
TEST_F(TriggerManagerTest, OneLoadReadsNoMoreThanItsLimitOfFiles)
{
    CLogCapture log;
    const int depth = 8;
    for (int i = 0; i < depth; ++i)
    {
        const std::string next = "<include>fan" + std::to_string(i + 1) + ".xml</include>";
        m_dir.Write("fan" + std::to_string(i) + ".xml", "<T><Trigger/>" + next + next + next + next + "</T>");
    }
    m_dir.Write("fan" + std::to_string(depth) + ".xml", "<T><Trigger/></T>");
    EXPECT_TRUE(Triggers().LoadFile("ROOT:fan0.xml"));
    EXPECT_EQ(Triggers().GetTriggerCount(), CTriggerManager::kMaxFilesPerLoad);
    EXPECT_TRUE(log.Contains("one load may read"));
    // The limit is per load: the next load reads its files again.
    EXPECT_TRUE(Triggers().LoadFile("ROOT:fan" + std::to_string(depth) + ".xml"));
    EXPECT_EQ(Triggers().GetTriggerCount(), CTriggerManager::kMaxFilesPerLoad + 1);
}

// A level names its trigger files relative to the data root; neither the
// level script nor an include may climb above it.
TEST_F(TriggerManagerTest, NamesThatClimbAboveTheDataAreRefused)
{
    CLogCapture log;
    m_dir.Write("outside.xml", "<T><Trigger id='outside'/></T>");
    boost::filesystem::create_directories(m_dir.File("data"));
    m_dir.Write("data/level.xml",
                "<T><Trigger id='level'/><include>../outside.xml</include>"
                "<include>sub/../../outside.xml</include><include>..\\outside.xml</include></T>");
    CAliasScope root("ROOT", m_dir.File("data"));
    const char* refused[] = {"ROOT:../outside.xml", "ROOT:./../outside.xml", "ROOT:x/../../outside.xml",
                             "ROOT:..\\outside.xml", "ROOT:.."};
    for (const char* name : refused)
        EXPECT_FALSE(Triggers().LoadFile(name)) << name;
    EXPECT_EQ(Triggers().GetTriggerCount(), 0);
    EXPECT_TRUE(Triggers().LoadFile("ROOT:level.xml"));
    EXPECT_EQ(Triggers().GetTriggerCount(), 1);
    EXPECT_EQ(Triggers().FindTrigger("outside"), nullptr);
    EXPECT_EQ(log.Count("names a folder above the game's data"), 8) << log.Text();
}

// The parse tree of a trigger file costs many times its bytes: a file over
// the cap is refused before it is parsed, and one at the cap still loads.
TEST_F(TriggerManagerTest, TriggerFilesLongerThanTheCapAreRefusedUnread)
{
    CLogCapture log;
    const std::string head = "<T><Trigger id='big'/><!--";
    const std::string tail = "--></T>";
    const std::string filler(CTriggerManager::kMaxFileBytes - head.size() - tail.size(), 'x');
    m_dir.Write("atcap.xml", head + filler + tail);
    m_dir.Write("overcap.xml", head + filler + "x" + tail);
    m_dir.Write("includes.xml", "<T><include>overcap.xml</include><Trigger id='after'/></T>");
    EXPECT_FALSE(Triggers().LoadFile("ROOT:overcap.xml"));
    EXPECT_TRUE(log.Contains("overcap.xml is longer than"));
    EXPECT_TRUE(Triggers().LoadFile("ROOT:includes.xml"));
    EXPECT_TRUE(Triggers().LoadFile("ROOT:atcap.xml"));
    EXPECT_EQ(Triggers().GetTriggerCount(), 2);
    EXPECT_NE(Triggers().FindTrigger("big"), nullptr);
}
} // namespace
