// A level's trigger file with its includes (which may name the input
// itself), loaded into the triggers of a world with the mission's classes
// and evaluated a few times, so that every procedure's reading and running
// meets the input.
#include "FuzzScratch.h"

#include "engine/ParamMap.h"
#include "engine/GameState.h"
#include "mission/MissionClasses.h"
#include "mission/TriggerManager.h"
#include "world/core/EntityFactory.h"
#include "world/level/GameWorldMaker.h"
#include "world/level/MissionHost.h"
#include "world/level/ServiceMakers.h"

#include <memory>

namespace
{
IMissionHost& Host()
{
    static std::unique_ptr<CGameState> world;
    if (!world)
    {
        RegisterMissionClasses(CEntityFactory::GetInstance());
        RegisterMissionServices(CServiceMakers::GetInstance());
        world = MakeGameWorld(nullptr, CParamMap(), nullptr);
    }
    // The level is the mission's host as well as a game state.
    return dynamic_cast<IMissionHost&>(*world);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IMissionHost& host = Host();
    CFuzzScratch::Get().Write("triggers.xml", data, size);
    CTriggerManager triggers(host);
    triggers.LoadFile("ROOT:triggers.xml");
    for (int pass = 0; pass < 3; ++pass)
        triggers.Update(CTriggerManager::kEvaluationPeriodMs);
    return 0;
}
