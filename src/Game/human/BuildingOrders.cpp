/*
 * Hands command queries and orders straight to the owning building, and keeps the reminder that it
 * stands idle.
 */
#include "human/BuildingOrders.h"

#include "audio/AudioEngine.h"
#include "human/HumanBuilding.h"
#include "world/core/PointerTypes.h"

namespace
{
// Until EnableIdleNotice the reminder counts but never shows.
constexpr int kNoIdleNotice = 0;
} // namespace

CBuildingOrders::CBuildingOrders(CHumanBuilding* owner)
    : m_owner(owner), m_idleNotice(owner, kIdlePeriodMs, kNoIdleNotice)
{
}

void CBuildingOrders::GetCommandTypes(std::set<ECommandType>& types) const
{
    m_owner->GetCommandTypes(types);
}

void CBuildingOrders::IssueCommand(ECommandType type, const vect2f& position,
                                   const std::vector<EHandle<>>& targets, bool queue)
{
    m_owner->IssueCommand(type, position, targets, queue);
}

void CBuildingOrders::OnSelected()
{
    // Selecting the building counts as attention, so the idle wait starts over.
    m_idleNotice.Reset();
    CAudioEngine::GetInstance().PlaySoundEventAt("BuildingSelected", m_owner->GetPos());
}

void CBuildingOrders::EnableIdleNotice()
{
    // Only the kind changes here: the time already counted is not reset by this call.
    m_idleNotice.SetKind(PNT_IDLE_BUILDING);
}
