/*
 * Loads small trigger scripts into a level, evaluates them and checks what their procedures did to
 * it, or which calls reached the fakes. Effects are run once through Run; conditions are put on a
 * looping trigger whose effect raises a counter, so the counter tells at how many evaluations the
 * condition held. Notifications and statistics reach a condition between Load and Evaluate, which
 * makes the order of those calls part of what is tested. Many cases pin how a parameter is read
 * when it is missing, misspelt or out of range, because the procedures differ in what they then
 * do.
 */
#include "engine/Matrix3f.h"
#include "map/VectorMap.h"
#include "mission/CapturePoint.h"
#include "mission/ScriptProcedures.h"
#include "support/LogCapture.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeDialogueManager.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "support/fakes/FakeMutationManager.h"
#include "support/fakes/FakeObjectiveManager.h"
#include "TriggerWorld.h"
#include "ui/UIGroup.h"
#include "ui/UIImageWobbler.h"
#include "ui/UIOffsetComposite.h"
#include "ui/UIParent.h"
#include "ui/UIRectangle.h"
#include "world/contracts/CapturePoint.h"
#include "world/contracts/HumanBuilding.h"
#include "world/core/SpatialGrid.h"
#include "support/fakes/FakeAnnouncementList.h"
#include "support/fakes/FakePointerPane.h"
#include "world/level/MissionHost.h"
#include "world/core/WorldCounters.h"
#include "world/hud/WorldHudLink.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
// The fakes for the services whose calls the procedures make. A base listed
// before the level's, so that they exist while the level is built: its HUD
// asks them already.
struct ProcedureServices
{
    CFakeObjectiveManager m_objectives;
    CFakeDialogueManager m_dialogue;
    CFakeMarineUpgradeManager m_upgrades;
    CFakeMutationManager m_mutations;
};

// The level with those fakes, a HUD root with an announcement list and a
// pointer pane.
class ScriptProceduresTest : protected ProcedureServices, public TriggerWorldTest
{
protected:
    ScriptProceduresTest()
        : TriggerWorldTest(
              AllOf({Attach<IObjectiveManager>(&m_objectives), Attach<IDialogueManager>(&m_dialogue),
                     Attach<IMarineUpgradeManager>(&m_upgrades), Attach<IMutationManager>(&m_mutations)})),
          m_hud(nullptr)
    {
        m_announcements = new CFakeAnnouncementList(&m_hud);
        m_hud.AddChild(m_announcements, "AnnouncementList");
        // The world's HUD link keeps plain pointers to m_hud and m_pane, which belong to this
        // class and are destroyed before the base that holds the world. The destructor therefore
        // takes both back.
        HudLinkOf(*m_world).SetRoot(&m_hud);
        HudLinkOf(*m_world).SetPointerPane(&m_pane);
    }
    ~ScriptProceduresTest() override
    {
        HudLinkOf(*m_world).SetRoot(nullptr);
        HudLinkOf(*m_world).SetPointerPane(nullptr);
        // The world reports the mission's end to the managers attached
        // above as it goes: it must go while they still exist.
        m_world.reset();
    }

    // A trigger that runs the procedure as its one effect, evaluated once.
    void Run(const std::string& proc)
    {
        // The trigger has no conditions, so the first evaluation fires it. Load replaces the
        // triggers of an earlier call, which lets one test use Run many times without old effects
        // coming back.
        Load("<T><Trigger id='t'><Effects>" + proc + "</Effects></Trigger></T>");
        Evaluate();
    }
    // A looping trigger with the procedure as its one condition; the counter
    // says how often it held.
    void LoadCondition(const std::string& proc)
    {
        // The loop is what makes latching visible: a trigger that fires once would give 1 whether
        // the condition held for a moment or for good.
        Load("<T><Trigger id='t' loop='true'><Conditions>" + proc + "</Conditions><Effects>" + CountProc() +
             "</Effects></Trigger></T>");
    }
    // The world takes the entity over, so the pointer returned is for looking at and must not be
    // deleted by a test.
    CTestEntity* AddEntity(const std::string& name, const vect2f& pos, float radius = 1.0f)
    {
        auto* entity = new CTestEntity(&World(), pos, radius);
        entity->SetName(name);
        World().AddEntity(entity, true);
        return entity;
    }

    CUIParent m_hud;
    CFakeAnnouncementList* m_announcements;
    CFakePointerPane m_pane{PPI_BY_KIND};
};

// --- objectives, messages and the HUD ----------------------------------------------------------

TEST_F(ScriptProceduresTest, AddObjectivePassesTrackerAndResolution)
{
    const struct
    {
        const char* params;
        const char* tracker;
        float resolution;
    } cases[] = {
        {"", "", 1.0f},
        {"<tracker>kills</tracker>", "kills", 1.0f},
        {"<tracker resolution='0.5'>kills</tracker>", "kills", 0.5f},
        {"<tracker resolution='1000'>kills</tracker>", "kills", 1000.0f},
        // Passed on as read (no number reads as 0): the objective list
        // itself refuses to divide by nothing.
        {"<tracker resolution='lots'>kills</tracker>", "kills", 0.0f},
        {"<tracker resolution='0'>kills</tracker>", "kills", 0.0f},
        {"<tracker resolution='-4'>kills</tracker>", "kills", -4.0f},
    };
    for (const auto& c : cases)
    {
        // Every case uses the id "o". Without the clearing, an objective left by the case before
        // could pass for the one this case should add.
        m_objectives.objectives.clear();
        Run(std::string("<Proc type='AddObjective'><id>o</id><text>Do it</text><status>COMPLETE</status>") +
            c.params + "</Proc>");
        ASSERT_EQ(m_objectives.objectives.count("o"), 1u) << c.params;
        const auto& added = m_objectives.objectives["o"];
        EXPECT_EQ(added.text, "Do it");
        EXPECT_EQ(added.status, OBJ_COMPLETE);
        EXPECT_EQ(added.tracker, c.tracker) << c.params;
        EXPECT_EQ(added.value, c.resolution) << c.params;
    }
}

TEST_F(ScriptProceduresTest, ChangeObjectiveStatusReadsTheStatusName)
{
    m_objectives.AddObjective("o", "text", OBJ_INCOMPLETE, "", 1.0f);
    Run("<Proc type='ChangeObjectiveStatus'><id>o</id><status>Failed</status></Proc>");
    // "Failed" is matched whatever its case.
    EXPECT_EQ(m_objectives.objectives["o"].status, OBJ_FAILED);
    // An unknown status name is not ignored: it reads as incomplete and overwrites the failed
    // status set just before.
    Run("<Proc type='ChangeObjectiveStatus'><id>o</id><status>nonsense</status></Proc>");
    EXPECT_EQ(m_objectives.objectives["o"].status, OBJ_INCOMPLETE);
}

TEST_F(ScriptProceduresTest, AnnouncementsAndSpeechReachTheirWidgets)
{
    Run("<Proc type='CreateAnnouncement'><text>WAVE INCOMING</text></Proc>");
    EXPECT_EQ(m_announcements->lines, std::vector<std::string>{"WAVE INCOMING"});

    // The text elements are joined by line breaks, and an empty one counts as an empty line. "Hold
    // here.", nothing and "Then move." therefore give two breaks in a row.
    Run("<Proc type='Speech'><name>Sarge</name><text>Hold here.</text><text/><text>Then move.</text></Proc>");
    EXPECT_EQ(m_dialogue.shown, "Hold here.\n\nThen move.");
    EXPECT_EQ(m_dialogue.portrait, "");
    // Without an interrupt element, speech is shown without clearing what the dialogue already
    // holds.
    EXPECT_EQ(m_dialogue.clears, 0);

    Run("<Proc type='Speech'><interrupt>true</interrupt><text>Now!</text></Proc>");
    EXPECT_EQ(m_dialogue.clears, 1);
    EXPECT_EQ(m_dialogue.shown, "Now!");

    // No text: nothing is shown, an interrupt still clears.
    const int serial = m_dialogue.serial;
    Run("<Proc type='Speech'><interrupt>true</interrupt></Proc>");
    EXPECT_EQ(m_dialogue.serial, serial);
    EXPECT_EQ(m_dialogue.clears, 2);
}

TEST_F(ScriptProceduresTest, SetUIVisibilityHidesUnlessVisibleIsExactlyTrue)
{
    auto* a = new CUIElement(&m_hud);
    m_hud.AddChild(a, "a");
    auto* b = new CUIElement(&m_hud);
    m_hud.AddChild(b, "b");
    // The cases go hidden, shown, hidden, so that each has to change what the one before left.
    // "True" with a capital hides, just as a missing element does.
    const struct
    {
        const char* visible;
        bool hidden;
    } cases[] = {{"<visible>True</visible>", true}, {"<visible>true</visible>", false}, {"", true}};
    for (const auto& c : cases)
    {
        // The empty id in the middle must be passed over without stopping the list, or b would
        // keep its old state.
        Run(std::string("<Proc type='SetUIVisibility'>") + c.visible + "<id>a</id><id/><id>b</id></Proc>");
        EXPECT_EQ(!a->IsVisible(), c.hidden) << c.visible;
        EXPECT_EQ(!b->IsVisible(), c.hidden) << c.visible;
    }
}

TEST_F(ScriptProceduresTest, HilightUIShowsAndHidesOneFramePerElementAndPart)
{
    auto* target = new CUIElement(&m_hud);
    m_hud.AddChild(target, "button");
    // The frame's name is built from the element's id and the part's id with a colon after the
    // first. No part is named here, so it ends in the colon.
    const std::string frame = "#UIHilight:button:";

    Run("<Proc type='HilightUI'><eleid>button</eleid><visible>false</visible></Proc>");
    // Hiding a frame that was not yet made must not make one. GetChild answers an unknown name
    // with a placeholder and not with null, hence this test for it.
    EXPECT_TRUE(m_hud.IsPlaceholder(m_hud.GetChild(frame)));

    Run("<Proc type='HilightUI'><eleid>button</eleid><visible>true</visible></Proc>");
    CUIElement* shown = m_hud.GetChild(frame);
    ASSERT_FALSE(m_hud.IsPlaceholder(shown));
    EXPECT_TRUE(shown->IsVisible());

    Run("<Proc type='HilightUI'><eleid>button</eleid></Proc>");
    // The same pointer as before: the frame is hidden and kept for the next time, not removed and
    // built anew. A missing visible element hides it.
    EXPECT_EQ(m_hud.GetChild(frame), shown);
    EXPECT_FALSE(shown->IsVisible());
}

// A part is looked for in a group only, and framed at the bounds it gives
// within the group: a group slid aside leaves the frame where the part rests.
// A part of another composite widget finds nothing; the frame shows where it
// stood.
TEST_F(ScriptProceduresTest, HilightUIFramesAPartOfAGroupAtItsOwnBounds)
{
    auto* group = new CUIGroup(&m_hud);
    group->SetOffset(vect2f(100.0f, 50.0f));
    // The rectangle's numbers are left, right, top and bottom: x runs from 10 to 40 and y from 20
    // to 60. That makes the part 30 wide and 40 high.
    CUIRectangle* inGroup = new CUIRectangle(group, rectf(10.0f, 40.0f, 20.0f, 60.0f));
    group->AddChild(inGroup, "part");
    m_hud.AddChild(group, "panel");
    // A composite widget that is no group, as a marine's tab is.
    struct CTab : CUIOffsetComposite
    {
        using CUIOffsetComposite::CUIOffsetComposite;
        void OnUIEvent(std::string, CUIElement*) override {}
    };
    auto* composite = new CTab(&m_hud);
    composite->SetPosition(vect2f(300.0f, 0.0f));
    composite->AddChild(new CUIRectangle(composite, rectf(0.0f, 30.0f, 0.0f, 40.0f)), "part");
    m_hud.AddChild(composite, "tab");

    Run("<Proc type='HilightUI'><eleid>panel</eleid><subid>part</subid><visible>true</visible></Proc>");
    auto* frame = dynamic_cast<CUIImageWobbler*>(m_hud.GetChild("#UIHilight:panel:part"));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsVisible());
    // The middle of the part, (10 + 40) / 2 = 25 and (20 + 60) / 2 = 40. Had the group's offset of
    // (100, 50) been added, it would be (125, 90).
    EXPECT_EQ(frame->GetPosition(), vect2f(25.0f, 40.0f));
    // A 30 x 40 part: its diagonal by the fast root, a little off 50.
    EXPECT_EQ(frame->GetScale(), vect2f(30.0f, 40.0f).FLength() / 76.0f * 1.2f);
    // Keeps the comparison above meaningful: with an exact root the two scales would be equal, and
    // a change from one root to the other would go unseen.
    EXPECT_NE(frame->GetScale(), 50.0f / 76.0f * 1.2f);
    EXPECT_EQ(frame->GetTarget(), inGroup);

    Run("<Proc type='HilightUI'><eleid>tab</eleid><subid>part</subid><visible>true</visible></Proc>");
    frame = dynamic_cast<CUIImageWobbler*>(m_hud.GetChild("#UIHilight:tab:part"));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsVisible());
    // No part was found, so the frame just made stays at the origin with scale 1 and no target.
    // Neither the tab's position of 300 nor the rectangle inside it has any effect.
    EXPECT_EQ(frame->GetPosition(), vect2f(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(frame->GetScale(), 1.0f);
    EXPECT_EQ(frame->GetTarget(), nullptr);
}

TEST_F(ScriptProceduresTest, TrainingArrowsPointAtTheNamedOrBoundEntity)
{
    CTestEntity* scout = AddEntity("scout", vect2f(10.0f, 10.0f));
    Run("<Proc type='CreateTrainingArrow'><id>scout</id></Proc>");
    ASSERT_EQ(m_pane.arrows.size(), 1u);
    // With no type given, the procedure asks the pane for an arrow and passes the entity's handle
    // key, not its name.
    EXPECT_EQ(m_pane.arrows[0], scout->GetHandleKey());

    Run("<Proc type='CreateTrainingArrow'><id>scout</id><type>PNT_ALIEN_DANGER</type></Proc>");
    ASSERT_EQ(m_pane.notices.size(), 1u);
    // With a type the call goes to the pane's notices instead. The kind must be the same when the
    // arrow is removed, or the pane could not match the two.
    EXPECT_EQ(m_pane.notices[0].kind, 10);
    Run("<Proc type='RemoveTrainingArrow'><id>scout</id><type>PNT_ALIEN_DANGER</type></Proc>");
    ASSERT_EQ(m_pane.removed.size(), 1u);
    EXPECT_EQ(m_pane.removed[0].kind, 10);

    // A binding never stored names nobody, whatever the id says.
    Run("<Proc type='CreateTrainingArrow'><id>scout</id><binding>unset</binding></Proc>");
    EXPECT_EQ(m_pane.arrows.size(), 1u);
}

// --- entities and notifications -------------------------------------------------------------------

TEST_F(ScriptProceduresTest, CreateEntityMakesMarkersBrutesAndPointsWhereTheAreaSays)
{
    // The rock lends its place to the areas below, and its radius of 7 wherever the area gives
    // none that reads as a decimal number.
    AddEntity("rock", vect2f(40.0f, 50.0f), 7.0f);
    const struct
    {
        const char* area;
        vect2f position;
        float radius;
    } cases[] = {
        {"<area nearentity='rock'/>", vect2f(40.0f, 50.0f), 7.0f},
        {"<area nearentity='rock' radius='5'/>", vect2f(40.0f, 50.0f), 5.0f},
        // No decimal number: the radius stays unset and the rock's is taken.
        {"<area nearentity='rock' radius='inf'/>", vect2f(40.0f, 50.0f), 7.0f},
        // A decimal 0 (then an x): unset all the same.
        {"<area nearentity='rock' radius='0x5'/>", vect2f(40.0f, 50.0f), 7.0f},
        {"<area nearentity='nobody' radius='5'/>",
         World().GetVectorMap().GetSvgToWorldTransform().TransformPoint(vect2f()), 5.0f},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        // A fresh name for every case, so that the search by id cannot find the marker of an
        // earlier one.
        const std::string name = "marker" + std::to_string(n++);
        Run("<Proc type='CreateEntity'><type>Marker</type><id>" + name + "</id>" + c.area + "</Proc>");
        CEntity* marker = World().GetEntityById(name);
        ASSERT_NE(marker, nullptr) << c.area;
        // An area near an entity that does not exist has no place of its own. Its marker lands
        // where the map's transform puts the drawing's origin, which need not be (0, 0) in the
        // world.
        EXPECT_EQ(marker->GetPos(), c.position) << c.area;
        EXPECT_EQ(marker->GetRadius(), c.radius) << c.area;
    }

    // Type names are matched with their case: "Turret" makes an entity in the next test, while
    // "turret" makes nothing.
    Run("<Proc type='CreateEntity'><type>turret</type><id>lower</id></Proc>");
    EXPECT_EQ(World().GetEntityById("lower"), nullptr);

    Run("<Proc type='CreateEntity'><type>SpawnPoint</type><id>newPoint</id><area nearentity='rock'/></Proc>");
    EXPECT_NE(dynamic_cast<ICapturePoint*>(World().GetEntityById("newPoint")), nullptr);

    Run("<Proc type='CreateEntity'><type>DummyTarget</type><id>dummy</id><area nearentity='rock'/></Proc>");
    EXPECT_NE(World().GetEntityById("dummy"), nullptr);

    // New entities wait in the pending list until a step merges them, so the brutes are counted
    // there and as a difference.
    const std::size_t before = PendingEntitiesOf(*m_world).size();
    // radius 4: four brutes (radius² / 4).
    Run("<Proc type='CreateEntity'><type>Brutes</type><area nearentity='rock' radius='4'/></Proc>");
    EXPECT_EQ(PendingEntitiesOf(*m_world).size(), before + 4);
}

// What a trigger makes is built as a level script's CreateEntity builds it:
// it waits outside the spatial grid until the step merges it, a turret
// stands finished, and a crate takes its name.
TEST_F(ScriptProceduresTest, CreateEntityBuildsAsTheScriptsMakersDo)
{
    const char* const types[] = {"SpawnPoint", "DummyTarget", "Marker", "Turret", "CBPCrate"};
    for (const char* type : types)
    {
        SCOPED_TRACE(type);
        const std::string name = std::string("made") + type;
        Run(std::string("<Proc type='CreateEntity'><type>") + type + "</type><id>" + name +
            "</id><area radius='3'/></Proc>");
        // The search by id already finds an entity that is still waiting to be merged.
        CEntity* made = World().GetEntityById(name);
        ASSERT_NE(made, nullptr);
        std::vector<CEntity*> inGrid;
        // The circle is centred on the entity itself, so it would be among the results if the grid
        // held it.
        World().GetSpatialGrid().QueryCircle(made->GetPos(), 5.0f, inGrid);
        EXPECT_EQ(std::count(inGrid.begin(), inGrid.end(), made), 0) << "in the grid before the merge";
        if (const auto* building = dynamic_cast<const IHumanBuilding*>(made))
            EXPECT_TRUE(building->GetIsComplete());
    }
}

TEST_F(ScriptProceduresTest, ALoopingCreateEntityMakesOneAtEachEvaluation)
{
    Load("<T><Trigger loop='true'><Effects><Proc type='CreateEntity'><type>Marker</type><id>m</id>"
         "<area radius='2'/></Proc></Effects></Trigger></T>");
    const std::size_t before = PendingEntitiesOf(*m_world).size();
    Evaluate();
    Evaluate();
    Evaluate();
    // With no conditions a looping trigger fires at every evaluation. All three markers carry the
    // id "m": a name already in use does not hold back the next one.
    EXPECT_EQ(PendingEntitiesOf(*m_world).size(), before + 3);
}

TEST_F(ScriptProceduresTest, NamedEntityEffectsActOnTheirEntityOnly)
{
    CTestEntity* target = AddEntity("target", vect2f(20.0f, 20.0f));
    CTestEntity* bystander = AddEntity("bystander", vect2f(30.0f, 20.0f));

    Run("<Proc type='SetVisible'><id>target</id><visible>false</visible></Proc>");
    EXPECT_TRUE(target->GetIsInvisible());
    // A missing visible element shows the entity, the opposite of what SetUIVisibility does with
    // it.
    Run("<Proc type='SetVisible'><id>target</id></Proc>");
    EXPECT_FALSE(target->GetIsInvisible());

    // Renaming needs a binding: an id alone names nothing here.
    Run("<Proc type='SetEntityId'><id>target</id><newid>renamed</newid></Proc>");
    EXPECT_EQ(target->GetId(), "target");

    // Not a capture point: nothing happens to it (and nothing breaks).
    Run("<Proc type='SetCapPointCapturable'><id>bystander</id><capturable>true</capturable></Proc>");
    Run("<Proc type='ShowHint'><id>bystander</id></Proc>");

    Run("<Proc type='KillEntity'><id>target</id></Proc>");
    // Death can be read as soon as the effect has run, with no world step in between.
    EXPECT_TRUE(target->GetIsDead());
    EXPECT_FALSE(bystander->GetIsDead());
    Run("<Proc type='KillEntity'><id>nobody</id></Proc>");
}

TEST_F(ScriptProceduresTest, SetCapPointCapturableSwitchesACapturePoint)
{
    Run("<Proc type='CreateEntity'><type>SpawnPoint</type><id>p</id><area radius='1'/></Proc>");
    // Found by its id while still waiting to be merged, so one trigger can make a point and a
    // later one can switch it.
    auto* point = dynamic_cast<CCapturePoint*>(World().GetEntityById("p"));
    ASSERT_NE(point, nullptr);
    Run("<Proc type='SetCapPointCapturable'><id>p</id><capturable>true</capturable></Proc>");
    EXPECT_TRUE(point->GetIsCapturable());
    // Leaving out the capturable element switches the point off. It was on just before, so the
    // change can be seen.
    Run("<Proc type='SetCapPointCapturable'><id>p</id></Proc>");
    EXPECT_FALSE(point->GetIsCapturable());
}

// A notification names an entity; the check keeps that name for the
// procedures that act on a binding.
TEST_F(ScriptProceduresTest, ANotificationBoundByNameLetsLaterEffectsActOnThatEntity)
{
    CTestEntity* victim = AddEntity("victim", vect2f(50.0f, 50.0f));
    CTestEntity* other = AddEntity("other", vect2f(60.0f, 50.0f));
    // The procedure is looked up under exactly this spelling, so the type has to be written the
    // same way in every script. The effect names "other" by id and "who" by binding, to show that
    // the binding wins.
    Load("<T><Trigger id='kill'><Conditions><Proc type='EnitityNotificationReceived'>"
         "<nottype>NT_POINT_CAPTURED</nottype><bindto>who</bindto></Proc></Conditions><Effects>"
         "<Proc type='KillEntity'><id>other</id><binding>who</binding></Proc>"
         "</Effects></Trigger></T>");
    Evaluate();
    // No notification has come yet, so the condition does not hold and the effect stays away.
    EXPECT_FALSE(victim->GetIsDead());
    const vect2f at(50.0f, 50.0f);
    World().PostNotification(NT_POINT_CAPTURED, "victim", &at, "");
    // The binding is stored when the notification is posted, before the trigger is next evaluated.
    EXPECT_EQ(Trigger("kill").GetValue("who"), "victim");
    Evaluate();
    EXPECT_TRUE(victim->GetIsDead());
    EXPECT_FALSE(other->GetIsDead());

    Load("<T><Trigger id='rename'><Effects><Proc "
         "type='SetEntityId'><binding>who</binding><newid>marked</newid>"
         "</Proc></Effects></Trigger></T>");
    // A binding can also be set by hand. This is a new trigger, and the value kept by "kill" is
    // not there for it to use.
    Trigger("rename").SetValue("who", "other");
    Evaluate();
    EXPECT_EQ(other->GetId(), "marked");
}

TEST_F(ScriptProceduresTest, TheNotificationCheckMatchesTypeTextsAreaAndTheTriggersState)
{
    AddEntity("post", vect2f(100.0f, 100.0f), 3.0f);
    const vect2f near(102.0f, 100.0f);
    // Exactly 3 away from the post, which is its radius, while near is 2 away. The case that uses
    // this point expects no match, so the border lies outside the area.
    const vect2f edge(103.0f, 100.0f);
    // Several types are alternatives, and one match is enough; empty or unknown names match
    // nothing. The id is compared with the first text and other with the second, where "z" does
    // not match "Z". A notification without a position fails any area.
    const struct
    {
        const char* params;
        NotificationType type;
        const char* text;
        const vect2f* position;
        const char* text2;
        bool latched;
    } cases[] = {
        {"<nottype>NT_POINT_CAPTURED</nottype>", NT_POINT_CAPTURED, "x", nullptr, "", true},
        {"<nottype>NT_POINT_CAPTURED</nottype>", NT_BEGIN_GAME, "x", nullptr, "", false},
        {"<nottype>NT_BEGIN_GAME</nottype><nottype>NT_POINT_CAPTURED</nottype>", NT_POINT_CAPTURED, "x",
         nullptr, "", true},
        {"<nottype/><nottype>NT_NO_SUCH</nottype>", NT_POINT_CAPTURED, "x", nullptr, "", false},
        {"<nottype>NT_POINT_CAPTURED</nottype><id>a</id>", NT_POINT_CAPTURED, "b", nullptr, "", false},
        {"<nottype>NT_POINT_CAPTURED</nottype><id>a</id>", NT_POINT_CAPTURED, "a", nullptr, "", true},
        {"<nottype>NT_POINT_CAPTURED</nottype><other>Z</other>", NT_POINT_CAPTURED, "a", nullptr, "z", false},
        {"<nottype>NT_POINT_CAPTURED</nottype><other>Z</other>", NT_POINT_CAPTURED, "a", nullptr, "Z", true},
        // The area around an entity takes that entity's radius, 3.
        {"<nottype>NT_POINT_CAPTURED</nottype><area nearentity='post' radius='50'/>", NT_POINT_CAPTURED, "a",
         &near, "", true},
        {"<nottype>NT_POINT_CAPTURED</nottype><area nearentity='post' radius='50'/>", NT_POINT_CAPTURED, "a",
         &edge, "", false},
        {"<nottype>NT_POINT_CAPTURED</nottype><area nearentity='post'/>", NT_POINT_CAPTURED, "a", nullptr, "",
         false},
    };
    for (const auto& c : cases)
    {
        LoadCondition(std::string("<Proc type='EnitityNotificationReceived'>") + c.params + "</Proc>");
        // Brings the counter back to 0 by taking away its own value, since the level's statistics
        // outlast the triggers that Load replaces.
        World().ChangeStat(ST_KILLED_HIVES, -Counter());
        // Posted after Load and before Evaluate: the condition takes notice of a notification when
        // it comes, and the evaluation just asks whether it did.
        World().PostNotification(c.type, c.text, c.position, c.text2);
        Evaluate();
        EXPECT_EQ(Counter(), c.latched ? 1.0f : 0.0f) << c.params << " / " << c.text;
    }
}

TEST_F(ScriptProceduresTest, TheNotificationCheckIgnoresNotificationsWhileItsTriggerSleepsAndThenLatches)
{
    Load("<T><Trigger id='t' active='false' loop='true'><Conditions><Proc type='EnitityNotificationReceived'>"
         "<nottype>NT_POINT_CAPTURED</nottype></Proc></Conditions><Effects>" +
         CountProc() + "</Effects></Trigger></T>");
    World().PostNotification(NT_POINT_CAPTURED, "a", nullptr, "");
    Trigger("t").SetStatus(TS_ACTIVE);
    Evaluate();
    // The notification posted during the sleep was dropped, not saved up for the moment the
    // trigger becomes active.
    EXPECT_EQ(Counter(), 0.0f);
    World().PostNotification(NT_POINT_CAPTURED, "a", nullptr, "");
    Evaluate();
    Evaluate();
    // One notification, two evaluations: the condition stays true once it has been met.
    EXPECT_EQ(Counter(), 2.0f);
}

// --- statistics, economy and the game's flow -----------------------------------------------------------

TEST_F(ScriptProceduresTest, ChangeBPAddsAndTakesWholeBuildPoints)
{
    CWorldCounters& counters = CountersOf(*m_world);
    // Takes away whatever the level starts with, so that the sums below begin at exactly 10.
    counters.ChangeBuildPoints(-counters.GetBuildPoints());
    counters.ChangeBuildPoints(10);
    // The cases build on one another: 10 + 7 = 17, then 17 - 5 = 12, then "many" reads as 0 and
    // leaves 12. Taking 25 from 12 would give -13, and the count stops at 0. Spaces before a
    // number and words after it do no harm.
    const struct
    {
        const char* amount;
        int after;
    } cases[] = {{"7", 17}, {"  -5 points", 12}, {"many", 12}, {"-25", 0}};
    for (const auto& c : cases)
    {
        Run(std::string("<Proc type='ChangeBP'><amount>") + c.amount + "</amount></Proc>");
        EXPECT_EQ(counters.GetBuildPoints(), c.after) << c.amount;
    }
}

TEST_F(ScriptProceduresTest, StatThresholdLatchesOnceReached)
{
    LoadCondition("<Proc type='StatThreshold'><statType>ST_SCORE</statType><threshold>5</threshold></Proc>");
    Evaluate();
    EXPECT_EQ(Counter(), 0.0f);
    // Exactly the threshold, which is enough: the condition asks for at least 5, not for more.
    World().ChangeStat(ST_SCORE, 5.0f);
    Evaluate();
    World().ChangeStat(ST_SCORE, -5.0f);
    Evaluate();
    // The score was back at 0 for the last evaluation, yet it counted. Once reached, the threshold
    // is not compared again.
    EXPECT_EQ(Counter(), 2.0f);
}

TEST_F(ScriptProceduresTest, StatThresholdOnNoStatisticHoldsOnlyForAThresholdOfZeroOrLess)
{
    // An unknown statistic reads as 0, and so does a missing threshold. 0 reaches 0 but not 0.5,
    // so the first and last cases hold and the middle one does not.
    const struct
    {
        const char* params;
        float held;
    } cases[] = {{"<statType>ST_NONSENSE</statType><threshold>0</threshold>", 1.0f},
                 {"<statType>ST_NONSENSE</statType><threshold>0.5</threshold>", 0.0f},
                 {"<statType>ST_SCORE</statType>", 1.0f}};
    for (const auto& c : cases)
    {
        World().ChangeStat(ST_KILLED_HIVES, -Counter());
        LoadCondition(std::string("<Proc type='StatThreshold'>") + c.params + "</Proc>");
        Evaluate();
        EXPECT_EQ(Counter(), c.held) << c.params;
    }
}

TEST_F(ScriptProceduresTest, TrackersMadeByATriggerFireOnTheRiseAndLatch)
{
    // These 50 come before the tracker exists and must not count towards its 3. If they did, the
    // counter would already move at the first evaluation.
    World().ChangeStat(ST_KILLED_MOBILES, 50.0f);
    // The two looping triggers add 1 and 100, so a single counter tells them apart: a tracker
    // without a threshold, or one that was not made, would show up as a hundred.
    Load("<T>"
         "<Trigger><Effects><Proc "
         "type='CreateTracker'><name>kills</name><statType>ST_KILLED_MOBILES</statType>"
         "<threshold>3</threshold></Proc><Proc type='CreateTracker'><name>never</name>"
         "<statType>ST_KILLED_MOBILES</statType></Proc></Effects></Trigger>"
         "<Trigger id='kills' loop='true'><Conditions><Proc type='StatTracker'><name>kills</name></Proc>"
         "</Conditions><Effects>" +
         CountProc(1) +
         "</Effects></Trigger>"
         "<Trigger id='never' loop='true'><Conditions><Proc type='Or'><Proc "
         "type='StatTracker'><name>never</name>"
         "</Proc><Proc type='StatTracker'><name>unknown</name></Proc></Proc></Conditions><Effects>" +
         CountProc(100) + "</Effects></Trigger></T>");
    Evaluate();
    EXPECT_EQ(Counter(), 0.0f);
    // A rise of 3 since the tracker was made, which meets its threshold exactly.
    World().ChangeStat(ST_KILLED_MOBILES, 3.0f);
    Evaluate();
    World().ChangeStat(ST_KILLED_MOBILES, -3.0f);
    Evaluate();
    // The fall back to 50 does not undo it: the tracker that fired goes on holding, and the second
    // evaluation adds another 1.
    EXPECT_EQ(Counter(), 2.0f);
    // Even a rise this large does not fire the tracker without a threshold. The counter goes from
    // 2 to 3 through the first trigger alone.
    World().ChangeStat(ST_KILLED_MOBILES, 1e9f);
    Evaluate();
    EXPECT_EQ(Counter(), 3.0f);
}

TEST_F(ScriptProceduresTest, ChangeUpgradeActivatesOnlyWithNotifyAndRecordsEverythingElse)
{
    // Both notify and the text "active" are needed to activate. ZU_REGENERATION lacks the first
    // and ZU_CLONES the second, so their status is just recorded. The entry without a name is
    // skipped, and the empty one records an empty status, hence the space that ends the last
    // expected call.
    Run("<Proc type='ChangeUpgrade'>"
        "<upgrade name='ZU_RUST' notify='true'>active</upgrade>"
        "<upgrade name='ZU_REGENERATION'>active</upgrade>"
        "<upgrade>active</upgrade>"
        "<upgrade name='ZU_CLONES' notify='true'>inactive</upgrade>"
        "<upgrade name='ZU_MIMICRY'/></Proc>");
    EXPECT_EQ(m_mutations.calls,
              (std::vector<std::string>{"activate ZU_RUST off", "status ZU_REGENERATION active",
                                        "status ZU_CLONES inactive", "status ZU_MIMICRY "}));
}

TEST_F(ScriptProceduresTest, UnlockResearchChangesUpgradesSilentlyAndAnnouncesEach)
{
    // Sound must be on beforehand, or the check below could not tell that the procedure switched
    // it back on after its silent changes.
    CAudioEngine::GetInstance().SetMuted(false);
    Run("<Proc type='UnlockResearch'>"
        "<upgrade name='mu_engineering'/>"
        "<upgrade name='MU_NOTHING' activate='true'/>"
        "<upgrade activate='true'/>"
        "<upgrade name='MU_CHOPPER' activate='true' announce='false'/>"
        "</Proc>");
    // Four entries but two changes: the unknown name and the missing name are skipped. The name in
    // small letters is still recognised, and without activate it is unlocked and no more.
    ASSERT_EQ(m_upgrades.changes.size(), 2u);
    EXPECT_EQ(m_upgrades.changes[0].kind, "unlock");
    EXPECT_EQ(m_upgrades.changes[0].upgrade, MU_ENGINEERING);
    // The fake notes whether the engine was muted at the moment of the call, which is the one
    // place where the silence can be seen.
    EXPECT_TRUE(m_upgrades.changes[0].muted);
    EXPECT_EQ(m_upgrades.changes[1].kind, "activate");
    EXPECT_EQ(m_upgrades.changes[1].upgrade, MU_CHOPPER);
    EXPECT_FALSE(CAudioEngine::GetInstance().IsMuted());
    // Both changes are announced as unlocked, in the order of the script. The activated one is
    // announced too, although it carries announce='false'.
    EXPECT_EQ(m_announcements->lines,
              (std::vector<std::string>{"UNLOCKED\n" + m_upgrades.GetUpgradeTitle(MU_ENGINEERING),
                                        "UNLOCKED\n" + m_upgrades.GetUpgradeTitle(MU_CHOPPER)}));
}

TEST_F(ScriptProceduresTest, SpawnRateAndAmmunitionFreezeReachTheLevel)
{
    Run("<Proc type='SetSpawnRate'><rate>12.5</rate></Proc>");
    EXPECT_EQ(World().GetMaxSpawnRate(), 12.5f);

    CWorldCounters& counters = CountersOf(*m_world);
    // A missing freeze element means yes here, where several other procedures take a missing
    // element as no.
    Run("<Proc type='FreezeAmmoRecharge'/>");
    EXPECT_TRUE(counters.GetIsAmmoRechargeFrozen());
    Run("<Proc type='FreezeAmmoRecharge'><freeze>false</freeze></Proc>");
    EXPECT_FALSE(counters.GetIsAmmoRechargeFrozen());
}

// A decimal parameter is the decimal number its text begins with, and 0 when
// it begins with none: a hex number, an infinity or a NaN is no decimal.
TEST_F(ScriptProceduresTest, ADecimalParameterReadsTheDecimalNumberItsTextBeginsWith)
{
    // Reading stops at the first character that cannot belong to the number. "4e" has no digits
    // after its e and gives 4, and "0x10" gives the 0 before the x, not 16.
    const struct
    {
        const char* text;
        float rate;
    } cases[] = {
        {"12.5", 12.5f},
        {"  3.25 per second", 3.25f},
        {".5", 0.5f},
        {"7.", 7.0f},
        {"2e1", 20.0f},
        {"4e", 4.0f},
        {"0x10", 0.0f},
        {"inf", 0.0f},
        {"-infinity", 0.0f},
        {"nan", 0.0f},
        {"fast", 0.0f},
        // Past a float's range: the largest float, never an infinity.
        {"1e999", std::numeric_limits<float>::max()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        Run(std::string("<Proc type='SetSpawnRate'><rate>") + c.text + "</rate></Proc>");
        // The spawn rate serves as the probe because the level hands it back just as it was read.
        // The 0 expected for "0x10" follows a rate of 4, so it must really have been written.
        EXPECT_EQ(World().GetMaxSpawnRate(), c.rate);
    }
}

TEST_F(ScriptProceduresTest, GameOverWinsOnlyForExactlyWin)
{
    const struct
    {
        const char* params;
        GameState phase;
    } cases[] = {{"<type>win</type>", GS_WON}, {"<type>Win</type>", GS_LOST}, {"", GS_LOST}};
    for (const auto& c : cases)
    {
        // A level that is over stays over, so the phase is set back to running before each case.
        // Otherwise the win of the first case would stand for the others.
        SetGamePhaseOf(*m_world, GS_RUNNING);
        Run(std::string("<Proc type='GameOver'>") + c.params + "</Proc>");
        // Whatever is not exactly "win" loses, be it a capital letter or no type at all.
        EXPECT_EQ(GetMissionHost(*m_world).GetGamePhase(), c.phase) << c.params;
    }
}
} // namespace
