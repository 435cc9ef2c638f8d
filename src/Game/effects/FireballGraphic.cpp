/*
 * Builds a whole explosion in its constructor: four groups of particles, each with its own
 * keyframes, are added and then sorted once. After that the base class has all it needs, so there
 * is no update code here. The blast radius sets one scale that runs through sizes, distances,
 * speeds and the smoke and spark counts, while the detail setting thins only the smoke and sparks.
 */
#include "effects/FireballGraphic.h"

#include "effects/EffectLook.h"
#include "effects/ParticleDetail.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"

namespace
{
constexpr int kDrawLayer = 25;
constexpr float kFullRadius = 7.0f;
const CColour kClear(0.0f, 0.0f, 0.0f, 0.0f);
} // namespace

CFireballGraphic::CFireballGraphic(IEntityWorld* world, const vect2f& position, float radius)
    : CParticleSystem(world, position, 1.0f)
{
    SetDrawLayer(kDrawLayer);
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // Radius 7 gives 1. Radius 3.5 gives 0.5, which at a detail factor of 1 means 20 smoke puffs
    // and 7 sparks, the half spark being cut off.
    const float sz = radius / kFullRadius;
    const float k = ParticleDetail::Factor(ParticleDetail::Get(), 0.3f);
    m_angle = static_cast<float>(random.GetRangeInt(0, 360));
    SetCullRadius(10.0f * sz);

    // Smoke: bursts out, turns from orange to dark and fades as it stops.
    const CSprite* smoke = EffectLook::Sprite("Smoke1");
    const int smokeCount = static_cast<int>(sz * 40.0f * k);
    for (int i = 0; i < smokeCount; ++i)
    {
        // One puff to each equal slice of the circle, shifted by up to a fifth of a slice: with 40
        // puffs the slices are 9 degrees and the shift at most 1.8. A count of 0 skips the loop,
        // so the division never sees it.
        const float a = (random.GetRange(-0.2f, 0.2f) + i) * TWO_PI / smokeCount;
        const float o = random.GetRange(0.5f, 1.5f);
        // One draw ties a puff's traits together: at 0 it sits still in the centre, smaller and
        // yellower; at 1 it starts furthest out, moves fastest and stays longer in its dark phase.
        const float u = random.GetRange(0.0f, 1.0f);
        const float size = random.GetRange(0.8f, 1.2f) * (u + 0.8f * (1.0f - u)) * sz;
        CParticle p(smoke);
        p.position = position + MakePolar(0.5f * u, a) * sz;
        const vect2f v = MakePolar(2.5f * u, a) * sz;
        p.angle = random.GetRange(0.0f, TWO_PI) * RAD2DEG;
        const float w = 0.5f * (1.0f - u) + u;
        const float spin = random.GetRange(-460.0f, 460.0f) * w;
        p.sortKey = u;
        const float b = 0.8f * u + 1.2f * (1.0f - u);
        const int t0 = random.GetRangeInt(100, 200);
        const int t1 = random.GetRangeInt(300, 400);
        // Between 100 and 600 ms: the random part can never push it to zero or below.
        const int t2 = static_cast<int>(500.0f * u + 200.0f * (1.0f - u)) + random.GetRangeInt(-100, 100);
        const int t3 = random.GetRangeInt(200, 300);
        p.AddKeyframe(v, spin, 0.0f, CColour(o, 0.7f * o * b, 0.1f, 0.2f), float(t0), 0.3f);
        p.AddKeyframe(v, spin, 0.8f * size, CColour(0.8f * o, 0.4f * o * b, 0.3f, 0.4f), float(t1), 1.0f);
        // The velocity holds up to this keyframe and is zero in the next, so the puff slows down
        // while it fades.
        p.AddKeyframe(v, 0.3f * spin, size, CColour(0.2f * o, 0.1f * o * b, 0.05f, o * w), float(t2), 1.0f);
        p.AddKeyframe(vect2f(), 0.2f * spin, 0.9f * size, kClear, float(t3), 0.0f);
        AddParticle(p);
    }

    // Flares: alpha 0, so they only add light.
    const CSprite* flare = EffectLook::Sprite("Flare1");
    const CColour flareColour(0.4f, 0.28f, 0.16f, 0.0f);
    for (int i = 0; i < 3; ++i)
    {
        const float a = random.GetRange(0.0f, TWO_PI);
        const float r = random.GetRange(0.5f, 1.0f);
        const float s = random.GetRange(0.6f, 1.0f) * sz;
        CParticle p(flare);
        p.position = position + MakePolar(r, a) * sz;
        p.angle = random.GetRange(0.0f, TWO_PI) * RAD2DEG;
        // Below every smoke and spark key, at the opposite end of the order from the ring's 2, so
        // the flares lie on top.
        p.sortKey = -1.0f;
        const int t0 = random.GetRangeInt(75, 125);
        const int t1 = random.GetRangeInt(75, 125);
        p.AddKeyframe(vect2f(), 0.0f, 0.0f, flareColour, float(t0), 1.0f);
        p.AddKeyframe(vect2f(), 0.0f, s, flareColour, float(t1), 1.0f);
        p.AddKeyframe(vect2f(), 0.0f, 0.0f, kClear, 0.0f, 0.0f);
        AddParticle(p);
    }

    // The shock ring, beneath everything else.
    CParticle ring(EffectLook::Sprite("Shockwave"));
    ring.position = position;
    ring.angle = random.GetRange(0.0f, TWO_PI) * RAD2DEG;
    ring.sortKey = 2.0f;
    const CColour ringColour(0.1f, 0.07f, 0.03f, 0.01f);
    ring.AddKeyframe(vect2f(), 0.0f, 0.0f, ringColour, 400.0f, 1.0f);
    ring.AddKeyframe(vect2f(), 0.0f, 2.0f * sz, ringColour, 100.0f, 1.0f);
    // Still widening from 2 to 2.5 times the scale as it fades to clear.
    ring.AddKeyframe(vect2f(), 0.0f, 2.5f * sz, kClear, 0.0f, 0.0f);
    AddParticle(ring);

    const CSprite* spark = EffectLook::Sprite("Spark");
    const int sparkCount = static_cast<int>(15.0f * sz * k);
    for (int j = 0; j < sparkCount; ++j)
    {
        const float a = (random.GetRange(-0.25f, 0.25f) + j) * TWO_PI / sparkCount;
        const float c = random.GetRange(0.2f, 0.5f);
        const float s = random.GetRange(0.2f, 1.0f);
        CParticle p(spark);
        p.position = position;
        const vect2f v = MakePolar(35.0f * s, a) * sz;
        // Turned to its flight direction, so the spark points the way it moves.
        p.angle = a * RAD2DEG;
        p.sortKey = s;
        const CColour colour = CColour(1.0f, 0.7f, 0.1f, 0.2f) * c;
        const int t0 = random.GetRangeInt(100, 400);
        const int t1 = random.GetRangeInt(200, 300);
        p.AddKeyframe(v, 0.0f, 0.25f * sz, colour, float(t0), 1.0f);
        p.AddKeyframe(v, 0.0f, 0.25f * sz, colour, float(t1), 1.0f);
        p.AddKeyframe(v, 0.0f, 0.25f * sz, kClear, 0.0f, 0.0f);
        AddParticle(p);
    }
    // Needed after the last AddParticle: the groups were added in an order that does not follow
    // their sort keys.
    SortParticles();
}
