/*
 * Passes a building's payments, refunds and ammunition charges on to the level's counters, and its
 * shortage messages to the HUD link, keeping no amounts of its own.
 */
#include "human/BuildFunds.h"

#include "human/HumanForces.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldCounters.h"
#include "world/core/WorldServices.h"
#include "world/hud/WorldHudLink.h"

CBuildFunds::CBuildFunds(CWorldCounters& counters, CWorldHudLink& hudLink)
    : m_counters(counters), m_hudLink(hudLink)
{
}

int CBuildFunds::GetBuildPoints() const
{
    return m_counters.GetBuildPoints();
}

void CBuildFunds::Spend(int points)
{
    // The counter takes a signed change, so a price of 50 goes in as -50.
    m_counters.ChangeBuildPoints(-points);
}

void CBuildFunds::Refund(int points)
{
    m_counters.RefundBuildPoints(points);
}

void CBuildFunds::ShowShortage(bool withArrow, int price)
{
    m_hudLink.ShowInsufficientBuildPoints(withArrow, price);
}

float CBuildFunds::GetResourceLevel() const
{
    return m_counters.GetResourcesWithCharge();
}

int CBuildFunds::ChangeResourceLevel(float delta)
{
    return m_counters.ChangeResourcesFraction(delta);
}

CBuildFunds* FindBuildFunds(IEntityWorld* world)
{
    if (!world)
        return nullptr;
    // A forces service of another class fails the cast and gives null, just as a level with no
    // service does.
    auto* forces = dynamic_cast<CHumanForces*>(world->GetServices().Find<IHumanForces>());
    return forces ? &forces->GetBuildFunds() : nullptr;
}
