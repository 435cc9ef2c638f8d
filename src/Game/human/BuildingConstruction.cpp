/*
 * Counts down the work left on a site while m_work has not lapsed, and turns the rest into a share
 * done and whole percents entered.
 */
#include "human/BuildingConstruction.h"

#include "engine/CheckedNumber.h"

#include <algorithm>

CBuildingConstruction::CBuildingConstruction(int buildTimeMs)
    : m_buildTime(std::max(kMinBuildTimeMs, buildTimeMs)), m_left(m_buildTime, m_buildTime)
{
}

bool CBuildingConstruction::Advance(int dt)
{
    if (m_work.IsZero())
        return false;
    // A negative speed fills the counter back up: that never finishes a site.
    m_left.Add(CheckedTruncToInt(m_multiplier * static_cast<float>(-dt)));
    return m_left.IsZero();
}

bool CBuildingConstruction::GetEnteredNewPercent(int elapsedBefore) const
{
    const int percent = GetPercentMs();
    // Integer division numbers the percents: at 200 ms each, going from 390 to 410 ms elapsed
    // moves from 1 to 2.
    return percent > 0 && GetElapsed() / percent != elapsedBefore / percent;
}

float CBuildingConstruction::GetProgress() const
{
    const int total = m_left.GetMaximum();
    return total > 0 ? 1.0f - static_cast<float>(m_left.GetValue()) / total : 1.0f;
}
