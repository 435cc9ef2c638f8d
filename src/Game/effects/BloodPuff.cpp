/*
 * Does all its work on construction: it adds a ring of blobs, then a ring of sparks, and sorts the
 * lot. Both counts shrink with the detail setting. There is no update of its own, so the particle
 * system alone moves the burst on from there.
 */
#include "effects/BloodPuff.h"

#include "effects/BloodBlob.h"
#include "effects/EffectLook.h"
#include "effects/ParticleDetail.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"

#include <cmath>

namespace
{
constexpr int kDrawLayer = 19;
} // namespace

CBloodPuff::CBloodPuff(IEntityWorld* world, const vect2f& position, float size,
                       const std::string& colourPrefix)
    : CParticleSystem(world, position, 1.0f)
{
    SetDrawLayer(kDrawLayer);
    SetCullRadius(5.0f * size);
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const CColour& colourA = EffectLook::Colour(colourPrefix + "1");
    const CColour& colourB = EffectLook::Colour(colourPrefix + "2");
    // Puffs thin out faster than other blood as the detail drops.
    const float dp = std::pow(ParticleDetail::Get(), 1.5f);
    // At a detail of 0.25 dp is 0.125, and k is 0.125 + 0.1 x 0.875, about 0.21.
    const float k = ParticleDetail::Factor(dp, 0.1f);

    BloodBlob blob;
    blob.centre = position;
    blob.size = size;
    blob.speed = 3.0f * size;
    blob.colourA = colourA;
    blob.colourB = colourB;
    blob.shaded = true;
    blob.sprite = "Blood1";
    // Size 1 at full detail gives 20 blobs. A count of 0 skips the loop, and with it the division
    // by n.
    const int n = static_cast<int>(size * 20.0f * k);
    for (int i = 0; i < n; ++i)
    {
        blob.angle = (random.GetRange(-0.2f, 0.2f) + i) * TWO_PI / n;
        AddBloodBlob(*this, blob);
    }

    const CSprite* spark = EffectLook::Sprite("Spark");
    // The count is cut after scaling, so at k = 0.1 even the top draw of 8 gives 0.8 and no spark.
    const int m = static_cast<int>(random.GetRangeBell(4, 0.0f, 8.0f) * k);
    for (int j = 0; j < m; ++j)
    {
        const float a = (random.GetRange(-0.25f, 0.25f) + j) * TWO_PI / m;
        const float r = random.GetRange(0.2f, 1.0f);
        const float sc = random.GetRange(0.1f, 0.4f);
        const CColour colour = LerpColour(colourA, colourB, random.GetRange(0.0f, 1.0f));
        CParticle p(spark);
        p.position = position;
        const vect2f v = MakePolar(25.0f * r, a) * size;
        p.angle = a * RAD2DEG;
        // Blobs use keys from 0 to 1, so 2 keeps the sparks together beyond them all in the sort.
        p.sortKey = 2.0f;
        const int t0 = random.GetRangeInt(100, 200);
        const int t1 = random.GetRangeInt(100, 150);
        p.AddKeyframe(v, 0.0f, 0.0f, colour, float(t0), 1.0f);
        p.AddKeyframe(v, 0.0f, sc, colour, float(t1), 1.0f);
        p.AddKeyframe(v, 0.0f, sc, CColour(0.0f, 0.0f, 0.0f, 0.0f), 0.0f, 0.0f);
        AddParticle(p);
    }
    SortParticles();
}
