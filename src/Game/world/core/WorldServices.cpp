/*
 * Tears down a level's services in a fixed order. While one is being destroyed it can still find
 * the services in lower slots, and those in higher slots already read as null.
 */
#include "world/core/WorldServices.h"

#include "world/contracts/AttackDirector.h"
#include "world/contracts/CampaignBuffs.h"
#include "world/contracts/DialogueManager.h"
#include "world/contracts/EffectSpawner.h"
#include "world/contracts/HumanForces.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "online/EventReporter.h"
#include "world/contracts/MissionEnd.h"
#include "world/contracts/MissionRules.h"
#include "world/contracts/MutationManager.h"
#include "world/contracts/ObjectiveManager.h"
#include "world/contracts/StatManager.h"
#include "world/contracts/TriggerManager.h"

#include <utility>

namespace
{
template <class Tuple, size_t... Index> void ResetBackToFront(Tuple& slots, std::index_sequence<Index...>)
{
    // With the 13 slots last is 12: Index 0 empties slot 12, Index 12 slot 0. An attached service
    // is only forgotten, since its owned is null.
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
