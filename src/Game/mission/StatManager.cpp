#include "mission/StatManager.h"

#include "engine/Vect2f.h"
#include "world/core/NotificationCenter.h"

#include <algorithm>
#include <limits>

namespace
{
bool IsStatistic(int statistic)
{
    return statistic >= 0 && statistic < kStatCount;
}
} // namespace

CStatManager::CStatManager(CNotificationCenter* notificationCenter) : m_notificationCenter(notificationCenter)
{
    Reset();
}

CStatManager::~CStatManager() = default;

void CStatManager::Reset()
{
    m_stats.fill(0.0f);
    m_trackersByName.clear();
    for (std::vector<TrackerPtr>& trackers : m_trackersByStat)
        trackers.clear();
}

float CStatManager::GetStat(int statistic) const
{
    return IsStatistic(statistic) ? m_stats[statistic] : 0.0f;
}

void CStatManager::SetStat(int statistic, float value)
{
    if (!IsStatistic(statistic))
        return;
    m_stats[statistic] = value;
    CheckTrackers(statistic, value);
}

void CStatManager::ChangeStat(int statistic, float delta)
{
    if (!IsStatistic(statistic))
        return;
    m_stats[statistic] += delta;
    CheckTrackers(statistic, m_stats[statistic]);
}

void CStatManager::CheckTrackers(int statistic, float value)
{
    const std::vector<TrackerPtr>& trackers = m_trackersByStat[statistic];
    if (trackers.empty())
        return;
    // A notification's handler may make a tracker on this statistic (which
    // would move the list under us) or reset the manager, so the due trackers
    // are gathered first and the posting walks that copy. A nested change in
    // a handler may fire one of them first: it is still posted only once.
    std::vector<TrackerPtr> due;
    for (const TrackerPtr& tracker : trackers)
        if (!tracker->m_fired && tracker->m_threshold <= value - tracker->m_start)
            due.push_back(tracker);
    for (const TrackerPtr& tracker : due)
    {
        if (tracker->m_fired)
            continue;
        tracker->m_fired = true;
        // Scripts read the position of every notification: a tracker's
        // stands at the origin.
        const vect2f origin(0.0f, 0.0f);
        if (m_notificationCenter)
            m_notificationCenter->PostNotification(NT_TRACKER_THRESHOLD, tracker->m_name, &origin,
                                              GetStatName(statistic));
    }
}

void CStatManager::CreateTracker(const std::string& name, int statistic, float threshold)
{
    auto tracker = std::make_shared<StatTracker>();
    tracker->m_name = name;
    tracker->m_stat = statistic;
    tracker->m_start = GetStat(statistic);
    tracker->m_threshold = threshold;
    m_trackersByName.emplace(name, tracker);
    // Not a statistic: it can never change, so the tracker never fires and
    // only the name queries know it.
    if (IsStatistic(statistic))
        m_trackersByStat[statistic].push_back(std::move(tracker));
}

const CStatManager::StatTracker* CStatManager::FindTracker(const std::string& name) const
{
    const auto found = m_trackersByName.find(name);
    return found != m_trackersByName.end() ? found->second.get() : nullptr;
}

float CStatManager::GetTrackerProgress(const std::string& name) const
{
    const StatTracker* tracker = FindTracker(name);
    if (!tracker)
        return 0.0f;
    return std::min(GetStat(tracker->m_stat) - tracker->m_start, tracker->m_threshold);
}

float CStatManager::GetTrackerThreshold(const std::string& name) const
{
    const StatTracker* tracker = FindTracker(name);
    return tracker ? tracker->m_threshold : std::numeric_limits<float>::infinity();
}

bool CStatManager::IsTrackerReached(const std::string& name) const
{
    const StatTracker* tracker = FindTracker(name);
    return tracker && tracker->m_threshold <= GetStat(tracker->m_stat) - tracker->m_start;
}
