#pragma once

#include "engine/Vect2f.h"
#include "world/contracts/EffectSpawner.h"

enum BlastKind
{
    BK_EXPLOSION,
    BK_FIRE_EXPLOSION,
    BK_RADIAL_DAMAGE,
    BK_RADIAL_IMPULSE,
};

// Area damage and pushes, asked for with IEffectSpawner::Blast. Teams are
// the plain ints of Entity_TeamId (anything else spares nobody).
struct BlastRequest
{
    BlastKind kind = BK_EXPLOSION;
    int attackerKey = 0;
    int sparedTeam = 0;
    vect2f centre;
    float radius = 0.0f;
    int damage = 0;
    float impulse = 0.0f;
    // Type bits of an explosion (they choose its flash, scorch and puff), or
    // the one damage type of a radial hit.
    int damageType = 0;
    float burnFactor = 0.0f;
    bool spareBuildings = false;
    // 0: no limit.
    int maxTargets = 0;

    // The shared explosion: damages and pushes what stands within the radius
    // (sparing the team), then the flash, scorch and puff its type bits
    // choose. It is the only way weapons deal area damage.
    static BlastRequest Explosion(int attackerKey, int sparedTeam, const vect2f& centre, float radius,
                                  int damage, float impulse, int damageTypes)
    {
        BlastRequest r = Around(BK_EXPLOSION, attackerKey, sparedTeam, centre, radius, damage, impulse);
        r.damageType = damageTypes;
        return r;
    }
    // A burst of fire: a scorch, a flash, and every shootable entity in the
    // radius but the spared team's that fire can hurt set burning and pushed.
    static BlastRequest FireExplosion(int attackerKey, int sparedTeam, const vect2f& centre, float radius,
                                      float burnFactor, float impulse)
    {
        BlastRequest r = Around(BK_FIRE_EXPLOSION, attackerKey, sparedTeam, centre, radius, 0, impulse);
        r.burnFactor = burnFactor;
        return r;
    }
    // Close-combat blows: every shootable, live entity outside the spared
    // team whose circle reaches into the radius takes the full damage and the
    // push (falling to a third at the edge); buildings are left alone when
    // asked, and the walk stops after maxTargets accepted hits (0: no limit).
    static BlastRequest RadialDamage(int attackerKey, int sparedTeam, const vect2f& centre, float radius,
                                     int damage, float impulse, int damageType, bool spareBuildings,
                                     int maxTargets)
    {
        BlastRequest r = Around(BK_RADIAL_DAMAGE, attackerKey, sparedTeam, centre, radius, damage, impulse);
        r.damageType = damageType;
        r.spareBuildings = spareBuildings;
        r.maxTargets = maxTargets;
        return r;
    }
    // The same selection with an explosion's fall-off: full damage at the
    // centre, half at the edge (damage 0 only pushes).
    static BlastRequest RadialImpulse(int attackerKey, int sparedTeam, const vect2f& centre, float radius,
                                      int damage, float impulse, int damageType)
    {
        BlastRequest r = Around(BK_RADIAL_IMPULSE, attackerKey, sparedTeam, centre, radius, damage, impulse);
        r.damageType = damageType;
        return r;
    }

private:
    static BlastRequest Around(BlastKind kind, int attackerKey, int sparedTeam, const vect2f& centre,
                               float radius, int damage, float impulse)
    {
        BlastRequest r;
        r.kind = kind;
        r.attackerKey = attackerKey;
        r.sparedTeam = sparedTeam;
        r.centre = centre;
        r.radius = radius;
        r.damage = damage;
        r.impulse = impulse;
        return r;
    }
};
