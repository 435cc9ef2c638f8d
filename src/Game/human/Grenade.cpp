/*
 * Carries an explosive from launch to a single burst. Launch turns the start and target into a
 * velocity and a remaining distance, and the setters supply the blast, sound, acceleration and
 * contact delay. Update runs the base entity's step, books the distance flown, and calls Explode
 * on arrival or on contact; a wall collision leads to the same call. The m_exploded flag lets only
 * the first of these take effect.
 */
#include "human/Grenade.h"

#include "audio/AudioEngine.h"
#include "engine/Colour.h"
#include "engine/MathUtil.h"
#include "render/LightMap.h"
#include "world/contracts/BlastRequest.h"
#include "world/core/EntityWorld.h"
#include "world/core/SpatialGrid.h"
#include "world/core/WorldServices.h"

#include <cmath>
#include <vector>

namespace
{
constexpr float kCollisionRadius = 0.01f;
constexpr int kDrawLayer = 24;
constexpr float kLightRadius = 3.0f;
constexpr float kFragShakeStrength = 2.0f;
constexpr int kFragShakeSteps = 30;

float HeadingDegrees(const vect2f& d)
{
    // atan2 gives negative angles for a downward heading, so (0, -1) comes out as -90 and is
    // raised to 270. A d.y of exactly 0 is raised too: (1, 0) yields 360, not 0.
    float degrees = std::atan2(d.y, d.x) * RAD2DEG;
    if (d.y <= 0.0f)
        degrees += 360.0f;
    return degrees;
}
} // namespace

CGrenade::CGrenade(IEntityWorld* world, const vect2f& position) : CEntity(world)
{
    m_pos = position;
    CircleProxy::SetRadius(kCollisionRadius);
    SetDrawLayer(kDrawLayer);
    // A wall in its way sets it off (OnWallCollision).
    SetFlag(true, EF_WALL_COLLIDE | EF_WALL_COLLIDE_ALT);
}

CGrenade::CGrenade(IEntityWorld* world, int throwerKey, TeamId team, const vect2f& start, const vect2f& target,
                   float speed, int damageTypes)
    : CGrenade(world, start)
{
    GrenadeLaunch launch;
    launch.throwerKey = throwerKey;
    launch.team = team;
    launch.start = start;
    launch.target = target;
    launch.speed = speed;
    launch.damageTypes = damageTypes;
    Launch(launch);
}

CGrenade::~CGrenade() = default;

void CGrenade::Launch(const GrenadeLaunch& launch)
{
    m_shooterKey = launch.throwerKey;
    m_target = launch.target;
    m_speed = launch.speed;
    m_damageType = launch.damageTypes;
    const vect2f path = launch.target - launch.start;
    m_distanceLeft = path.Length();
    SetTeam(launch.team);
    m_pos = launch.start;
    // A grenade dropped on its own point has no direction: it stays and bursts
    // in its first step.
    m_vel = m_distanceLeft > 0.0f ? path * (launch.speed / m_distanceLeft) : vect2f();
    m_angle = HeadingDegrees(m_vel);
    if (m_world)
        m_world->GetLightMap().AddLight(launch.start, kLightRadius, GetHandleKey(), 0,
                                        CColour(0.3f, 0.3f, 0.3f, 1.0f));
    SetAnimationByName("Grenade", true);
}

CGrenade* CGrenade::SetBlastRadius(float radius)
{
    m_blastRadius = radius;
    return this;
}

CGrenade* CGrenade::SetDamage(int damage)
{
    m_damage = damage;
    return this;
}

CGrenade* CGrenade::SetExplosionEffect(const std::string& name)
{
    m_explosionSound = name;
    return this;
}

CGrenade* CGrenade::SetAcceleration(float acceleration)
{
    m_acceleration = acceleration;
    return this;
}

CGrenade* CGrenade::SetProximityDelay(float distance)
{
    m_proximityDelay = distance;
    return this;
}

bool CGrenade::GetIsThreatTo(const vect2f& position) const
{
    // Measured from the target point, not from where the grenade is now, so the landing spot
    // counts as threatened from the moment of launch.
    return (position - m_target).LengthSq() < kDangerRadius * kDangerRadius;
}

void CGrenade::Update(int dt)
{
    if (m_exploded)
        return;
    CEntity::Update(dt);
    const float seconds = static_cast<float>(dt) / 1000.0f;
    if (m_acceleration != 0.0f)
    {
        const float oldSpeed = m_speed;
        m_speed += m_acceleration * seconds;
        // Scaling by the ratio keeps the heading while matching the velocity to the new speed: 20
        // with an acceleration of 10 over 100 ms becomes 21, a factor of 1.05. The test avoids a
        // division by zero.
        if (oldSpeed > 0.0f)
            m_vel *= m_speed / oldSpeed;
    }
    const float step = m_speed * seconds;
    m_distanceLeft -= step;
    m_proximityDelay -= step;
    if (m_distanceLeft <= kArrivalDistance)
    {
        // Arrival is detected up to 4 units short, or past the point after a long step, so the
        // position is snapped to centre the blast on the target.
        m_pos = m_target;
        Explode();
        return;
    }
    if (m_proximityDelay <= 0.0f && FindContact())
        Explode();
}

CEntity* CGrenade::FindContact()
{
    std::vector<CEntity*> around;
    m_world->GetSpatialGrid().QueryCircle(m_pos, GetRadius(), around);
    for (CEntity* entity : around)
    {
        if (entity == this || entity->GetIsFriendlyWith(this) || entity->GetIsDead() ||
            !entity->HasFlag(EF_GRENADE_CONTACT))
            continue;
        // The grid query only gathers candidates; this test decides contact, and it counts the
        // entity's own radius because the grenade's is just 0.01.
        if (IsDistLess(entity->GetPos(), m_pos, entity->GetRadius() + GetRadius()))
            return entity;
    }
    return nullptr;
}

void CGrenade::Explode()
{
    if (m_exploded)
        return;
    // Raised before the sound and the blast, so a further call, such as a wall hit after arrival,
    // returns at once.
    m_exploded = true;
    if (!m_explosionSound.empty())
        CAudioEngine::GetInstance().PlaySoundEventAt(m_explosionSound, m_pos);
    if (m_damageType == DT_GRENADE)
        m_world->ShakeCamera(kFragShakeStrength, kFragShakeSteps, m_pos);
    if (IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>())
        effects->Blast(BlastRequest::Explosion(m_shooterKey, GetTeam(), m_pos, m_blastRadius, m_damage,
                                               kBlastImpulse, m_damageType));
    Kill();
}
