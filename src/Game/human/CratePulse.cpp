/*
 * Counts a period down in milliseconds and, when it runs out, asks the world's effect spawner for
 * two capture waves of different size and duration at the owner's position.
 */
#include "human/CratePulse.h"

#include "world/contracts/FlashRequest.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

namespace
{
// Screen pixels and durations of the two rings.
constexpr float kOuterRing = 150.0f;
constexpr int kOuterRingMs = 400;
constexpr float kInnerRing = 130.0f;
constexpr int kInnerRingMs = 500;
} // namespace

CCratePulse::CCratePulse(CEntity* owner, int periodMs)
    : m_owner(owner), m_period(periodMs), m_countdown(periodMs)
{
}

void CCratePulse::Update(int dt)
{
    m_countdown -= dt;
    if (m_countdown > 0 || dt <= 0)
        return;
    // Restarting from the full period drops any overshoot, so one long step gives a single pair of
    // rings, not several.
    m_countdown = m_period;
    IEntityWorld* world = m_owner->GetWorld();
    IEffectSpawner* effects = world->GetServices().Find<IEffectSpawner>();
    if (!effects)
        return;
    const float scale = world->GetInvCameraScale();
    effects->Flash(FlashRequest::CaptureWave(m_owner->GetPos(), kOuterRing * scale, kOuterRingMs));
    effects->Flash(FlashRequest::CaptureWave(m_owner->GetPos(), kInnerRing * scale, kInnerRingMs));
}
