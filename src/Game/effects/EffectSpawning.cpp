#include "effects/EffectSpawning.h"

#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/SpatialGrid.h"

#include <cmath>
#include <vector>

namespace
{
// Closer than this the push does not grow any further.
constexpr float kImpulseNearDistance = 0.7f;
// Below this distance an entity sits on the centre and has no direction of
// its own: it is pushed in a random one.
constexpr float kOnCentreDistance = 1.1920929e-07f;

// The grid's candidates of the circle that may be hit: shootable, alive, not
// of the spared side, and reaching into the circle with their own radius. An
// entity killed earlier in the step is still in the grid until the world's
// next refill; it is skipped here, without a word.
bool IsInBlast(const CEntity& entity, Entity_TeamId sparedTeam, const vect2f& centre, float radius)
{
    if (!entity.HasFlag(EF_SHOOTABLE) || entity.GetIsDead() || entity.GetIsFriendly(sparedTeam))
        return false;
    const float reach = radius + entity.GetRadius();
    return (entity.GetPos() - centre).LengthSq() <= reach * reach;
}

vect2f PushDirection(const vect2f& offset, float distance)
{
    if (distance < kOnCentreDistance)
        return MakePolar(1.0f, CRandomGenerator::GetInstance().GetRange(0.0f, TWO_PI));
    return offset / distance;
}

void Push(CEntity& entity, const vect2f& direction, float distance, float radius, float impulse)
{
    if (impulse <= 0.0f)
        return;
    const float q = Clamp(distance, kImpulseNearDistance, radius) / radius;
    const float strength = impulse * (1.0f - q) + impulse / 3.0f * q;
    entity.ApplyImpulse(direction * strength);
}

// The candidates of one call: a call may hurt an entity that spawns more
// (a death burst), so the list is the call's own.
std::vector<CEntity*> Candidates(IEntityWorld& world, const vect2f& centre, float radius)
{
    std::vector<CEntity*> candidates;
    world.GetSpatialGrid().QueryCircle(centre, radius, candidates);
    return candidates;
}

bool IsUsableRadius(float radius)
{
    return radius > 0.0f && std::isfinite(radius);
}
} // namespace

void ApplyRadialDamage(IEntityWorld& world, int attackerKey, Entity_TeamId sparedTeam, const vect2f& centre,
                       float radius, int damage, float impulse, int damageType, bool spareBuildings,
                       int maxTargets)
{
    // Only the push divides by the radius; a radius that is not a number
    // (or infinite) has no circle to look in.
    if (!std::isfinite(radius) || (impulse > 0.0f && radius <= 0.0f))
        return;
    // No limit given: as many as the world's list holds (entities that
    // joined in this step wait outside it).
    if (maxTargets <= 0)
        maxTargets = static_cast<int>(world.GetEntities().size());
    for (CEntity* entity : Candidates(world, centre, radius))
    {
        if (maxTargets <= 0)
            break;
        if (!IsInBlast(*entity, sparedTeam, centre, radius) || (spareBuildings && entity->GetBuilding()))
            continue;
        const vect2f offset = entity->GetPos() - centre;
        const float distance = FastSqrt(offset.LengthSq());
        Push(*entity, PushDirection(offset, distance), distance, radius, impulse);
        if (entity->Damage(damage, damageType, attackerKey, centre - entity->GetPos()))
        {
            if (damage != 0)
                entity->OnAreaDamaged();
            --maxTargets;
        }
    }
}

int RadialImpulseDamage(int damage, float edge, float radius)
{
    // Left to right, the half-damage term's product before its division: the
    // grouping decides the last point of a few hits.
    return static_cast<int>(damage * (1.0f - edge / radius) + (damage / 2) * edge / radius);
}

void ApplyRadialImpulse(IEntityWorld& world, int attackerKey, Entity_TeamId sparedTeam, const vect2f& centre,
                        float radius, int damage, float impulse, int damageType)
{
    if (!IsUsableRadius(radius))
        return;
    for (CEntity* entity : Candidates(world, centre, radius))
    {
        if (!IsInBlast(*entity, sparedTeam, centre, radius))
            continue;
        const vect2f offset = entity->GetPos() - centre;
        const float distance = 1.0f / FastInvSqrt(offset.LengthSq());
        const vect2f direction = PushDirection(offset, distance);
        const float edge = Clamp(distance - entity->GetRadius(), 0.0f, radius);
        const int amount = RadialImpulseDamage(damage, edge, radius);
        Push(*entity, direction, distance, radius, impulse);
        if (entity->Damage(amount, damageType, attackerKey, centre - entity->GetPos()) && amount != 0)
            entity->OnAreaDamaged();
    }
}
