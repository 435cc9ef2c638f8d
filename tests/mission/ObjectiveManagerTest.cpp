/*
 * Drives the real objective manager and checks what a script's changes leave in three places: the
 * manager's own objectives, the lines of a HUD list and the sounds asked of the audio engine.
 * Objectives go in through AddObjective and are altered by id; AttachUI gives the manager the HUD
 * root whose list shows them, and may come before or after the objectives. The audio engine is one
 * shared instance, so the fixture sets its recorder when built and takes it away at the end. A
 * typed suite then runs one contract over both the manager and the fake.
 */
#include "audio/AudioEngine.h"
#include "mission/ObjectiveManager.h"
#include "support/fakes/FakeObjectiveManager.h"
#include "support/fakes/FakeStatManager.h"
#include "support/LogCapture.h"
#include "ui/UIObjectiveLine.h"
#include "ui/UIObjectivesList.h"
#include "ui/UIParent.h"
#include "world/contracts/StatManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A HUD root with the objectives list, and the sounds played.
class ObjectiveManagerTest : public ::testing::Test
{
protected:
    ObjectiveManagerTest() : m_root(nullptr)
    {
        m_list = new CUIObjectivesList(&m_root);
        // AttachUI is given the root alone, so the list has to be among the root's children before
        // a test attaches.
        m_root.AddChild(m_list, "Objectives");
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { m_sounds.push_back(name); });
    }
    // The observer holds this fixture's address. Left in place, the next sound would be pushed
    // into a vector that is gone.
    ~ObjectiveManagerTest() override { CAudioEngine::GetInstance().SetPlayObserver(nullptr); }

    CUIObjectiveLine* Line(const std::string& id) { return m_list->FindLine(id); }
    // Counts children by their full name, "#Obj:" and the id, because FindLine gives one line and
    // could not show a second one made by mistake.
    int CountLines(const std::string& id)
    {
        int count = 0;
        for (CUIElement* child : m_list->GetChildren())
            count += child->GetName() == "#Obj:" + id ? 1 : 0;
        return count;
    }

    CUIParent m_root;
    CUIObjectivesList* m_list;
    // Declared after m_root and so destroyed before it: the manager does not outlive the list it
    // was attached to.
    CObjectiveManager m_objectives;
    std::vector<std::string> m_sounds;
};

TEST_F(ObjectiveManagerTest, AddingShowsAnOpenOrTickedLineAndAnnouncesIt)
{
    m_objectives.AttachUI(m_root, nullptr);
    // Hidden first, so that the visibility checked below can come from nothing but the adding.
    m_list->SetVisible(false);
    m_objectives.AddObjective("reach", "Reach the beacon", ParseObjectiveStatus("incomplete"), "", 1.0f);
    // The status name is read without regard to case. An objective that starts complete gets its
    // tick but still sounds as a new one, which is why "NewObjective" is expected twice.
    m_objectives.AddObjective("done", "Already done", ParseObjectiveStatus("CoMpLeTe"), "", 1.0f);

    ASSERT_NE(Line("reach"), nullptr);
    EXPECT_EQ(Line("reach")->GetText(), "Reach the beacon");
    EXPECT_FALSE(Line("reach")->IsCompleted());
    ASSERT_NE(Line("done"), nullptr);
    EXPECT_TRUE(Line("done")->IsCompleted());
    EXPECT_TRUE(m_list->IsVisible());
    EXPECT_EQ(m_sounds, (std::vector<std::string>{"NewObjective", "NewObjective"}));
}

// A script that adds objectives without end (ten thousand of them held the
// game for seconds) stops at a level's worth, each refusal in the log.
TEST_F(ObjectiveManagerTest, ALevelHoldsAtMostSixtyFourObjectives)
{
    m_objectives.AttachUI(m_root, nullptr);
    CLogCapture log;
    for (int i = 0; i < 70; ++i)
        m_objectives.AddObjective("goal" + std::to_string(i), "Goal", OBJ_INCOMPLETE, "", 1.0f);
    // The ids count from 0, so goal0 to goal63 are the 64 that fit. The loop's last six, goal64 to
    // goal69, are refused with one log entry apiece.
    EXPECT_TRUE(m_objectives.GetObjectiveExists("goal63"));
    EXPECT_FALSE(m_objectives.GetObjectiveExists("goal64"));
    EXPECT_EQ(CountLines("goal63"), 1);
    EXPECT_EQ(CountLines("goal64"), 0);
    EXPECT_EQ(log.Count("objectives already"), 6) << log.Text();
}

TEST_F(ObjectiveManagerTest, AStatusChangeReachesTheFirstObjectiveOfTheIdAndTicksItsLine)
{
    m_objectives.AttachUI(m_root, nullptr);
    m_objectives.AddObjective("twice", "first", OBJ_INCOMPLETE, "", 1.0f);
    // A repeated id is accepted and kept as a second objective. Its different status shows below
    // which of the two a change reached.
    m_objectives.AddObjective("twice", "second", OBJ_FAILED, "", 1.0f);
    // Drops the two sounds of the adding, so that what remains comes from the status change.
    m_sounds.clear();

    m_objectives.ChangeObjectiveStatus("twice", OBJ_COMPLETE);

    ASSERT_EQ(m_objectives.GetObjectives().size(), 2u);
    EXPECT_EQ(m_objectives.GetObjectives()[0].m_status, OBJ_COMPLETE);
    EXPECT_EQ(m_objectives.GetObjectives()[1].m_status, OBJ_FAILED);
    EXPECT_TRUE(Line("twice")->IsCompleted());
    EXPECT_EQ(m_sounds, std::vector<std::string>{"CompletedObjective"});
}

TEST_F(ObjectiveManagerTest, CompletingAnUnknownIdStillSoundsButChangesNothing)
{
    m_objectives.AttachUI(m_root, nullptr);
    m_objectives.AddObjective("known", "text", OBJ_INCOMPLETE, "", 1.0f);
    m_sounds.clear();

    m_objectives.ChangeObjectiveStatus("unknown", OBJ_COMPLETE);
    m_objectives.ChangeObjectiveText("unknown", "new");

    // The sound goes with the request to complete, not with a match: no objective has this id, yet
    // it is played once.
    EXPECT_EQ(m_sounds, std::vector<std::string>{"CompletedObjective"});
    EXPECT_EQ(m_objectives.GetObjectives()[0].m_status, OBJ_INCOMPLETE);
    EXPECT_EQ(Line("known")->GetText(), "text");
    EXPECT_EQ(Line("unknown"), nullptr);
}

TEST_F(ObjectiveManagerTest, TrackerLinesShowProgressDividedByTheResolution)
{
    CFakeStatManager stats;
    stats.SetStat(ST_KILLED_MOBILES, 0.0f);
    stats.CreateTracker("kills", ST_KILLED_MOBILES, 5000.0f);
    // The tracker now stands at 3000 of 5000. Divided by a resolution of 1000 that shows as 3/5,
    // and by 1 as 3000/5000.
    stats.ChangeStat(ST_KILLED_MOBILES, 3000.0f);
    m_objectives.AttachUI(m_root, &stats);

    m_objectives.AddObjective("thousands", "Kill", OBJ_INCOMPLETE, "kills", 1000.0f);
    // A resolution at or below 0 would divide by nothing; it reads as 1.
    m_objectives.AddObjective("raw", "Kill", OBJ_INCOMPLETE, "kills", 0.0f);
    // Without a tracker name there is no progress to show, and the resolution has no effect.
    m_objectives.AddObjective("plain", "Kill", OBJ_INCOMPLETE, "", 1000.0f);

    EXPECT_EQ(Line("thousands")->ComposeText(), "Kill (3/5)");
    EXPECT_EQ(Line("raw")->ComposeText(), "Kill (3000/5000)");
    EXPECT_EQ(Line("plain")->ComposeText(), "Kill");
}

// Objectives a level script adds while the world is built come before the
// HUD, and a video mode change builds a fresh HUD: either list must show
// every objective there is, as it stands.
TEST_F(ObjectiveManagerTest, AListAttachedLaterGetsALineForEachObjectiveAsItStands)
{
    m_objectives.AddObjective("early", "Early", OBJ_INCOMPLETE, "", 1.0f);
    m_objectives.AddObjective("won", "Won", OBJ_INCOMPLETE, "", 1.0f);
    // No list is attached yet, so both changes land in the manager alone; AttachUI must build the
    // lines from the present state, not from what was first added.
    m_objectives.ChangeObjectiveStatus("won", OBJ_COMPLETE);
    m_objectives.ChangeObjectiveText("early", "Early, renamed");

    m_objectives.AttachUI(m_root, nullptr);
    ASSERT_NE(Line("early"), nullptr);
    EXPECT_EQ(Line("early")->GetText(), "Early, renamed");
    ASSERT_NE(Line("won"), nullptr);
    EXPECT_TRUE(Line("won")->IsCompleted());

    // Attached again to the same list: no second line.
    m_objectives.AttachUI(m_root, nullptr);
    EXPECT_EQ(CountLines("early"), 1);
}

TEST_F(ObjectiveManagerTest, AHudWithoutTheListKeepsObjectivesAndSounds)
{
    CUIParent bare(nullptr);
    m_objectives.AttachUI(bare, nullptr);
    m_objectives.AddObjective("kept", "text", OBJ_INCOMPLETE, "", 1.0f);
    EXPECT_TRUE(m_objectives.GetObjectiveExists("kept"));
    // The manager plays the sound itself, with no list to take part in it.
    EXPECT_EQ(m_sounds, std::vector<std::string>{"NewObjective"});
}

TEST_F(ObjectiveManagerTest, ClearForgetsTheObjectivesAndTheList)
{
    m_objectives.AttachUI(m_root, nullptr);
    m_objectives.AddObjective("gone", "text", OBJ_INCOMPLETE, "", 1.0f);
    m_objectives.Clear();
    // Clear has dropped the list too, so this objective gets no line although the widget is still
    // in the HUD; it would take another AttachUI to show it.
    m_objectives.AddObjective("after", "text", OBJ_INCOMPLETE, "", 1.0f);
    EXPECT_FALSE(m_objectives.GetObjectiveExists("gone"));
    EXPECT_EQ(Line("after"), nullptr);
}

// The contract the world, its scripts and the triggers rely on, over the
// fake the world's tests use and the real manager.
template <class T> class ObjectiveContractTest : public ::testing::Test
{
protected:
    T m_objectives;
};
using ObjectiveManagers = ::testing::Types<CFakeObjectiveManager, CObjectiveManager>;
TYPED_TEST_SUITE(ObjectiveContractTest, ObjectiveManagers);

TYPED_TEST(ObjectiveContractTest, IdsAreExactAndChangesToUnknownIdsAddNothing)
{
    // The calls go through the interface, so the test can use nothing that just one of the two
    // types has. The this-> is needed because the fixture's base depends on the type parameter.
    IObjectiveManager& objectives = this->m_objectives;
    objectives.AddObjective("lower", "text", OBJ_INCOMPLETE, "", 1.0f);
    objectives.ChangeObjectiveStatus("absent", OBJ_COMPLETE);
    objectives.ChangeObjectiveText("absent", "x");
    EXPECT_TRUE(objectives.GetObjectiveExists("lower"));
    EXPECT_FALSE(objectives.GetObjectiveExists("LOWER"));
    EXPECT_FALSE(objectives.GetObjectiveExists("absent"));
}

} // namespace
