/*
 * Builds a whole poison burst in its constructor: first a ring of globs flying outwards, then a
 * ring of small specks, each a particle whose keyframes are fixed at birth. Size and particle
 * detail set how many globs there are, while detail alone sets the specks. All variation comes
 * from the shared random generator, so the order of the draws is part of the result. No emission
 * follows; the base particle system plays the burst out.
 */
#include "effects/PoisonSplat.h"

#include "effects/EffectLook.h"
#include "effects/ParticleDetail.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const kGlobs[] = {"PoisonGlob1", "PoisonGlob2", "PoisonGlob3", "PoisonGlob4"};
constexpr float kDetailFloor = 0.2f;
constexpr float kSpecksAtFullDetail = 20.0f;
// Globs go under the specks.
constexpr float kGlobSortKey = 2.0f;
} // namespace

int CPoisonSplat::GlobCount(float size, float detail)
{
    const float n = ((size - 1.0f) * 100.0f + 50.0f) * ParticleDetail::Factor(detail, kDetailFloor);
    // At size 0.5 or less n is zero or negative, and the test also turns not-a-number into 0
    // before the cast. Size 2 at full detail gives 100 + 50 = 150.
    return n > 0.0f ? static_cast<int>(n) : 0;
}

int CPoisonSplat::SpeckCount(float detail)
{
    return static_cast<int>(ParticleDetail::Factor(detail, kDetailFloor) * kSpecksAtFullDetail);
}

CPoisonSplat::CPoisonSplat(IEntityWorld* world, const vect2f& position, float size)
    : CParticleSystem(world, position, 1.0f)
{
    SetDrawLayer(kDrawLayer);
    SetCullRadius(22.5f * size);
    m_angle = 0.0f;
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // Read once, so both counts rest on the same detail.
    const float detail = ParticleDetail::Get();
    // Drawn and not used: the burst's random sequence keeps its place.
    random.GetRange(0.0f, TWO_PI);

    const CSprite* globs[4];
    for (int i = 0; i < 4; ++i)
        globs[i] = EffectLook::Sprite(kGlobs[i]);
    const CColour gone(0.0f, 0.0f, 0.0f, 0.0f);
    const int n = GlobCount(size, detail);
    for (int i = 0; i < n; ++i)
    {
        const float b = random.GetRangeBell(3, -1.0f, 1.0f);
        // Each glob gets an equal slice of the circle, jittered by up to a fifth of a slice: 50
        // globs stand 7.2 degrees apart, each at most 1.44 off. n can't be 0 inside the loop.
        const float a = (random.GetRange(-0.2f, 0.2f) + i) * TWO_PI / n;
        // Globs near the middle of the spread fly faster, grow larger and stay longer.
        const float k = 1.0f - 0.5f * std::fabs(b);
        const float speed = random.GetRange(0.5f, 1.0f) * k * 15.0f * size;
        const float sc = random.GetRange(0.3f, 1.0f) * k * size;
        const float time = random.GetRange(0.5f, 2.0f) * (1.0f - 0.8f * std::fabs(b)) * 0.5f * size;
        const CColour colour(k, k, k, 1.0f);
        // The clamp keeps the index inside the four sprites whatever the draw returns.
        CParticle p(globs[std::clamp(random.GetRangeInt(0, 3), 0, 3)]);
        p.position = position;
        const vect2f v = MakePolar(speed, a);
        p.angle = random.GetRange(-1.0f, 1.0f) * 20.0f + a * RAD2DEG;
        p.sortKey = kGlobSortKey;
        const float t0 = random.GetRange(0.8f, 1.2f) * 600.0f * time;
        const float t1 = random.GetRange(0.8f, 1.2f) * 500.0f * time;
        const float t2 = random.GetRange(0.8f, 1.2f) * 800.0f * time;
        // A glob grows from nothing, slows to half speed, then shrinks and clears; the last
        // keyframe takes no time and only sets the end state.
        p.AddKeyframe(v, 0.0f, 0.0f, colour, t0, 0.5f);
        p.AddKeyframe(v, 0.0f, sc, colour, t1, 1.0f);
        p.AddKeyframe(v * 0.5f, 0.0f, sc, colour, t2, 2.0f);
        p.AddKeyframe(vect2f(), 0.0f, 0.0f, gone, 0.0f, 1.0f);
        AddParticle(p);
    }

    const CColour& colourA = EffectLook::Colour("PoisonGlob1");
    const CColour& colourB = EffectLook::Colour("PoisonGlob2");
    const CSprite* speck = EffectLook::Sprite("Blood1");
    const int m = SpeckCount(detail);
    for (int j = 0; j < m; ++j)
    {
        const float a = (random.GetRange(-0.2f, 0.2f) + j) * TWO_PI / m;
        // Another unused draw: removing it would shift every later one.
        random.GetRange(0.5f, 1.5f);
        const float u = random.GetRange(0.0f, 1.0f) * 0.2f;
        const float s = random.GetRange(0.8f, 1.2f) * (1.0f - 0.5f * u);
        const float t = random.GetRange(0.0f, 1.0f);
        const CColour colour = colourA * (1.0f - t) + colourB * t;
        CParticle p(speck);
        const vect2f dir(std::cos(a), std::sin(a));
        p.position = position + dir * (0.5f * u);
        const vect2f v = dir * 4.0f;
        p.angle = random.GetRange(0.0f, TWO_PI) * RAD2DEG;
        // The factor runs from 0.2 to 0.36 as u goes from 0 to 0.2, so the spin stays within 360
        // either way.
        const float spin = random.GetRange(-1000.0f, 1000.0f) * (u + 0.2f * (1.0f - u));
        p.sortKey = u;
        const float d0 = random.GetRangeInt(100, 200) * 1.5f;
        const float d1 = random.GetRangeInt(150, 200) * 1.5f;
        const float d2 = random.GetRangeInt(150, 200) * 1.5f;
        const float d3 = random.GetRangeInt(200, 350) * 1.5f;
        p.AddKeyframe(v, spin, 0.0f, colour, d0, 1.0f);
        p.AddKeyframe(v, spin, 0.8f * s, colour, d1, 1.0f);
        p.AddKeyframe(v, spin, s, colour, d2, 1.0f);
        p.AddKeyframe(vect2f(), spin, 0.5f * s, gone, d3, 0.0f);
        AddParticle(p);
    }
    // Needed because the globs were added first and the specks' keys are random.
    SortParticles();
}
