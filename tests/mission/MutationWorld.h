#pragma once

// A running level with the game's own mutation manager, and recorders for
// what its changes reach: the HUD's announcements, the bus, the sounds, the
// statistics and an entity's mutation hooks.

#include "audio/AudioEngine.h"
#include "engine/LuaTable.h"
#include "mission/MutationManager.h"
#include "script/LevelScriptManager.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeStatManager.h"
#include "ui/UIParent.h"
#include "world/core/EntityWorld.h"
#include "support/fakes/FakeAnnouncementList.h"
#include "world/hud/WorldHudLink.h"
#include "world/WorldTestSupport.h"

#include <gtest/gtest.h>
#include <luabind/object.hpp>

#include <string>
#include <vector>

class MutationWorld
{
public:
    // extra: more services for the world (an upgrade manager's fake ...).
    explicit MutationWorld(const CParamMap& params = CParamMap(), const WorldServicesSetUp& extra = nullptr)
        : world(MakeHeadlessWorld(200.0f, 200.0f, nullptr, params,
                                  AllOf({Attach<IStatManager>(&stats), extra}))),
          hud(nullptr), announcements(new CFakeAnnouncementList(&hud)),
          watcher(new CTestEntity(&EntitiesOf(*world)))
    {
        hud.AddChild(announcements, "AnnouncementList");
        HudLinkOf(*world).SetRoot(&hud);
        EntitiesOf(*world).AddEntity(watcher, false);
        SetGamePhaseOf(*world, GS_RUNNING);
        bus.Listen(EntitiesOf(*world));
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { sounds.push_back(name); });
    }
    ~MutationWorld()
    {
        CAudioEngine::GetInstance().SetPlayObserver(nullptr);
        HudLinkOf(*world).SetRoot(nullptr);
    }

    CMutationManager& Mutations()
    {
        auto* mutations =
            dynamic_cast<CMutationManager*>(EntitiesOf(*world).GetServices().Find<IMutationManager>());
        EXPECT_NE(mutations, nullptr) << "the game's classes make the level's mutation manager";
        return *mutations;
    }

    // The value a level script's chunk leaves in the global "M".
    luabind::object Lua(const std::string& chunk)
    {
        EXPECT_TRUE(LevelScriptOf(*world).LoadBuffer(chunk.c_str())) << chunk;
        return LuaTable::GetField(LevelScriptOf(*world).GetGlobals(), "M");
    }

    // The (type, second text) of what reached the bus, in order.
    std::vector<std::pair<NotificationType, std::string>> Posted() const
    {
        std::vector<std::pair<NotificationType, std::string>> posted;
        for (const Notice& notice : bus.notices)
            posted.emplace_back(notice.type, notice.text2);
        return posted;
    }

    void ClearRecords()
    {
        announcements->lines.clear();
        announcements->calls.clear();
        bus.notices.clear();
        sounds.clear();
        watcher->mutations.clear();
    }

    CFakeStatManager stats;
    HeadlessWorld world;
    CUIParent hud;
    CFakeAnnouncementList* announcements; // owned by the HUD root
    CTestEntity* watcher;              // owned by the world
    CRecordingNotifications bus;
    std::vector<std::string> sounds;
};
