#pragma once

// A headless world whose level script state runs test chunks, with recording
// stand-ins for every manager and HUD part that "GameWorld" calls reach.

#include "engine/ParamMap.h"
#include "script/LevelScriptManager.h"
#include "support/fakes/FakeAnnouncementList.h"
#include "support/fakes/FakePointerPane.h"
#include "support/fakes/FakeWorldHud.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "support/fakes/FakeDialogueManager.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "support/fakes/FakeMutationManager.h"
#include "support/fakes/FakeObjectiveManager.h"
#include "support/fakes/FakeStatManager.h"
#include "ui/UIParent.h"
#include "WorldTestSupport.h"
#include "world/level/GameWorld.h"
#include "world/core/ScriptEntityRef.h"
#include "world/hud/WorldHudLink.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ScriptWorldTest : public ::testing::Test
{
protected:
    void SetUp() override { Build(CParamMap()); }

    // A new world with these launch parameters and every stand-in attached.
    void Build(const CParamMap& params, IGameStateHost* host = nullptr)
    {
        m_world = MakeHeadlessWorld(
            200.0f, 200.0f, host, params,
            AllOf({Attach<IStatManager>(&m_stats), Attach<IObjectiveManager>(&m_objectives),
                   Attach<IDialogueManager>(&m_dialogue), Attach<IMutationManager>(&m_mutations),
                   Attach<IMarineUpgradeManager>(&m_upgrades), Attach<IEffectSpawner>(&m_effects)}));
        m_world->SetHud(&m_hud);
        m_world->GetHudLink().SetPointerPane(&m_pane);
        // A HUD holding just the announcement list; HUD tests bring their own.
        m_hudRoot = std::make_unique<CUIParent>(nullptr);
        m_announcements = new CFakeAnnouncementList(m_hudRoot.get());
        m_hudRoot->AddChild(m_announcements, "AnnouncementList");
        m_world->GetHudLink().SetRoot(m_hudRoot.get());
        m_world->SetGamePhase(GS_RUNNING);
    }

    // Runs a chunk in the level's script state; false when it raised.
    bool Run(const std::string& chunk) { return m_world->GetLevelScriptManager().LoadBuffer(chunk.c_str()); }

    luabind::object Globals() { return m_world->GetLevelScriptManager().GetGlobals(); }

    // Entities reach scripts behind their checked references, as the API
    // hands them out.
    void SetGlobal(const std::string& name, CEntity* entity) { Globals()[name] = entity; }

    CFakeHud m_hud;
    CFakeStatManager m_stats;
    CFakeObjectiveManager m_objectives;
    CFakeDialogueManager m_dialogue;
    CFakeMutationManager m_mutations;
    CFakeMarineUpgradeManager m_upgrades;
    CFakeEffectSpawner m_effects;
    CFakePointerPane m_pane{PPI_BY_KIND};
    std::unique_ptr<CUIParent> m_hudRoot;
    CFakeAnnouncementList* m_announcements = nullptr; // owned by m_hudRoot
    HeadlessWorld m_world;
};
