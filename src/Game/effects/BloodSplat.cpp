/*
 * Builds the whole burst on construction and leaves its motion to the particle system. The globs
 * are spread evenly round the circle with a little jitter, and a separate bell-shaped draw decides
 * how strong each one is.
 */
#include "effects/BloodSplat.h"

#include "effects/EffectLook.h"
#include "effects/ParticleDetail.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"

#include <cmath>

namespace
{
constexpr int kDrawLayer = 19;
const char* const kGlobs[] = {"BloodGlob3", "BloodGlob4", "BloodGlob5", "BloodGlob6"};
} // namespace

int CBloodSplat::GlobCount(float size, float detail)
{
    // Size 1.5 at a detail of 0.5 gives 100 x 0.6, so 60 globs.
    const float n = ((size - 1.0f) * 100.0f + 50.0f) * ParticleDetail::Factor(detail, 0.2f);
    return n > 0.0f ? static_cast<int>(n) : 0;
}

CBloodSplat::CBloodSplat(IEntityWorld* world, const vect2f& position, float size)
    : CParticleSystem(world, position, 1.0f)
{
    SetDrawLayer(kDrawLayer);
    SetCullRadius(22.5f * size);
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const CSprite* globs[4];
    for (int i = 0; i < 4; ++i)
        globs[i] = EffectLook::Sprite(kGlobs[i]);
    const CColour gone(0.0f, 0.0f, 0.0f, 0.0f);
    const int n = GlobCount(size, ParticleDetail::Get());
    for (int i = 0; i < n; ++i)
    {
        // The draw b does not touch the angle. Its distance from 0 weakens the glob: at 1 or -1
        // top speed, size and brightness are halved and the time falls to a fifth.
        const float b = random.GetRangeBell(3, -1.0f, 1.0f);
        const float a = (random.GetRange(-0.2f, 0.2f) + i) * TWO_PI / n;
        const float w = 1.0f - 0.5f * std::fabs(b);
        const float speed = random.GetRange(0.5f, 1.0f) * w * 15.0f * size;
        const float sc = random.GetRange(0.3f, 1.0f) * w * size;
        const float time = random.GetRange(0.5f, 2.0f) * (1.0f - 0.8f * std::fabs(b)) * 0.5f * size;
        const CColour colour(w, w, w, 1.0f);
        CParticle p(globs[random.GetRangeInt(0, 3)]);
        p.position = position;
        const vect2f v = MakePolar(speed, a);
        // Each glob points along its flight, within 20 degrees.
        p.angle = random.GetRange(-1.0f, 1.0f) * 20.0f + a * RAD2DEG;
        p.sortKey = 2.0f;
        const float t0 = random.GetRange(0.8f, 1.2f) * 600.0f * time;
        const float t1 = random.GetRange(0.8f, 1.2f) * 500.0f * time;
        const float t2 = random.GetRange(0.8f, 1.2f) * 800.0f * time;
        p.AddKeyframe(v, 0.0f, 0.0f, colour, t0, 0.5f);
        p.AddKeyframe(v, 0.0f, sc, colour, t1, 1.0f);
        // The glob keeps full speed up to the second key, is down to half here, and stops, shrinks
        // and fades over the last span.
        p.AddKeyframe(v * 0.5f, 0.0f, sc, colour, t2, 2.0f);
        p.AddKeyframe(vect2f(), 0.0f, 0.0f, gone, 0.0f, 1.0f);
        AddParticle(p);
    }
    SortParticles();
}
