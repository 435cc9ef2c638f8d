/*
 * Runs a countdown on a capture point, shows it as a pulsing disc, and gives the point to the
 * aliens when it ends. Update moves the clock and, at either bound, calls TakeOver and then Kill,
 * so the marker acts once. Draw turns the same clock into the disc's transparency through
 * GetDiscAlpha.
 */
#include "mission/DelayedSpawnTakeover.h"

#include "engine/MathUtil.h"
#include "mission/CapturePoint.h"
#include "render/GLDraw.h"
#include "world/contracts/FlashRequest.h"
#include "world/core/EntityHandleTable.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

#include "render/GL.h"

#include <cmath>

CDelayedSpawnTakeover::CDelayedSpawnTakeover(IEntityWorld* world, CCapturePoint* point)
    : CEntity(world), m_pointKey(point->GetHandleKey())
{
    m_pos = point->GetPos();
    m_radius = kDiscRadius;
    m_cullRadius = 6.6f;
    SetTeam(TEAM_RED);
}

CDelayedSpawnTakeover::~CDelayedSpawnTakeover() = default;

void CDelayedSpawnTakeover::Update(int dt)
{
    m_remaining -= dt;
    // The sign of dt decides which bound counts. A new marker already stands at the upper one, so
    // its first negative step ends it at once, while a dt of 0 does nothing.
    if (dt > 0 && m_remaining <= 0)
        m_remaining = 0;
    else if (dt < 0 && m_remaining >= m_delay)
        m_remaining = m_delay;
    else
        return;
    TakeOver();
    Kill();
}

void CDelayedSpawnTakeover::TakeOver()
{
    auto* point = dynamic_cast<CCapturePoint*>(m_world->GetEntityHandleTable().Find(m_pointKey));
    if (!point)
        return;
    point->SetAttackState(true, true);
    point->TakeOverByAliens();
    point->UpgradeHiveTo(m_world->GetMaxHiveLevel());
    point->SetSpawnParams(kWaveAmount, 0.5f, kWaveRate, kWaveRampMs, false);
    point->SetDestination(point->GetPos());
    if (IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>())
        effects->Flash(FlashRequest::PhysicalExplosion(point->GetPos(), kExplosionScale));
}

float CDelayedSpawnTakeover::GetDiscAlpha(int remainingMs)
{
    if (remainingMs >= kDelayMs)
        return 0.5f;
    // Progress runs from 0 to 1 over ten full cosine turns, one per 1000 ms. With 9500 ms left,
    // progress is 0.05 and pulse 0, so alpha is the low of 0.475; with 500 ms left the low is
    // 0.025.
    const float progress = static_cast<float>(kDelayMs - remainingMs) / static_cast<float>(kDelayMs);
    const float angle = TWO_PI * progress * 10.0f;
    const float pulse = (std::cos(angle) + 1.0f) * 0.5f;
    const float low = (1.0f - progress) * 0.5f;
    return low * (1.0f - pulse) + 0.5f * pulse;
}

void CDelayedSpawnTakeover::Draw()
{
    glPushMatrix();
    glTranslatef(m_pos.x, m_pos.y, 0.0f);
    // Under the level's premultiplied blending the alpha sets how much of
    // the floor shows through the green.
    glColor4f(0.2f, 0.8f, 0.2f, GetDiscAlpha(m_remaining));
    glBindTexture(GL_TEXTURE_2D, 0);
    DrawCircle(m_radius, true);
    glPopMatrix();
}
