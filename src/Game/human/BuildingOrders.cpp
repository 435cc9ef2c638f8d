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
    if (m_owner->GetRecycling().GetIsAvailable())
        types.insert(CT_RECYCLE);
    if (m_owner->GetTakesAttackOrders())
        types.insert(CT_ATTACK);
}

void CBuildingOrders::IssueCommand(ECommandType type, const vect2f&, const std::vector<EHandle<>>& targets,
                                   bool)
{
    if (type == CT_RECYCLE)
        m_owner->Recycle();
    else if (type == CT_ATTACK && m_owner->GetTakesAttackOrders() && !targets.empty())
        m_owner->OnAttackOrder(targets.front());
}

void CBuildingOrders::OnSelected()
{
    m_idleNotice.Reset();
    CAudioEngine::GetInstance().PlaySoundEventAt("BuildingSelected", m_owner->GetPos());
}

void CBuildingOrders::EnableIdleNotice()
{
    m_idleNotice.SetKind(PNT_IDLE_BUILDING);
}
