// A level's triggers on a headless world: one evaluation pass (every 300 ms
// of game time) over N looping triggers whose conditions do not hold, the
// usual state of a mission file; and one notification posted to N
// notification checks with areas, which runs inside the step whenever a
// unit dies or a point changes hands.

#include "mission/TriggerManager.h"
#include "support/HeadlessWorld.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <string>

namespace
{
CTriggerManager& TriggersOf(CGameWorld& world)
{
    return *dynamic_cast<CTriggerManager*>(EntitiesOf(world).GetServices().Find<ITriggerManager>());
}

void LoadTriggers(CTriggerManager& triggers, const std::string& trigger, int count)
{
    std::string xml = "<T>";
    for (int i = 0; i < count; ++i)
        xml += trigger;
    xml += "</T>";
    TiXmlDocument document;
    document.Parse(xml.c_str());
    triggers.Load(document.RootElement());
}

void BM_TriggerPass(benchmark::State& state)
{
    HeadlessWorld world = MakeHeadlessWorld();
    CTriggerManager& triggers = TriggersOf(*world);
    LoadTriggers(
        triggers,
        "<Trigger loop='true'><Conditions><Proc type='Or'>"
        "<Proc type='StatThreshold'><statType>ST_KILLED_MOBILES</statType><threshold>1e9</threshold></Proc>"
        "<Proc type='StatTracker'><name>never</name></Proc></Proc></Conditions><Effects>"
        "<Proc type='ChangeBP'><amount>1</amount></Proc></Effects></Trigger>",
        static_cast<int>(state.range(0)));
    for (auto _ : state)
        triggers.Update(CTriggerManager::kEvaluationPeriodMs);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TriggerPass)->Arg(10)->Arg(100)->Arg(1000)->UseRealTime();

void BM_NotificationChecks(benchmark::State& state)
{
    HeadlessWorld world = MakeHeadlessWorld();
    CTriggerManager& triggers = TriggersOf(*world);
    LoadTriggers(triggers,
                 "<Trigger><Conditions><Proc type='EnitityNotificationReceived'>"
                 "<nottype>NT_ENTITY_DESTROYED</nottype><id>someoneElse</id><area x='10' y='10' radius='5'/>"
                 "</Proc></Conditions></Trigger>",
                 static_cast<int>(state.range(0)));
    IEntityWorld& entities = EntitiesOf(*world);
    const vect2f where(50.0f, 50.0f);
    for (auto _ : state)
        entities.PostNotification(NT_ENTITY_DESTROYED, "marine", &where, "");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NotificationChecks)->Arg(10)->Arg(100)->Arg(1000)->UseRealTime();
} // namespace
