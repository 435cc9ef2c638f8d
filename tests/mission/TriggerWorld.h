#pragma once

#include "mission/Trigger.h"
#include "mission/TriggerManager.h"
#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "world/contracts/StatManager.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

// A running headless level with the game's mission classes, its own trigger
// manager, and a data root of trigger files the test writes. Effects show in
// the level's statistics: a procedure "ChangeStat" of ST_KILLED_HIVES is the
// usual counter of how often effects ran.
class TriggerWorldTest : public ::testing::Test
{
protected:
    explicit TriggerWorldTest(const WorldServicesSetUp& setUp = nullptr)
        : m_root("ROOT", m_dir.Path()),
          m_world(MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(), setUp))
    {
        SetGamePhaseOf(*m_world, GS_RUNNING);
    }

    IEntityWorld& World() { return EntitiesOf(*m_world); }
    CTriggerManager& Triggers()
    {
        auto* triggers = dynamic_cast<CTriggerManager*>(World().GetServices().Find<ITriggerManager>());
        EXPECT_NE(triggers, nullptr);
        return *triggers;
    }
    // The document's triggers replace the level's.
    void Load(const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        ASSERT_FALSE(document.Error()) << document.ErrorDesc();
        Triggers().Load(document.RootElement());
    }
    // One evaluation of every trigger.
    void Evaluate() { Triggers().Update(CTriggerManager::kEvaluationPeriodMs); }
    CTrigger& Trigger(const std::string& id)
    {
        CTrigger* trigger = Triggers().FindTrigger(id);
        EXPECT_NE(trigger, nullptr) << id;
        return *trigger;
    }
    float Stat(int statistic) { return World().GetStat(statistic); }
    float Counter() { return Stat(ST_KILLED_HIVES); }

    CTempDir m_dir;
    CAliasScope m_root;
    HeadlessWorld m_world;
};

// The counter's procedure, adding amount.
inline std::string CountProc(int amount = 1)
{
    return "<Proc type='ChangeStat'><stat>ST_KILLED_HIVES</stat><amount>" + std::to_string(amount) +
           "</amount></Proc>";
}
