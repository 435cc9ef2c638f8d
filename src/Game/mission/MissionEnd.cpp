/*
 * Ends the mission, works out its result and reacts when capture points change hands. GameOver
 * announces the outcome, records it and sends the message that BuildResultMessage puts together,
 * progress included. OnCapturePointChanged first updates the ER_HELD_POINT role, which
 * CheckAllPoints and the progress sum read, and then asks the mutation manager whether the change
 * calls for a new score. The lockdown is a stored value that the pushback test consults. Services
 * are looked up at each use, and a level without one skips the steps that need it.
 */
#include "mission/MissionEnd.h"

#include "audio/AudioEngine.h"
#include "audio/MusicPlayer.h"
#include "engine/ConstantManager.h"
#include "engine/RandomGenerator.h"
#include "script/LevelScriptManager.h"
#include "ui/AnnouncementList.h"
#include "ui/UIElement.h"
#include "world/contracts/AttackDirector.h"
#include "world/contracts/FlashRequest.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/level/MissionHost.h"
#include "world/contracts/MutationManager.h"
#include "world/core/RoleIndex.h"
#include "world/contracts/StatManager.h"
#include "world/hud/WorldHudLink.h"
#include "world/core/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// Each record of points held is worth this much, less a point per second played.
constexpr int kScorePerPointHeld = 5000;
} // namespace

CMissionEnd::CMissionEnd(IMissionHost& host) : m_host(host), m_world(host.GetEntityWorld()) {}

std::string CMissionEnd::GetLaunchParam(const std::string& key) const
{
    return m_host.GetLaunchParams().GetParam(key);
}

bool CMissionEnd::GetLevelRule(const char* name) const
{
    return m_world.GetLevelRules().GetBool(name, false);
}

void CMissionEnd::GameOver(bool won)
{
    // A second call does nothing, so the first outcome stands and a single result is sent from
    // here.
    if (m_world.GetIsGameOver())
        return;
    m_world.PostNotification(NT_GAME_OVER, won ? "win" : "loss", nullptr, "");
    // The outcome must not wait behind lines queued before it; still running,
    // so AddAnnouncement takes it.
    CWorldHudLink& hud = m_host.GetHudLink();
    // Without an announcement list the line is skipped, but the rest of the ending still runs.
    if (IAnnouncementList* list = dynamic_cast<IAnnouncementList*>(hud.FindWidget("AnnouncementList")))
    {
        list->FlushQueue();
        hud.AddAnnouncement(won ? "Mission Won" : "Mission Lost");
    }
    CAudioEngine::GetInstance().PlaySoundEvent(won ? "MissionWon" : "MissionLost");
    CMusicPlayer::GetInstance().PlayPlayList("Victory", true);
    // Has to come before the result message, which reads the game phase to tell a win from a loss.
    m_host.RecordOutcome(won);
    SendResultMessage();
}

CParamMap CMissionEnd::BuildResultMessage()
{
    int reward = 0;
    // When the script call fails, the reward is set back to 0, whatever the call left in it.
    if (!m_host.GetLevelScriptManager().CallLevelFunctionInt("GetLevelReward", reward))
        reward = 0;
    CParamMap message;
    message.SetParam("Source", "MainGame");
    // Every phase other than GS_WON is reported as "Loss", including that of a mission still
    // running.
    message.SetParam("GameOutcome", m_host.GetGamePhase() == GS_WON ? "Victory" : "Loss");
    message.SetParam("MissionName", GetLaunchParam("MissionName"));
    // The parameter is left out altogether for a reward of zero or less.
    if (reward > 0)
        message.SetParam("AdditionalReward", std::to_string(reward));
    message.SetParam("ProgressFraction", std::to_string(ComputeProgressFraction()));
    return message;
}

void CMissionEnd::SendResultMessage()
{
    m_host.SendMessageUp(BuildResultMessage());
}

float CMissionEnd::ComputeProgressFraction()
{
    float scripted = 0.0f;
    // A level script's own figure replaces the whole calculation and is returned as it is, without
    // clamping.
    if (m_host.GetLevelScriptManager().CallLevelFunctionFloat("GetLevelProgress", scripted))
        return scripted;

    const CRoleIndex& roles = m_world.GetRoles();
    int alien = 0;
    // Counts the live points that the marines do not hold; dead ones drop out of the total.
    for (const CEntity* point : roles.GetEntities(ER_CAPTURE_POINT))
        if (!point->GetIsDead() && !roles.Has(ER_HELD_POINT, point))
            ++alien;
    const IMutationManager* mutations = m_world.GetServices().Find<IMutationManager>();
    const int heldNow =
        mutations ? mutations->GetPointsHeld() : static_cast<int>(roles.GetKeys(ER_HELD_POINT).size());
    // Progress goes by the most points ever held, so losing one again does not lower the count.
    // Without the mutation manager the present number stands in for it.
    const int best = mutations ? mutations->GetMaxPointsHeld() : heldNow;
    const int total = heldNow + alien;
    // A level without a live point has nothing to take: no progress rather
    // than 0 / 0.
    if (total <= 0)
        return 0.0f;

    // A share of one further point, between 0 and 1. It is given only while best is below total,
    // so best plus bonus cannot pass total.
    double bonus = 0.0;
    if (best < total)
    {
        // Kills beyond what the points taken explain count a little towards
        // the next point.
        const double factor = static_cast<double>(1.2f);
        // The kills already explained by the points taken: with best at 3 these are 3.6 hives, 36
        // towers and 3600 mobiles.
        const double a1 = best * factor;
        const double a2 = best * 10.0 * factor;
        const double a3 = best * 1000.0 * factor;
        // Each kind of kill has its own cap, 1, 0.5 and 0.3, and the largest term counts, not the
        // sum. With best at 3, five hives give (5 - 3.6) * 0.5 = 0.7, which beats 40 towers at
        // 0.2. Terms below zero lose to the starting 0.
        const double t1 = std::min((m_world.GetStat(ST_KILLED_HIVES) - a1) * 0.5, 1.0);
        if (t1 > 0.0)
            bonus = t1;
        const double t2 =
            std::min((m_world.GetStat(ST_KILLED_TOWERS) - a2) * 0.5 * static_cast<double>(0.1f), 0.5);
        bonus = std::max(bonus, t2);
        const double t3 = std::min((m_world.GetStat(ST_KILLED_MOBILES) - a3) * static_cast<double>(0.001f),
                                   static_cast<double>(0.3f));
        bonus = std::max(bonus, t3);
        // Draws even when the bonus is 0, so each call that gets here advances the shared
        // generator, and two calls can give slightly different results.
        bonus *= CRandomGenerator::GetInstance().GetRange(0.9f, 1.0f);
    }
    // With best 3, total 6 and a bonus of 0.7 before the draw, the result lies between 3.63 / 6
    // and 3.7 / 6, about 0.605 to 0.617.
    return static_cast<float>((best + bonus) / total);
}

void CMissionEnd::OnCapturePointChanged(CEntity* point, bool heldByMarines)
{
    CRoleIndex& roles = m_world.GetRoles();
    const CWorldServices& services = m_world.GetServices();
    // Read before the role changes below, so it tells who held the point until now.
    const bool held = roles.Has(ER_HELD_POINT, point);
    if (heldByMarines)
    {
        // The alert and the two waves come with every report of a capture, a repeated one too;
        // only the registration is guarded.
        if (IAttackDirector* director = services.Find<IAttackDirector>())
            director->StartCaptureAlert();
        // A point reported twice must not count twice in the end-of-level sums.
        if (!held)
            roles.Register(ER_HELD_POINT, point);
        if (IEffectSpawner* effects = services.Find<IEffectSpawner>())
        {
            effects->Flash(FlashRequest::CaptureWave(point->GetPos(), 80.0f, 500));
            effects->Flash(FlashRequest::CaptureWave(point->GetPos(), 100.0f, 600));
        }
    }
    else if (held)
        roles.Unregister(ER_HELD_POINT, point);

    // Needs the role as updated above, or it would count this point for its former side.
    CheckAllPoints(point);
    IMutationManager* mutations = services.Find<IMutationManager>();
    if (!mutations)
        return;
    // Heard on a loss as well as on a gain, as long as the mutation is active.
    if (mutations->IsMutationActive(ZU_WALK_SPEED))
        CAudioEngine::GetInstance().PlaySoundEvent("AlienChargeActivated");
    // Only a change that the manager answers with true goes on to the score, the notification and
    // the leaderboard.
    if (!mutations->OnPointCountChanged(heldByMarines))
        return;

    // A started second counts in full: 125400 ms gives 126, and with a record of three points the
    // score is 15000 - 126 = 14874. A long game stops at 0 instead of going negative.
    const int seconds = static_cast<int>(std::ceil(m_world.GetSimTime() / 1000.0));
    const int score = std::max(0, mutations->GetMaxPointsHeld() * kScorePerPointHeld - seconds);
    m_host.SetStat(ST_SCORE, static_cast<float>(score));
    const vect2f position = point->GetPos();
    // Mission factors subscribe to this and compare the id with that of their bound entity, so the
    // text has to be the point's id.
    m_world.PostNotification(NT_CAPTURE_RECORD, point->GetId(), &position, "");
    if (m_host.GetLaunchParams().HasParam("Leaderboard") && GetLaunchParam("CustomScoring") != "true")
    {
        CParamMap message;
        message.SetParam("Source", "ScoreUpdate");
        message.SetParam("Leaderboard", GetLaunchParam("Leaderboard"));
        message.SetParam("Score", std::to_string(score));
        m_host.SendMessageUp(message);
    }
}

void CMissionEnd::CheckAllPoints(CEntity* entity)
{
    const CRoleIndex& roles = m_world.GetRoles();
    // Without this, a level that has no capture points would find no alien ones and report them
    // all as captured.
    if (roles.IsEmpty(ER_CAPTURE_POINT))
        return;
    int marine = 0;
    int alien = 0;
    for (const CEntity* point : roles.GetEntities(ER_CAPTURE_POINT))
    {
        if (point->GetIsDead())
            continue;
        if (roles.Has(ER_HELD_POINT, point))
            ++marine;
        else
            ++alien;
    }
    // The entity supplies only the id and position for the notification and must not be null; the
    // counts cover all points.
    const vect2f position = entity->GetPos();
    if (alien == 0)
        m_world.PostNotification(NT_ALL_POINTS_CAPTURED, entity->GetId(), &position, "");
    else if (marine == 0)
        m_world.PostNotification(NT_ALL_POINTS_LOST, entity->GetId(), &position, "");
}

// --- pushback and lockdown -----------------------------------------------------------------

bool CMissionEnd::GetIsPushbackAllowed() const
{
    if (GetLevelRule("NoPushback") || GetIsLockdownActive())
        return false;
    const IMutationManager* mutations = m_world.GetServices().Find<IMutationManager>();
    // The buff blocks pushback only while the manager reports being below the record; without a
    // manager it has no effect.
    if (GetLaunchParam("CampaignBuff:BUFF_LOCKDOWN") == "Yes" && mutations && mutations->GetIsBelowRecord())
        return false;
    return !m_world.GetIsGameOver();
}

bool CMissionEnd::GetIsLockdownActive() const
{
    // The level rule hides a stored lockdown without clearing it.
    return m_lockdown != 0 && !GetLevelRule("DisableLockdown");
}

void CMissionEnd::ActivateLockdown()
{
    if (GetIsLockdownActive())
        return;
    CAudioEngine::GetInstance().PlaySoundEvent("LockdownActivated");
    // Within this class the value serves as a nonzero flag; nothing here counts it down.
    m_lockdown = kLockdownDurationMs;
}

void CMissionEnd::DeactivateLockdown()
{
    if (!GetIsLockdownActive())
        return;
    CAudioEngine::GetInstance().PlaySoundEvent("LockdownDeactivated");
    m_lockdown = 0;
}
