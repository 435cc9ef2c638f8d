/*
 * Turns one blob description into a single particle of four keyframes and hands it to the system.
 * One random draw, u, ties its traits together: towards 1 the blob starts further from the centre,
 * stays smaller, may spin faster and gets a higher sort key.
 */
#include "effects/BloodBlob.h"

#include "effects/EffectLook.h"
#include "effects/ParticleSystem.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"

void AddBloodBlob(CParticleSystem& system, const BloodBlob& blob)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float u = random.GetRange(0.0f, 1.0f);
    // For size 1 the full scale is 0.4 to 0.6 at u = 0 and half that at u = 1.
    const float sp = random.GetRange(0.8f, 1.2f) * (1.0f - 0.5f * u) * blob.size * 0.5f;
    const vect2f direction = MakePolar(1.0f, blob.angle);
    CColour colour = LerpColour(blob.colourA, blob.colourB, random.GetRange(0.0f, 1.0f));
    // The factor is 0.9 for directions facing away and reaches 1 once the dot product is a third.
    if (blob.shaded)
        colour.ScaleRGB(0.9f + 0.1f * Clamp(3.0f * direction.Dot(vect2f(-0.71f, 0.71f)), 0.0f, 1.0f));

    CParticle p(EffectLook::Sprite(blob.sprite));
    p.position = blob.centre + direction * (blob.size * 0.5f * u);
    p.angle = random.GetRange(0.0f, TWO_PI) * RAD2DEG;
    const float spin = random.GetRange(-1000.0f, 1000.0f) * (u + 0.2f * (1.0f - u));
    p.sortKey = u;
    const vect2f v = direction * blob.speed;
    const float f = blob.durationFactor;
    const int t0 = random.GetRangeInt(100, 200);
    const int t1 = random.GetRangeInt(150, 200);
    const int t2 = random.GetRangeInt(150, 200);
    const int t3 = random.GetRangeInt(200, 350);
    p.AddKeyframe(v, spin, 0.0f, colour, t0 * f, 1.0f);
    p.AddKeyframe(v, spin, 0.8f * sp, colour, t1 * f, 1.0f);
    p.AddKeyframe(v, spin, sp, colour, t2 * f, 1.0f);
    p.AddKeyframe(vect2f(), spin, 0.5f * sp, CColour(0.0f, 0.0f, 0.0f, 0.0f), t3 * f, 0.0f);
    system.AddParticle(p);
}
