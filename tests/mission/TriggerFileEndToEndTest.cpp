/*
 * Plays one whole mission through a headless level and checks what each stage leaves behind. The
 * fixture puts recording fakes behind the dialogue, upgrade and mutation services and hangs a
 * small HUD on the world, all before a script runs. The test then drives the mission in stages:
 * loading the script, posting the scout's loss, and raising the kill count. Between stages it
 * steps the world just far enough for the triggers to be evaluated again, so the stages depend on
 * their order.
 */
#include "engine/FileHashChecker.h"
#include "mission/CapturePoint.h"
#include "mission/InfoEntity.h"
#include "mission/MarkerEntity.h"
#include "mission/ObjectiveManager.h"
#include "script/LevelScriptManager.h"
#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeDialogueManager.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "support/fakes/FakeMutationManager.h"
#include "ui/UIHintButton.h"
#include "ui/UIObjectiveLine.h"
#include "ui/UIObjectivesList.h"
#include "ui/UIParent.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "support/fakes/FakeAnnouncementList.h"
#include "support/fakes/FakePointerPane.h"
#include "world/contracts/StatManager.h"
#include "world/core/WorldCounters.h"
#include "world/hud/WorldHudLink.h"
#include "world/core/WorldServices.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace
{
// Our mission file (tests/data/triggers/ridge.xml with its include) on a
// real headless level: the level script loads it, the world's steps run it,
// and each procedure's effect is looked for where the game keeps it.
class TriggerFileEndToEndTest : public ::testing::Test
{
protected:
    // ROOT points at the shared test data and DATA at this test's own temporary folder, so the
    // script written there can name a mission file kept elsewhere.
    TriggerFileEndToEndTest()
        : m_root("ROOT", KRELVANE_TEST_DATA), m_data("DATA", m_scripts.Path()),
          m_world(MakeHeadlessWorld(
              200.0f, 200.0f, nullptr, CParamMap(),
              AllOf({Attach<IDialogueManager>(&m_dialogue), Attach<IMarineUpgradeManager>(&m_upgrades),
                     Attach<IMutationManager>(&m_mutations)}))),
          m_hud(nullptr)
    {
        SetGamePhaseOf(*m_world, GS_RUNNING);
        m_announcements = new CFakeAnnouncementList(&m_hud);
        m_hud.AddChild(m_announcements, "AnnouncementList");
        m_objectivesList = new CUIObjectivesList(&m_hud);
        m_hud.AddChild(m_objectivesList, "Objectives");
        // The name matters: the test later looks for this panel hidden and for a highlight whose
        // child name contains "panel".
        m_panel = new CUIElement(&m_hud);
        m_hud.AddChild(m_panel, "panel");
        HudLinkOf(*m_world).SetRoot(&m_hud);
        HudLinkOf(*m_world).SetPointerPane(&m_pane);
        // Comes after the children are added, so the objective manager is handed a HUD that
        // already holds the objectives list.
        World().GetServices().Find<IObjectiveManager>()->AttachUI(m_hud,
                                                                  World().GetServices().Find<IStatManager>());
    }
    ~TriggerFileEndToEndTest() override
    {
        // A test that stops early, for instance at a failed ASSERT, still ends its mission here;
        // one already over keeps its phase.
        if (!World().GetIsGameOver())
            SetGamePhaseOf(*m_world, GS_LOST);
        // AttachUI takes a reference, so an empty parent stands in for "no HUD". The HUD and the
        // pane are destroyed before the world, which must not be left pointing at them.
        CUIParent empty(nullptr);
        World().GetServices().Find<IObjectiveManager>()->AttachUI(empty, nullptr);
        HudLinkOf(*m_world).SetRoot(nullptr);
        HudLinkOf(*m_world).SetPointerPane(nullptr);
    }

    IEntityWorld& World() { return EntitiesOf(*m_world); }
    CTestEntity* AddNamed(const std::string& name, const vect2f& pos)
    {
        auto* entity = new CTestEntity(&World(), pos, 2.0f);
        entity->SetName(name);
        World().AddEntity(entity, true);
        return entity;
    }
    // Follows the steps of a level load: create through the factory, read the XML, PostLoad, then
    // add. The markerId names "ridge", a marker the test expects only after the mission has run.
    CInfoEntity* AddInfo()
    {
        TiXmlDocument document;
        document.Parse(
            "<o><id>info</id><text>The ridge is yours to hold.</text><markerId>ridge</markerId></o>");
        EntitySpawn spawn;
        spawn.world = &World();
        spawn.position = vect2f(90.0f, 90.0f);
        auto* info = dynamic_cast<CInfoEntity*>(World().GetEntityFactory().Create("CInfoEntity", spawn));
        info->LoadFromXML(document.RootElement());
        info->PostLoad(1.0f);
        World().AddEntity(info, true);
        return info;
    }
    // Each step is 16 ms and triggers are evaluated every 300 ms, the first time at once. So
    // Steps(1) reaches the first evaluation, and Steps(19), 304 ms, reaches exactly one more; 18
    // steps would give only 288 ms.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            SimulateWorld(*m_world, 16);
    }

    // Declaration order matters here: m_data needs the path of m_scripts, and the world is given
    // pointers to the three fakes, so they must be built before it and outlive it.
    CTempDir m_scripts;
    CAliasScope m_root;
    CAliasScope m_data;
    CFakeDialogueManager m_dialogue;
    CFakeMarineUpgradeManager m_upgrades;
    CFakeMutationManager m_mutations;
    HeadlessWorld m_world;
    CUIParent m_hud;
    CFakeAnnouncementList* m_announcements;
    CUIObjectivesList* m_objectivesList;
    CUIElement* m_panel;
    CFakePointerPane m_pane{PPI_BY_KIND};
};

TEST_F(TriggerFileEndToEndTest, EveryProcedureOfOurMissionFileActsOnTheLevel)
{
    CTestEntity* beacon = AddNamed("beacon", vect2f(120.0f, 80.0f));
    CTestEntity* scout = AddNamed("scout", vect2f(70.0f, 60.0f));
    CInfoEntity* info = AddInfo();
    World().PostNotification(NT_BEGIN_GAME, "", nullptr, "");
    CWorldCounters& counters = CountersOf(*m_world);
    const int bpBefore = counters.GetBuildPoints();

    m_scripts.Write("level.lua", "loaded = GameWorld:LoadTriggerFile(\"triggers/ridge.xml\")");
    // The checker is a singleton shared by the whole test process, so anything it cached under the
    // same file name must not be applied to this fresh script.
    FileHashChecker::GetInstance().ClearCache();
    ASSERT_TRUE(LevelScriptOf(*m_world).LoadScriptFile("DATA:level.lua"));

    Steps(1);
    // The start: objectives, texts, entities, HUD, economy and research.
    CUIObjectiveLine* line = m_objectivesList->FindLine("hold");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->ComposeText(), "Hold the ridge (0/2)");
    EXPECT_EQ(m_dialogue.shown, "Dig in on the ridge.\nWatch the scout.");
    ASSERT_FALSE(m_announcements->lines.empty());
    EXPECT_EQ(m_announcements->lines[0], "STAND FAST");
    auto* ridge = dynamic_cast<CMarkerEntity*>(World().GetEntityById("ridge"));
    ASSERT_NE(ridge, nullptr);
    EXPECT_EQ(ridge->GetPos(), beacon->GetPos());
    EXPECT_EQ(ridge->GetRadius(), 5.0f);
    auto* nest = dynamic_cast<CCapturePoint*>(World().GetEntityById("nest"));
    ASSERT_NE(nest, nullptr);
    EXPECT_TRUE(nest->GetIsCapturable());
    EXPECT_TRUE(beacon->GetIsInvisible());
    ASSERT_EQ(m_pane.arrows.size(), 1u);
    EXPECT_EQ(m_pane.arrows[0], scout->GetHandleKey());
    EXPECT_FALSE(m_panel->IsVisible());
    // GetChild answers an unknown name with a placeholder, not null, so existence is tested with
    // IsPlaceholder.
    EXPECT_FALSE(m_hud.IsPlaceholder(m_hud.GetChild("#UIHilight:panel:")));
    CUIHintButton* tip = m_hud.GetChild(info->GetButtonName())->ToCUIHintButton();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsTipOpen());
    EXPECT_FALSE(ridge->GetColour() == CMarkerEntity::GetRestColour());
    EXPECT_EQ(counters.GetBuildPoints(), bpBefore + 15);
    EXPECT_EQ(World().GetMaxSpawnRate(), 4.0f);
    EXPECT_TRUE(counters.GetIsAmmoRechargeFrozen());
    EXPECT_EQ(m_mutations.calls, std::vector<std::string>{"activate ZU_RUST off"});
    ASSERT_EQ(m_upgrades.changes.size(), 1u);
    EXPECT_EQ(m_upgrades.changes[0].kind, "unlock");
    EXPECT_EQ(m_announcements->lines.back(), "UNLOCKED\n" + m_upgrades.GetUpgradeTitle(MU_ENGINEERING));

    // The scout's loss, told by the bus: its arrow goes, it is renamed and
    // killed through the name, the objective completes and the finale wakes.
    const vect2f where = scout->GetPos();
    World().PostNotification(NT_POINT_CAPTURED, "scout", &where, "");
    Steps(19);
    ASSERT_EQ(m_pane.removed.size(), 1u);
    // The handle key still identifies the scout after its renaming, which a comparison by name
    // would not.
    EXPECT_EQ(m_pane.removed[0].entityKey, scout->GetHandleKey());
    EXPECT_EQ(scout->GetId(), "fallenScout");
    EXPECT_TRUE(scout->GetIsDead());
    EXPECT_TRUE(line->IsCompleted());

    // The finale holds once the tracker's four kills are in.
    Steps(19);
    // A full evaluation has passed with the finale awake, which shows that waking alone does not
    // win the mission.
    EXPECT_FALSE(World().GetIsGameOver());
    World().ChangeStat(ST_KILLED_MOBILES, 4.0f);
    Steps(19);
    EXPECT_EQ(World().GetStat(ST_SCORE), 50.0f);
    EXPECT_EQ(GetMissionHost(*m_world).GetGamePhase(), GS_WON);
}
} // namespace
