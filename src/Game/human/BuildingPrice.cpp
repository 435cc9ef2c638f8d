/*
 * Charges a build price to the level's funds, with one flag, cleared by Pay and set by RefundOnce,
 * limiting each payment to one refund.
 */
#include "human/BuildingPrice.h"

#include "human/BuildFunds.h"

bool CBuildingPrice::GetIsAffordable(const CBuildFunds* funds) const
{
    return funds && funds->GetBuildPoints() >= m_buildPoints;
}

void CBuildingPrice::Pay(CBuildFunds& funds)
{
    funds.Spend(m_buildPoints);
    m_refunded = false;
}

void CBuildingPrice::RefundOnce(IEntityWorld* world)
{
    if (m_refunded)
        return;
    if (CBuildFunds* funds = FindBuildFunds(world))
        funds->Refund(m_buildPoints);
    m_refunded = true;
}
