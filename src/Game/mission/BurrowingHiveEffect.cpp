/*
 * Counts down to a hive breaking through the floor, warns of it and shakes the ground around the
 * chosen spot with growing frequency. Update checks its conditions in a fixed order: mutation,
 * game over and hive level, lockdown, the last hive still standing, then the countdown itself.
 * Warn picks m_spawnPos once per attack, Tremor scatters pools round it, and Surface tests it
 * again before building there. m_lastPoint links one attack to the next, since the countdown is
 * held while that point exists.
 */
#include "mission/BurrowingHiveEffect.h"

#include "alien/BurrowWavePool.h"
#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "mission/CapturePoint.h"
#include "world/contracts/AttackDirector.h"
#include "world/contracts/FlashRequest.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/MissionEnd.h"
#include "world/contracts/MutationManager.h"
#include "world/core/NotificationCenter.h"
#include "world/core/WorldServices.h"

#include <algorithm>

namespace
{
constexpr int kMinimumHiveLevel = 2;
constexpr float kSurfaceBlastScale = 6.0f;
} // namespace

CBurrowingHiveEffect::CBurrowingHiveEffect(IEntityWorld* world) : CEntity(world)
{
    if (world)
    {
        Subscribe(world->GetNotificationCenter(), NT_POINT_CAPTURED);
        Subscribe(world->GetNotificationCenter(), NT_ALIEN_BESERK_SIGNAL);
    }
}

CBurrowingHiveEffect::~CBurrowingHiveEffect() = default;

void CBurrowingHiveEffect::OnNotification(NotificationType type, const std::string& /*text*/,
                                          const vect2f* /*position*/, const std::string& /*text2*/)
{
    // Shortens a long wait and leaves a shorter one alone. This also applies while the mutation is
    // out of force and Update is not counting.
    if ((type == NT_POINT_CAPTURED || type == NT_ALIEN_BESERK_SIGNAL) && m_countdown.GetValue() > kCutMs)
        m_countdown.SetValue(kCutMs);
}

bool CBurrowingHiveEffect::IsOpenSite(const vect2f& spot) const
{
    const CVectorMap& map = m_world->GetVectorMap();
    // Two tests, so that a spot whose centre lies within a wall is refused as well as one too
    // close to a wall's edge.
    return !map.CircleHitsWall(spot, kSiteClearance) && !map.IsInsideWall(spot);
}

void CBurrowingHiveEffect::Update(int dt)
{
    const IMutationManager* mutations = m_world->GetServices().Find<IMutationManager>();
    if (!mutations || !mutations->IsMutationActive(ZU_TAKEOVER_SPECIAL))
        return;
    if (m_world->GetIsGameOver() || m_world->GetMaxHiveLevel() < kMinimumHiveLevel)
    {
        Kill();
        return;
    }

    const IMissionEnd* mission = m_world->GetServices().Find<IMissionEnd>();
    const bool lockdown = !m_world->GetLevelRules().GetBool("DisableLockdown", false) && mission &&
                          mission->GetIsLockdownActive();
    if (lockdown)
    {
        // Lockdown freezes a countdown that is still outside the warning window. One already
        // inside goes back to kCutMs, and clearing m_warned makes the notice and the site search
        // run again.
        if (m_countdown.GetValue() < kWarningMs)
        {
            m_countdown.SetValue(kCutMs);
            m_warned = false;
        }
        return;
    }

    // The test is strict: at exactly kHoldMs one step still counts down, and the next puts the
    // value back. The countdown hovers there until the last point is gone.
    if (m_countdown.GetValue() < kHoldMs && m_lastPoint.GetIsValid())
    {
        m_countdown.SetValue(kHoldMs);
        return;
    }

    if (m_countdown.Add(-dt))
    {
        Surface();
        // Reset whether or not Surface built anything, so an attack with a bad site is spent and a
        // full period follows.
        m_countdown.SetValue(m_countdown.GetMaximum());
        m_warned = false;
    }

    if (m_countdown.GetValue() >= kWarningMs)
        return;
    if (!m_warned)
        Warn();
    if (m_tremorTimer.Add(-dt))
        Tremor();
}

void CBurrowingHiveEffect::Warn()
{
    if (IMutationManager* mutations = m_world->GetServices().Find<IMutationManager>())
        mutations->AddNotice("Underground Hive Attack Imminent", true);
    CAudioEngine::GetInstance().PlaySoundEvent("SpecialAttackWarning");
    // An expired timer makes the first tremor come in the same Update, right after this call.
    m_tremorTimer.SetValue(0);
    m_warned = true;

    // The search plans paths: it runs once per attack, never per step. What
    // it answers is checked where it counts, as the hive surfaces.
    if (IAttackDirector* director = m_world->GetServices().Find<IAttackDirector>())
        director->FindBurrowingHiveSite(m_spawnPos);
}

void CBurrowingHiveEffect::Tremor()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float left = static_cast<float>(m_countdown.GetValue());
    // The radius shrinks in step with the time left: halfway through the window it is half of
    // kTremorSpread, so the tremors close in on the site.
    const float spread = left / static_cast<float>(kWarningMs) * kTremorSpread;
    // The root of an even draw over the squared radius spreads the pools evenly over the disc.
    // With a spread of 100, a draw of 2500 gives 50, so a quarter of them fall within half the
    // radius.
    const float distance = FastSqrt(random.GetRange(0.0f, spread * spread));
    const float angle = random.GetRange(0.0f, TWO_PI);
    m_world->AddEntity(new CBurrowWavePool(m_world, m_spawnPos + MakePolar(distance, angle)), false);
    CAudioEngine::GetInstance().PlaySoundEventAt("BurrowingHiveTremor", m_pos);
    // A tenth of the time left, so 8000 ms gives a gap of 800 unless kFastestTremorMs is larger.
    // That floor keeps the gaps from shrinking towards nothing near the end.
    const int period = std::max(m_countdown.GetValue() / 10, kFastestTremorMs);
    m_tremorTimer = CClampedCounter(period, period);
}

void CBurrowingHiveEffect::Surface()
{
    if (!IsOpenSite(m_spawnPos))
    {
        CLog::GetInstance().Printf("Burrowing hive: (%g, %g) is no open floor; this attack surfaces nowhere",
                                   m_spawnPos.x, m_spawnPos.y);
        return;
    }
    // The point gets its attack state, hive level and owner before AddEntity, so it enters the
    // world fully set up.
    auto* point = new CCapturePoint(m_world, m_spawnPos);
    point->SetAttackState(true, true);
    point->UpgradeHiveTo(m_world->GetMaxHiveLevel());
    point->ReleaseToAliens();
    if (IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>())
        effects->Flash(FlashRequest::PhysicalExplosion(m_spawnPos, kSurfaceBlastScale));
    CAudioEngine::GetInstance().PlaySoundEventAt("BurrowingHiveSpawned", m_spawnPos);
    m_world->AddEntity(point, true);
    m_lastPoint.Set(point);
}
