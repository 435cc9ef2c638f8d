/*
 * Ends a mission, reports the outcome to the state below the world, and updates score and
 * notifications when a capture point changes hands. GameOver fixes the phase first and then sends
 * the result, which BuildResultMessage assembles from that phase, the level script and
 * ComputeProgressFraction. OnCapturePointChanged keeps the ER_HELD_POINT role up to date, and both
 * CheckAllPoints and the progress sum read it. Score updates and the final result leave through
 * the same SendMessageUp.
 */
#include "world/GameWorld.h"

#include "audio/AudioEngine.h"
#include "audio/MusicPlayer.h"
#include "engine/GameStateHost.h"
#include "engine/GameStateStack.h"
#include "engine/Log.h"
#include "engine/RandomGenerator.h"
#include "script/LevelScriptManager.h"
#include "ui/UIElement.h"
#include "ui/AnnouncementList.h"
#include "world/AttackDirector.h"
#include "world/EffectSpawner.h"
#include "world/Entity.h"
#include "online/MissionEventReporter.h"
#include "world/MissionRecord.h"
#include "world/MutationManager.h"
#include "world/RoleIndex.h"
#include "world/StatManager.h"
#include "world/WorldServices.h"
#include "world/WorldHudLink.h"

#include <algorithm>
#include <cmath>

namespace
{
// Each record of points held is worth this much, less a point per second played.
constexpr int kScorePerPointHeld = 5000;
} // namespace

// A second call returns at once, so the first outcome stands and is reported once.
void CGameWorld::GameOver(bool won)
{
    if (GetIsGameOver())
        return;
    PostNotification(NT_GAME_OVER, won ? "win" : "loss", nullptr, "");
    // The outcome must not wait behind lines queued before it; still running,
    // so AddAnnouncement takes it.
    if (IAnnouncementList* list = dynamic_cast<IAnnouncementList*>(m_hudLink->FindWidget("AnnouncementList")))
    {
        list->FlushQueue();
        m_hudLink->AddAnnouncement(won ? "Mission Won" : "Mission Lost");
    }
    CAudioEngine::GetInstance().PlaySoundEvent(won ? "MissionWon" : "MissionLost");
    CMusicPlayer::GetInstance().PlayPlayList("Victory", true);
    // Has to be set before SendResultMessage, because BuildResultMessage reads the phase to choose
    // between Victory and Loss.
    m_gamePhase = won ? GS_WON : GS_LOST;
    // A start report still waiting on its countdown goes out now, so that the start is reported
    // ahead of the end. Zeroing the countdown marks it as done.
    if (m_startReportCountdown != 0)
    {
        ReportMissionEvent(MET_START);
        m_startReportCountdown = 0;
    }
    ReportMissionEvent(won ? MET_WON : MET_LOST);
    SendResultMessage();
}

// Joins the flags that apply with commas and no trailing one: a debug run with both parameters set
// gives "Campaign,Debug,Custom", and a run with none gives an empty string.
std::string CGameWorld::GetReportFlags() const
{
    std::string flags;
    const auto add = [&flags](const char* flag)
    {
        if (!flags.empty())
            flags += ",";
        flags += flag;
    };
    if (GetParams().HasParam("MissionName"))
        add("Campaign");
    if (GetHost() && IsDebug())
        add("Debug");
    if (GetParams().HasParam("Custom"))
        add("Custom");
    return flags;
}

CParamMap CGameWorld::BuildResultMessage()
{
    int reward = 0;
    // A level script without this function counts as no reward. The reset covers a failed call
    // that has already written to the variable.
    if (!m_levelScript->CallLevelFunctionInt("GetLevelReward", reward))
        reward = 0;
    CParamMap message;
    message.SetParam("Source", "MainGame");
    message.SetParam("GameOutcome", m_gamePhase == GS_WON ? "Victory" : "Loss");
    message.SetParam("MissionName", GetStateParam("MissionName"));
    // A zero or negative reward is left out of the message, so the receiver has to treat the
    // parameter as optional.
    if (reward > 0)
        message.SetParam("AdditionalReward", std::to_string(reward));
    message.SetParam("ProgressFraction", std::to_string(ComputeProgressFraction()));
    return message;
}

void CGameWorld::SendResultMessage()
{
    SendMessageUp(BuildResultMessage());
}

void CGameWorld::SendMessageUp(const CParamMap& message)
{
    IGameStateHost* host = GetHost();
    if (!host)
    {
        CLog::GetInstance().Printf("SendMessageUp: the world has no state below it to send to");
        return;
    }
    // The state below the world itself, not below whatever is current: the
    // world also sends while it is being taken apart. Off the stack already
    // (popped, waiting to be deleted), the state that opened it is the top.
    CGameStateStack& stack = host->GetStateStack();
    // The whole stack going away (the game quits): nobody is left to tell.
    if (stack.IsDeletingAllStates())
        return;
    // Starts as the top of the stack, which is right when the world is no longer on it. If the
    // world is found at index 2, the loop sets this to 1.
    int below = stack.GetStateCount() - 1;
    for (int i = 0; i < stack.GetStateCount(); ++i)
    {
        if (stack.GetState(i) == this)
        {
            below = i - 1;
            break;
        }
    }
    if (CGameState* state = stack.GetState(below))
        state->OnMessage(message);
}

// Fraction of the level's points taken, for the result message. A value from the level script wins
// and is returned as it is, without clamping; otherwise it is worked out from the points and the
// kill statistics.
float CGameWorld::ComputeProgressFraction()
{
    float scripted = 0.0f;
    if (m_levelScript->CallLevelFunctionFloat("GetLevelProgress", scripted))
        return scripted;

    // Counts live points that are not held. Together with the points held now they make up the
    // total.
    int alien = 0;
    for (const CEntity* point : m_roles->GetEntities(ER_CAPTURE_POINT))
        if (!point->GetIsDead() && !m_roles->Has(ER_HELD_POINT, point))
            ++alien;
    const IMutationManager* mutations = m_services->Find<IMutationManager>();
    const int heldNow =
        mutations ? mutations->GetPointsHeld() : static_cast<int>(m_roles->GetKeys(ER_HELD_POINT).size());
    // Progress goes by the most points held at once, so losing a point late does not lower it.
    // Without a mutation manager there is no such record and the present count stands in.
    const int best = mutations ? mutations->GetMaxPointsHeld() : heldNow;
    const int total = heldNow + alien;
    // A level without a live point has nothing to take: no progress rather
    // than 0 / 0.
    if (total <= 0)
        return 0.0f;

    double bonus = 0.0;
    if (best < total)
    {
        // Kills beyond what the points taken explain count a little towards
        // the next point.
        const double factor = static_cast<double>(1.2f);
        // Each threshold is the number of kills the record already accounts for. With 2 points
        // these are 2.4 hives, 24 towers and 2400 mobiles; 3 hives then give (3 - 2.4) * 0.5 =
        // 0.3.
        const double a1 = best * factor;
        const double a2 = best * 10.0 * factor;
        const double a3 = best * 1000.0 * factor;
        const double t1 = std::min((GetStat(ST_KILLED_HIVES) - a1) * 0.5, 1.0);
        if (t1 > 0.0)
            bonus = t1;
        // The largest of the three terms counts, not their sum. They are capped at 1, 0.5 and 0.3,
        // so the bonus cannot exceed one further point, and because it starts at 0 a shortfall of
        // kills takes nothing away.
        const double t2 = std::min((GetStat(ST_KILLED_TOWERS) - a2) * 0.5 * static_cast<double>(0.1f), 0.5);
        bonus = std::max(bonus, t2);
        const double t3 = std::min((GetStat(ST_KILLED_MOBILES) - a3) * static_cast<double>(0.001f),
                                   static_cast<double>(0.3f));
        bonus = std::max(bonus, t3);
        // The random factor makes the bonus, and so the result, differ between calls with the same
        // state. For 2 of 5 points and a bonus of 0.3 the fraction lies between about 0.454 and
        // 0.46.
        bonus *= CRandomGenerator::GetInstance().GetRange(0.9f, 1.0f);
    }
    return static_cast<float>((best + bonus) / total);
}

void CGameWorld::OnCapturePointChanged(CEntity* point, bool heldByMarines)
{
    // Taken before the role changes, so both branches can tell a real change from a repeated
    // report.
    const bool held = m_roles->Has(ER_HELD_POINT, point);
    if (heldByMarines)
    {
        if (IAttackDirector* director = m_services->Find<IAttackDirector>())
            director->StartCaptureAlert();
        // A point reported twice must not count twice in the end-of-level sums.
        if (!held)
            m_roles->Register(ER_HELD_POINT, point);
        if (IEffectSpawner* effects = m_services->Find<IEffectSpawner>())
        {
            effects->SpawnCaptureWave(point->GetPos(), 80.0f, 500);
            effects->SpawnCaptureWave(point->GetPos(), 100.0f, 600);
        }
    }
    else if (held)
        m_roles->Unregister(ER_HELD_POINT, point);

    // Must follow the role change above, since CheckAllPoints counts held points through that
    // role.
    CheckAllPoints(point);
    IMutationManager* mutations = m_services->Find<IMutationManager>();
    if (!mutations)
        return;
    if (mutations->IsMutationActive(ZU_WALK_SPEED))
        CAudioEngine::GetInstance().PlaySoundEvent("AlienChargeActivated");
    if (!mutations->OnPointCountChanged(heldByMarines))
        return;

    // Simulation time is in milliseconds and a started second counts in full. With a record of 3
    // points after 754200 ms the score is 15000 - 755 = 14245; the lower bound of 0 keeps a long
    // game from going negative.
    const int seconds = static_cast<int>(std::ceil(m_simTime / 1000.0));
    const int score = std::max(0, mutations->GetMaxPointsHeld() * kScorePerPointHeld - seconds);
    SetStat(ST_SCORE, static_cast<float>(score));
    const vect2f position = point->GetPos();
    PostNotification(NT_CAPTURE_RECORD, point->GetId(), &position, "");
    if (GetParams().HasParam("Leaderboard") && GetStateParam("CustomScoring") != "true")
    {
        CParamMap message;
        message.SetParam("Source", "ScoreUpdate");
        message.SetParam("Leaderboard", GetStateParam("Leaderboard"));
        message.SetParam("Score", std::to_string(score));
        SendMessageUp(message);
    }
}

// The entity is the point that has just changed and lends its id and position to the notification;
// the counts cover the whole level. Dead points are left out, and a mix of held and alien points
// posts nothing.
void CGameWorld::CheckAllPoints(CEntity* entity)
{
    if (m_roles->IsEmpty(ER_CAPTURE_POINT))
        return;
    int marine = 0;
    int alien = 0;
    for (const CEntity* point : m_roles->GetEntities(ER_CAPTURE_POINT))
    {
        if (point->GetIsDead())
            continue;
        if (m_roles->Has(ER_HELD_POINT, point))
            ++marine;
        else
            ++alien;
    }
    const vect2f position = entity->GetPos();
    if (alien == 0)
        PostNotification(NT_ALL_POINTS_CAPTURED, entity->GetId(), &position, "");
    else if (marine == 0)
        PostNotification(NT_ALL_POINTS_LOST, entity->GetId(), &position, "");
}
