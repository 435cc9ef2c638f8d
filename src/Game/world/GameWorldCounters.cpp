/*
 * Keeps the world's point counters within their limits: the resources with their partly charged
 * next point, and the build points with the amount in use. Spending resources restarts the
 * cooldown and sets the slow charge, while spending build points raises the amount in use and its
 * recorded peak. The starting team size and the loading progress are worked out here as well.
 */
#include "world/GameWorld.h"

#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "world/StatManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Once AP are spent the next one charges this slowly (ms per AP).
constexpr int kSpentChargeMs = 6000;
} // namespace

void CGameWorld::ChangeResources(int delta)
{
    m_resources = ClampInt(m_resources + delta, 0, m_maxResources);
    if (delta < 0)
    {
        m_resourceCooldown = m_resourceCooldownPeriod;
        m_resourceCharge.SetMaximum(kSpentChargeMs);
        ChangeStat(ST_AP_USED, static_cast<float>(-delta));
    }
}

float CGameWorld::GetResourcesWithCharge() const
{
    const int maximum = m_resourceCharge.GetMaximum();
    // Without a charge period there is no fraction to add, and the division below would be by
    // zero.
    if (maximum <= 0)
        return static_cast<float>(m_resources);
    // The charge value is the part still missing: 3 points with 1500 of 6000 left count as 3.75.
    return m_resources + (1.0f - static_cast<float>(m_resourceCharge.GetValue()) / maximum);
}

int CGameWorld::ChangeResourcesFraction(float delta)
{
    // A NaN or an infinity has no whole part that could be converted to int.
    if (!std::isfinite(delta))
    {
        CLog::GetInstance().Printf("ChangeResourcesFraction: ignored a change of %f AP", delta);
        return 0;
    }
    const int before = m_resources;
    const float level = GetResourcesWithCharge() + delta;
    // Splits the new level into whole points and charge: 3.75 less 1.5 is 2.25, so 2 points stay
    // and, with a maximum of 6000, the charge value becomes 4500. A level below zero ends as 0
    // points with no charge.
    const float whole = std::trunc(level);
    const float fraction = Clamp(level - whole, 0.0f, 1.0f);
    m_resources = static_cast<int>(Clamp(whole, 0.0f, static_cast<float>(m_maxResources)));
    m_resourceCharge.SetValue(static_cast<int>((1.0f - fraction) * m_resourceCharge.GetMaximum()));
    if (delta < 0.0f)
    {
        m_resourceCooldown = m_resourceCooldownPeriod;
        m_resourceCharge.SetMaximum(kSpentChargeMs);
        ChangeStat(ST_AP_USED, -delta);
    }
    // Counts whole points only, so a change that just moves the charge returns 0.
    return m_resources - before;
}

bool CGameWorld::GetIsResourcesFull() const
{
    return m_resources == m_maxResources && m_resourceCharge.GetValue() == 0;
}

void CGameWorld::ChangeBuildPoints(int delta)
{
    // A script may pass any int (a huge number arrives as the int limit): the
    // sums are taken wide so they clamp instead of wrapping.
    const long long points = static_cast<long long>(m_buildPoints) + delta;
    m_buildPoints = static_cast<int>(std::min<long long>(std::max<long long>(points, 0), m_maxBuildPoints));
    if (delta < 0)
    {
        // Delta is negative here, so subtracting it raises the amount in use: 10 in use and a
        // delta of -3 make 13.
        const long long inUse = static_cast<long long>(m_buildPointsInUse) - delta;
        m_buildPointsInUse = static_cast<int>(std::min<long long>(inUse, std::numeric_limits<int>::max()));
        SetStat(ST_MAX_BP_USED, std::max(GetStat(ST_MAX_BP_USED), static_cast<float>(m_buildPointsInUse)));
    }
}

void CGameWorld::RefundBuildPoints(int amount)
{
    // A positive amount leaves the amount in use untouched in this call, which is why it is
    // lowered separately below. A negative amount would raise it twice.
    ChangeBuildPoints(amount);
    m_buildPointsInUse -= amount;
    ChangeStat(ST_BP_RECYCLED, static_cast<float>(amount));
}

int CGameWorld::GetStartingTeamSize() const
{
    int size = m_startingTeamSizeBase;
    // Each buff adds one marine, and only when its parameter is exactly "Yes".
    for (const char* buff : {"CampaignBuff:BUFF_EXTRAMARINE1", "CampaignBuff:BUFF_EXTRAMARINE2"})
        if (GetParams().GetParam(buff) == "Yes")
            ++size;
    return size;
}

void CGameWorld::SetLoadProgress(int stage)
{
    // Fractions of the whole load, indexed by stage. Stages 1 and 2 share a value, as do 3 and 4,
    // so the bar rests there; the step from 6 to 7 covers about three quarters of it.
    static const float kStageFractions[] = {0.0f,      0.001985f, 0.001985f, 0.087841f, 0.087841f, 0.144251f,
                                            0.145244f, 0.908519f, 0.930190f, 0.962448f, 1.0f};
    constexpr int kStages = static_cast<int>(sizeof(kStageFractions) / sizeof(kStageFractions[0]));
    if (!m_loadProgress)
        return;
    if (stage < 0 || stage >= kStages)
    {
        CLog::GetInstance().Printf("SetLoadProgress: there is no loading stage %d", stage);
        return;
    }
    // Release order lets a thread that reads the value with acquire also see what was written
    // before it.
    m_loadProgress->store(kStageFractions[stage], std::memory_order_release);
}

void CGameWorld::OnNotification(NotificationType type, const std::string&, const vect2f*, const std::string&)
{
    // From this signal on, all build points held at that moment count as in use, whatever was
    // counted before.
    if (type == NT_ALIEN_BESERK_SIGNAL)
        m_buildPointsInUse = m_buildPoints;
}
