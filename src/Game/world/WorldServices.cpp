/*
 * Empties the service slots from last to first on destruction, so a service in a later slot is
 * destroyed while those in earlier slots still exist.
 */
#include "world/WorldServices.h"

#include "world/AttackDirector.h"
#include "world/CampaignBuffs.h"
#include "world/DialogueManager.h"
#include "world/EffectSpawner.h"
#include "world/HumanForces.h"
#include "world/MarineUpgradeManager.h"
#include "online/EventReporter.h"
#include "world/MissionEnd.h"
#include "world/MissionRules.h"
#include "world/MutationManager.h"
#include "world/ObjectiveManager.h"
#include "world/StatManager.h"
#include "world/TriggerManager.h"

#include <utility>

namespace
{
template <class Tuple, size_t... Index> void ResetBackToFront(Tuple& slots, std::index_sequence<Index...>)
{
    // With three slots last is 2, and Index 0, 1, 2 visits slots 2, 1, 0. An empty tuple would
    // make last wrap around.
    constexpr size_t last = sizeof...(Index) - 1;
    // A fold over a comma runs left to right: slot last first, slot 0 last.
    ((std::get<last - Index>(slots).owned.reset(), std::get<last - Index>(slots).service = nullptr), ...);
}
} // namespace

CWorldServices::CWorldServices() = default;

CWorldServices::~CWorldServices()
{
    ResetBackToFront(m_slots, std::make_index_sequence<std::tuple_size<decltype(m_slots)>::value>());
}
