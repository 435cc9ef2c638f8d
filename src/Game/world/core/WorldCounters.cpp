#include "world/core/WorldCounters.h"

#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "world/contracts/StatManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Once AP are spent the next one charges this slowly (ms per AP).
constexpr int kSpentChargeMs = 6000;
// A level starts with this many AP, each charging in this many ms, and this many BP.
constexpr int kStartResources = 10;
constexpr int kAmmoRegenPeriodMs = 100;
// The charge of one AP once the cooldown has run out (fast rearm).
constexpr int kFastRearmPeriod = 100;
} // namespace

CWorldCounters::CWorldCounters(StatHooks stats, std::atomic<float>* loadProgress)
    : m_stats(std::move(stats)), m_loadProgress(loadProgress)
{
}

void CWorldCounters::ChangeResources(int delta)
{
    m_resources = ClampInt(m_resources + delta, 0, m_maxResources);
    if (delta < 0)
    {
        m_resourceCooldown = m_resourceCooldownPeriod;
        m_resourceCharge.SetMaximum(kSpentChargeMs);
        if (m_stats.change)
            m_stats.change(ST_AP_USED, static_cast<float>(-delta));
    }
}

float CWorldCounters::GetResourcesWithCharge() const
{
    const int maximum = m_resourceCharge.GetMaximum();
    if (maximum <= 0)
        return static_cast<float>(m_resources);
    return m_resources + (1.0f - static_cast<float>(m_resourceCharge.GetValue()) / maximum);
}

int CWorldCounters::ChangeResourcesFraction(float delta)
{
    if (!std::isfinite(delta))
    {
        CLog::GetInstance().Printf("ChangeResourcesFraction: ignored a change of %f AP", delta);
        return 0;
    }
    const int before = m_resources;
    const float level = GetResourcesWithCharge() + delta;
    const float whole = std::trunc(level);
    const float fraction = Clamp(level - whole, 0.0f, 1.0f);
    m_resources = static_cast<int>(Clamp(whole, 0.0f, static_cast<float>(m_maxResources)));
    // The fraction left is measured against the charge as it ran before the
    // spend; the slower charge then counts on from that value, so the AP
    // being charged keeps its time to go rather than starting over.
    m_resourceCharge.SetValue(static_cast<int>((1.0f - fraction) * m_resourceCharge.GetMaximum()));
    if (delta < 0.0f)
    {
        m_resourceCooldown = m_resourceCooldownPeriod;
        m_resourceCharge.SetMaximum(kSpentChargeMs);
        if (m_stats.change)
            m_stats.change(ST_AP_USED, -delta);
    }
    return m_resources - before;
}

bool CWorldCounters::GetIsResourcesFull() const
{
    return m_resources == m_maxResources && m_resourceCharge.GetValue() == 0;
}

void CWorldCounters::ChangeBuildPoints(int delta)
{
    // A script may pass any int (a huge number arrives as the int limit): the
    // sums are taken wide so they clamp instead of wrapping.
    const long long points = static_cast<long long>(m_buildPoints) + delta;
    m_buildPoints = static_cast<int>(std::min<long long>(std::max<long long>(points, 0), m_maxBuildPoints));
    if (delta < 0)
    {
        const long long inUse = static_cast<long long>(m_buildPointsInUse) - delta;
        m_buildPointsInUse = static_cast<int>(std::min<long long>(inUse, std::numeric_limits<int>::max()));
        const float most = m_stats.get ? m_stats.get(ST_MAX_BP_USED) : 0.0f;
        if (m_stats.set)
            m_stats.set(ST_MAX_BP_USED, std::max(most, static_cast<float>(m_buildPointsInUse)));
    }
}

void CWorldCounters::RefundBuildPoints(int amount)
{
    ChangeBuildPoints(amount);
    m_buildPointsInUse -= amount;
    if (m_stats.change)
        m_stats.change(ST_BP_RECYCLED, static_cast<float>(amount));
}

void CWorldCounters::SetStartBuildPoints(double points)
{
    // A level's numbers are data: keep the count a count.
    m_buildPoints = static_cast<int>(std::max(0.0, std::min(points, static_cast<double>(m_maxBuildPoints))));
}

void CWorldCounters::Reset()
{
    m_maxResources = kStartResources;
    m_resources = kStartResources;
    m_resourceCharge = CClampedCounter(kAmmoRegenPeriodMs, kAmmoRegenPeriodMs);
    m_resourceCooldown = m_resourceCooldownPeriod;
    m_buildPoints = kStartBuildPoints;
    m_buildPointsInUse = 0;
}

void CWorldCounters::UpdateAmmunition(int dt, bool keepFastRearm, const std::function<void()>& onFastRearm)
{
    if (keepFastRearm)
        m_resourceCooldown = 0;

    const int before = m_resourceCooldown;
    m_resourceCooldown -= dt;
    if (m_resourceCooldown < 1)
    {
        m_resourceCooldown = 0;
        if (before != 0 && m_resources < m_maxResources && onFastRearm)
            onFastRearm();
        if (m_resourceCharge.GetMaximum() > kFastRearmPeriod)
            m_resourceCharge.Reset(kFastRearmPeriod);
    }

    if (m_resourceCharge.GetValue() == 0)
    {
        if (m_resources < m_maxResources)
        {
            ChangeResources(1);
            m_resourceCharge.SetValue(m_resourceCharge.GetMaximum());
        }
        else if (m_resources > m_maxResources)
            m_resources = m_maxResources;
    }
    else if (!m_ammoRechargeFrozen)
        m_resourceCharge.SetValue(std::max(0, m_resourceCharge.GetValue() - dt));
}

void CWorldCounters::SetLoadProgress(int stage)
{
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
    m_loadProgress->store(kStageFractions[stage], std::memory_order_release);
}
