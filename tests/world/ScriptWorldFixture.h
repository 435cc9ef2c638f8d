#pragma once

// A headless world whose level script state runs test chunks, with recording
// stand-ins for every manager and HUD part that "GameWorld" calls reach.

#include "engine/ParamMap.h"
#include "script/LevelScriptManager.h"
#include "HudFeedbackFakes.h"
#include "StepFakes.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "ui/UIParent.h"
#include "WorldTestSupport.h"
#include "world/DialogueManager.h"
#include "world/GameWorld.h"
#include "world/ResearchUnlocks.h"
#include "world/MutationManager.h"
#include "world/ObjectiveList.h"
#include "world/PathLightsMaker.h"
#include "world/ScriptEntityRef.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CFakeObjectives : public IObjectiveList
{
public:
    struct Objective
    {
        std::string text;
        int status;
        std::string tracker;
        float value;
    };
    void AddObjective(const std::string& id, const std::string& text, int status, const std::string& tracker,
                      float value) override
    {
        objectives[id] = {text, status, tracker, value};
    }
    void SetObjectiveStatus(const std::string& id, int status) override
    {
        ++refreshes;
        auto found = objectives.find(id);
        if (found != objectives.end())
            found->second.status = status;
    }
    void SetObjectiveText(const std::string& id, const std::string& text) override
    {
        ++refreshes;
        auto found = objectives.find(id);
        if (found != objectives.end())
            found->second.text = text;
    }
    bool HasObjective(const std::string& id) const override { return objectives.count(id) != 0; }
    std::map<std::string, Objective> objectives;
    int refreshes = 0;
};

class CFakeDialogue : public IDialogueManager
{
public:
    int ShowText(const std::string& text, const std::string& portrait) override
    {
        shown = text;
        this->portrait = portrait;
        visible = true;
        return ++serial;
    }
    int GetCurrentTextSerial() const override { return serial; }
    void ClearText() override
    {
        visible = false;
        ++clears;
    }
    void SetEventIndicator(bool menuOpen) override { indicatorCalls.push_back(menuOpen); }
    std::string shown;
    std::string portrait;
    bool visible = false;
    int serial = 0;
    int clears = 0;
    std::vector<bool> indicatorCalls;
};

class CFakeMutations : public IMutationManager
{
public:
    void ActivateMutationByName(const std::string& name, bool flag) override
    {
        calls.push_back("activate " + name + (flag ? " on" : " off"));
        active[GetMutationId(name)] = true;
    }
    void DeactivateMutation(int mutation, bool flag) override
    {
        calls.push_back("deactivate " + std::to_string(mutation) + (flag ? " on" : " off"));
        active[mutation] = false;
    }
    void ApplyNextMutation(bool flag) override
    {
        calls.push_back(std::string("next") + (flag ? " on" : " off"));
    }
    bool GetIsMutationActive(int mutation) const override
    {
        auto found = active.find(mutation);
        return found != active.end() && found->second;
    }
    std::vector<std::string> calls;
    std::map<int, bool> active;
};

// Two upgrades, 3 "MU_CHOPPER" and 8 "MU_TURRET". What each change hears of
// the audio engine is kept, as the real manager plays its sounds then.
class CFakeResearchUnlocks : public IResearchUnlocks
{
public:
    int FindUpgradeByName(const std::string& name) const override
    {
        std::string upper(name);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == "MU_CHOPPER")
            return 3;
        if (upper == "MU_TURRET")
            return 8;
        return kNoMarineUpgrade;
    }
    void ActivateUpgrade(int upgrade) override { changes.push_back({"activate", upgrade, mutedNow()}); }
    void UnlockUpgrade(int upgrade) override { changes.push_back({"unlock", upgrade, mutedNow()}); }
    std::string GetUpgradeTitle(int upgrade) const override { return upgrade == 3 ? "Chopper" : "Turret"; }

    struct Change
    {
        std::string kind;
        int upgrade;
        bool muted;
    };
    std::function<bool()> mutedNow = [] { return false; };
    std::vector<Change> changes;
};

class CFakePathLights : public IPathLightsMaker
{
public:
    CEntity* CreatePathLights(const std::vector<vect2f>& points, const std::string& sprite,
                              const std::string& colour) override
    {
        this->points = points;
        this->sprite = sprite;
        this->colour = colour;
        made = new CTestEntity(world);
        return made;
    }
    CGameWorld* world = nullptr;
    std::vector<vect2f> points;
    std::string sprite;
    std::string colour;
    CEntity* made = nullptr;
};

class ScriptWorldTest : public ::testing::Test
{
protected:
    void SetUp() override { Build(CParamMap()); }

    // A new world with these launch parameters and every stand-in attached.
    void Build(const CParamMap& params, IGameStateHost* host = nullptr)
    {
        m_world = MakeHeadlessWorld(200.0f, 200.0f, host, params);
        m_world->SetHud(&m_hud);
        m_world->SetStatSink(&m_stats);
        m_world->SetObjectiveList(&m_objectives);
        m_world->SetDialogueManager(&m_dialogue);
        m_world->SetMutationManager(&m_mutations);
        m_world->SetResearchUnlocks(&m_upgrades);
        m_world->SetPointerPane(&m_pane);
        // A HUD holding just the announcement list; HUD tests bring their own.
        m_hudRoot = std::make_unique<CUIParent>(nullptr);
        m_announcements = new CFakeAnnouncements(m_hudRoot.get());
        m_hudRoot->AddChild(m_announcements, "AnnouncementList");
        m_world->SetHudRoot(m_hudRoot.get());
        m_pathLights.world = m_world.get();
        m_world->SetPathLightsMaker(&m_pathLights);
        m_world->SetGamePhase(GS_RUNNING);
    }

    // Runs a chunk in the level's script state; false when it raised.
    bool Run(const std::string& chunk) { return m_world->GetLevelScriptManager().LoadBuffer(chunk.c_str()); }

    luabind::object Globals() { return m_world->GetLevelScriptManager().GetGlobals(); }

    // Entities reach scripts behind their checked references, as the API
    // hands them out.
    void SetGlobal(const std::string& name, CEntity* entity) { Globals()[name] = entity; }

    CFakeHud m_hud;
    CRecordingStats m_stats;
    CFakeObjectives m_objectives;
    CFakeDialogue m_dialogue;
    CFakeMutations m_mutations;
    CFakeResearchUnlocks m_upgrades;
    CRecordingPointerPane m_pane;
    std::unique_ptr<CUIParent> m_hudRoot;
    CFakeAnnouncements* m_announcements = nullptr; // owned by m_hudRoot
    CFakePathLights m_pathLights;
    std::unique_ptr<CGameWorld> m_world;
};
