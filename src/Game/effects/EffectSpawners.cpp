/*
 * Turns calls for blood, poison and explosions into effect entities, floor stains and light
 * flashes on the given world. Larger effects are built from smaller ones: the burst includes a
 * splash, and the poison explosion leaves a poison stain. SpawnExplosion hands its hurting and
 * pushing to ApplyRadialImpulse, while SpawnFireExplosion runs its own circle query to ignite and
 * push. Nothing is kept here between calls, but they share one random generator, so adding,
 * dropping or moving a draw shifts the values that later draws receive.
 */
#include "effects/EffectSpawners.h"

#include "effects/AnimationEffect.h"
#include "effects/BloodJet.h"
#include "effects/BloodSplat.h"
#include "effects/EffectLook.h"
#include "effects/EffectSpawning.h"
#include "effects/ExplosionGraphic.h"
#include "effects/FireballGraphic.h"
#include "effects/ParticleDetail.h"
#include "effects/ParticleStreamer.h"
#include "effects/PoisonSplat.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "render/DecalLayer.h"
#include "render/LightMap.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/SpatialGrid.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kLightLifeMs = 500;
constexpr int kPuffLayer = 25;
constexpr int kExplosionGraphicMs = 500;
// Up to this radius an explosion is a flame puff, beyond it a fireball.
constexpr float kFireballRadius = 2.5f;
const CColour kFlashColour(0.5f, 0.5f, 0.5f, 1.0f);
const CColour kScorchColour(0.0f, 0.0f, 0.0f, 0.7f);
// Below this distance an entity sits on the centre and has no direction of
// its own: it is pushed in a random one.
constexpr float kOnCentreDistance = 1.1920929e-07f;

CRandomGenerator& Random()
{
    return CRandomGenerator::GetInstance();
}

// A x t + B x (1 - t) with a random t.
CColour Blend(const char* a, const char* b)
{
    return LerpColour(EffectLook::Colour(b), EffectLook::Colour(a), Random().GetRange(0.0f, 1.0f));
}

void SplatDecal(IEntityWorld& world, const vect2f& position, float size, float angle, const CColour& colour)
{
    world.GetSplatLayer().AddGroupDecal(position, size, angle, colour);
}

void LightFlash(IEntityWorld& world, const vect2f& position, float size, const CColour& colour)
{
    world.GetLightMap().AddLight(position, size, 0, kLightLifeMs, colour);
}

// An animation effect at a random angle, its grading, scale and layer left
// to the caller; already in the world.
CAnimationEffect* AddAnimation(IEntityWorld& world, const vect2f& position, const char* animation,
                               const char* colour)
{
    // The angle here is in degrees, unlike the decal angles in this file, which run from 0 to
    // TWO_PI. It is drawn before the caller can draw a grading or scale.
    auto* effect = new CAnimationEffect(&world, position, Random().GetRange(0.0f, 360.0f), animation, colour);
    world.AddEntity(effect, false);
    return effect;
}

// Whether the explosion's type bits are one of the visible blasts.
bool IsBlastType(int damageType)
{
    // Compares the whole value instead of testing bits, so a combination such as 1 + 4 = 5 matches
    // none of these and shows no blast.
    return damageType == DT_NORMAL || damageType == DT_GRENADE || damageType == DT_EXPLOSIVE ||
           damageType == 128;
}

} // namespace

void SpawnBloodPuff(IEntityWorld& world, const vect2f& position, float size, bool leaveDecal, bool alien)
{
    if (alien)
    {
        // Detail changes how many draws are made: a skipped puff uses up the yes-or-no draw but
        // neither the angle nor the grading.
        const float detail = ParticleDetail::Get();
        // At full detail every alien puff is made without a draw.
        if (detail == 1.0f || Random().GetBool(detail))
        {
            CAnimationEffect* puff = AddAnimation(world, position, "BloodPuff", "AlienBloodPuff");
            puff->SetTimeGrading(1.0f + Random().GetRange(-0.3f, 0.3f));
            puff->SetScale(size);
        }
    }
    else
    {
        CAnimationEffect* puff = AddAnimation(world, position, "BWPuff", "HumanBloodPuff");
        puff->SetScale(size);
        puff->SetTimeGrading(2.0f + Random().GetRange(-0.3f, 0.3f));
    }
    // Outside the detail test, so an alien wound still leaves its stain when its puff was skipped.
    if (leaveDecal)
        SpawnBloodDecal(world, position, size, alien);
}

void SpawnBloodDecal(IEntityWorld& world, const vect2f& position, float size, bool alien)
{
    const float s = size + 1.0f;
    // A size of 2 gives s = 3 and a stain between 3 and 3.9.
    const float decalSize = Random().GetRange(s, 1.3f * s);
    // Size and angle go into locals first because C++ does not fix the order in which function
    // arguments are evaluated; drawing them inside the call could swap their values between
    // builds.
    const float angle = Random().GetRange(0.0f, TWO_PI);
    const CColour colour =
        alien ? Blend("AlienBloodDecal2", "AlienBloodDecal1") : Blend("HumanBloodDecal2", "HumanBloodDecal1");
    SplatDecal(world, position, decalSize, angle, colour);
}

void SpawnPoisonDecal(IEntityWorld& world, const vect2f& position, float size)
{
    const float s = size + 1.0f;
    const float decalSize = Random().GetRange(s, 1.3f * s);
    const float angle = Random().GetRange(0.0f, TWO_PI);
    SplatDecal(world, position, decalSize, angle, Blend("PoisonGlob2", "PoisonGlob1"));
}

void SpawnAlienBloodSplash(IEntityWorld& world, const vect2f& position, float size)
{
    CAnimationEffect* puff = AddAnimation(world, position, "BloodPuff", "AlienBloodPuff");
    // The playing rate follows the size but stays within 0.5 to 3, while the scale below has no
    // limit: size 1.6 gives a grading of 3 (from 3.2) and a scale of 3.2.
    puff->SetTimeGrading(Clamp(2.0f * size, 0.5f, 3.0f));
    puff->SetScale(2.0f * size);
    puff->SetDrawLayer(kPuffLayer);
    world.AddEntity(new CBloodSplat(&world, position, size), false);
}

void SpawnBloodBurst(IEntityWorld& world, const vect2f& position)
{
    const float detail = ParticleDetail::Get();
    // A fifth of the globs at detail 0: one, from the fewest of five.
    const int n = static_cast<int>(Random().GetRangeInt(5, 9) * ParticleDetail::Factor(detail, 0.2f));
    const CColour& streamerColour = EffectLook::Colour("BloodStreamer");
    for (int i = 0; i < n; ++i)
    {
        const float speed = Random().GetRange(5.0f, 35.0f);
        // One glob for each of n equal slices of the circle, shifted by up to a quarter slice
        // either way. With n = 5 a slice is 72 degrees and the shift at most 18, so neighbours
        // stay at least 36 degrees apart. The division needs n to be at least 1.
        const float angle = (Random().GetRange(-0.25f, 0.25f) + i) * TWO_PI / n;
        const float distance = Random().GetRange(5.0f, 20.0f);
        // The last argument is the time in milliseconds to cover the distance at the starting
        // speed: 10 units at speed 20 gives 500.
        auto* streamer = new CParticleStreamer(&world, position, MakePolar(speed, angle),
                                               static_cast<int>(distance / speed * 1000.0f));
        streamer->SetColour(streamerColour)->SetWallCollision(true);
        world.AddEntity(streamer, false);
    }
    SpawnAlienBloodSplash(world, position, 1.6f);
    for (int j = 0; j < 7; ++j)
    {
        // One draw sets both distance and rate, which ties them together: r = 0 puts the puff 3
        // units out at grading 3, r = 1 puts it 6 units out at grading 1.
        const float r = Random().GetRange(0.0f, 1.0f);
        const vect2f p = position + MakePolar(3.0f + 3.0f * r, TWO_PI * j / 7.0f);
        CAnimationEffect* puff = AddAnimation(world, p, "BloodPuff", "AlienBloodPuff");
        // Far puffs play slower, near ones faster.
        puff->SetTimeGrading(3.0f - 2.0f * r);
        puff->SetScale(Random().GetRange(2.0f, 3.0f));
        puff->SetDrawLayer(kPuffLayer);
        const float size = Random().GetRange(2.0f, 3.0f) * 1.3f;
        const float decalAngle = Random().GetRange(0.0f, TWO_PI);
        // The stain lies under its own puff at p, so the seven stains form the same uneven ring
        // around the large central one made after the loop.
        SplatDecal(world, p, size, decalAngle, Blend("AlienBloodDecal2", "AlienBloodDecal1"));
    }
    const float size = Random().GetRange(7.0f, 9.1f);
    const float angle = Random().GetRange(0.0f, TWO_PI);
    SplatDecal(world, position, size, angle, Blend("AlienBloodDecal2", "AlienBloodDecal1"));
}

void SpawnBloodJet(IEntityWorld& world, const vect2f& position, float size, int ownerKey)
{
    // The same direction places the jet's start and aims it, so it points away from the position.
    // With size 2 it starts 1 to 1.8 units out.
    const vect2f direction = MakePolar(1.0f, Random().GetRange(0.0f, TWO_PI));
    const float r = Random().GetRange(0.5f, 0.9f);
    const int life = Random().GetRangeInt(1500, 2500);
    world.AddEntity(new CBloodJet(&world, position + direction * (r * size), direction, 1.0f, life, ownerKey),
                    false);
}

void SpawnPhysicalExplosion(IEntityWorld& world, const vect2f& position, float scale)
{
    world.AddEntity(new CExplosionGraphic(&world, position, scale, "ExplosionPhysical", kExplosionGraphicMs),
                    false);
}

void SpawnExplosion(IEntityWorld& world, int attackerKey, Entity_TeamId sparedTeam, const vect2f& centre,
                    float radius, int damage, float impulse, int damageType)
{
    // The area damage guards its own division; a radius that is not a
    // number has no circle to draw a flash or a scorch of either.
    if (!std::isfinite(radius))
        return;
    // Runs before the visuals, and its order matters: an entity sitting on the centre takes a
    // random push direction from the generator before the scorch angle is drawn. It returns
    // without effect for a radius of 0 or less, and the visuals below still follow.
    ApplyRadialImpulse(world, attackerKey, sparedTeam, centre, radius, damage, impulse, damageType);
    if (IsBlastType(damageType))
    {
        LightFlash(world, centre, radius * 3.5f, kFlashColour);
        SplatDecal(world, centre, radius, Random().GetRange(0.0f, TWO_PI), kScorchColour);
        if (radius > kFireballRadius)
            world.AddEntity(new CFireballGraphic(&world, centre, radius), false);
        else
        {
            // The small puff has a fixed scale; the radius shows in the flash and scorch sizes
            // instead.
            CAnimationEffect* puff = AddAnimation(world, centre, "BWPuff", "FlamePuff");
            puff->SetScale(0.5f);
            puff->SetDrawLayer(kPuffLayer);
        }
    }
    else if (damageType == DT_POISON)
    {
        // The poison visuals ignore the radius. The stain's size of 2.5 comes out as 3.5 to 4.55
        // units.
        CAnimationEffect* puff = AddAnimation(world, centre, "BWPuff", "PoisonPuff");
        puff->SetScale(2.0f);
        puff->SetDrawLayer(kPuffLayer);
        world.AddEntity(new CPoisonSplat(&world, centre, 0.7f), false);
        SpawnPoisonDecal(world, centre, 2.5f);
    }
}

void SpawnFireExplosion(IEntityWorld& world, int attackerKey, Entity_TeamId sparedTeam, const vect2f& centre,
                        float radius, float burnFactor, float impulse)
{
    // The push divides by the radius.
    if (radius == 0.0f || !std::isfinite(radius))
        return;
    // The scorch angle is drawn before any entity is handled, the reverse of SpawnExplosion, where
    // the hits come first.
    SplatDecal(world, centre, radius, Random().GetRange(0.0f, TWO_PI), kScorchColour);
    LightFlash(world, centre, radius * 2.5f, kFlashColour);
    // The call's own list: igniting may kill and spawn.
    std::vector<CEntity*> candidates;
    world.GetSpatialGrid().QueryCircle(centre, radius, candidates);
    for (CEntity* entity : candidates)
    {
        const vect2f d = entity->GetPos() - centre;
        // Adding the entity's own radius lets a body that merely overlaps the circle count as hit,
        // even with its centre outside. Squared lengths are compared, so the root is taken just
        // for those that pass.
        const float reach = radius + entity->GetRadius();
        if (d.LengthSq() > reach * reach || !entity->HasFlag(EF_SHOOTABLE) || entity->GetIsDead() ||
            entity->GetTeam() == sparedTeam)
            continue;
        const float dist = std::sqrt(d.LengthSq());
        const vect2f direction =
            dist < kOnCentreDistance ? MakePolar(1.0f, Random().GetRange(0.0f, TWO_PI)) : d / dist;
        // Tested after the direction is worked out, so an immune entity on the centre still uses
        // up a random draw. Moving this test up would change the values drawn afterwards.
        if (entity->GetIsImmuneTo(DT_BURN))
            continue;
        entity->Ignite(burnFactor, attackerKey);
        // Limited to 1 because a hit entity's centre may lie beyond the radius: with radius 4, a
        // body of radius 1 at distance 4.5 gets q = 1. Without the limit its push would drop below
        // a third of the impulse.
        const float q = std::min(dist, radius) / radius;
        // Falls evenly from the full impulse at the centre to a third at the radius. For impulse
        // 30, radius 4 and distance 2, q is 0.5 and the strength 15 + 5 = 20.
        entity->ApplyImpulse(direction * (impulse * (1.0f - q) + impulse / 3.0f * q));
    }
    world.AddEntity(new CExplosionGraphic(&world, centre, radius, "ExplosionFire", kExplosionGraphicMs),
                    false);
}
