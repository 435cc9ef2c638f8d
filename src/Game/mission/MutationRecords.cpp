#include "audio/AudioEngine.h"
#include "engine/CheckedNumber.h"
#include "engine/ConstantManager.h"
#include "mission/MutationManager.h"
#include "world/contracts/MissionEnd.h"
#include "world/contracts/StatManager.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"
#include "world/hud/WorldHudLink.h"
#include "world/level/MissionHost.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr int kDefaultPointGain = 6;
// The lockdown starts once the marines hold this many points fewer than
// their record.
constexpr int kLockdownMargin = 2;
// Points held at which the aliens spawn at their full rate.
constexpr float kFullSpawnRatePoints = 6.0f;
} // namespace

bool CMutationManager::OnPointCountChanged(bool captured)
{
    m_pointsHeld += captured ? 1 : -1;
    const bool autoCapture = Entities().GetLevelRules().GetBool("AutoCapture", false);
    CWorldHudLink& hud = m_world.GetHudLink();
    IMissionEnd* end = Entities().GetServices().Find<IMissionEnd>();

    if (m_pointsHeld <= m_maxPointsHeld)
    {
        if (captured)
        {
            if (!autoCapture)
                hud.AddAnnouncement("Re-Capture");
            if (m_pointsHeld == m_maxPointsHeld && end && end->GetIsLockdownActive())
                end->DeactivateLockdown();
        }
        else
        {
            hud.AddAnnouncement("Point Lost");
            if (m_pointsHeld <= m_lockdownThreshold && end)
                end->ActivateLockdown();
        }
        return false;
    }

    // A new record: build points, the statistic, and the aliens' answer.
    int gain = CConstantManager::GetInstance().GetInt("PointGainPerCapture", kDefaultPointGain);
    Entities().GetLevelParams().TryGetInt("PointGainPerCapture", gain);
    const float multiplier = Entities().GetLevelParams().GetFloat("BPGainMultiplier", 1.0f);
    const float scaled = multiplier * static_cast<float>(gain);
    // A level may set any multiplier: the reward saturates at an int's ends.
    const int reward = CheckedTruncToInt(std::floor(scaled + 0.5f));

    m_maxPointsHeld = m_pointsHeld;
    m_lockdownThreshold = m_pointsHeld - kLockdownMargin;
    m_world.SetStat(ST_MAX_POINTS_HELD, static_cast<float>(m_pointsHeld));
    if (reward != 0)
        hud.AddAnnouncement(std::string(autoCapture ? "Kill Record" : "Capture Record") + "\n+" +
                            std::to_string(reward) + " BP Reward");
    m_world.ChangeBuildPoints(reward);
    hud.ShowBuildPointGain();
    // An empty queue brings nothing, even with the smart choice on.
    if (!m_queue.empty() && ApplyNextMutation(false) != ZU_NONE)
        CAudioEngine::GetInstance().PlaySoundEvent("AlienMutation");
    return true;
}

float CMutationManager::GetSpawnRateScale() const
{
    return std::min((static_cast<float>(std::max(m_pointsHeld, 0)) + 1.0f) / kFullSpawnRatePoints, 1.0f);
}
