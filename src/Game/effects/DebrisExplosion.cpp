/*
 * Throws a burst of spinning sprite pieces outwards from a point. The constructor asks FindSet for
 * the sprites and Budget for the number of pieces, then draws speed, heading, flight time, sprite
 * and spin from the shared random generator and adds each piece as a keyframed particle. One draw,
 * o, ties these together: a piece with a high o flies faster and for a shorter time, spins less
 * and takes a later sprite.
 */
#include "effects/DebrisExplosion.h"

#include "effects/ParticleDetail.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kDrawLayer = 25;
constexpr int kMostSprites = 10;
constexpr float kTopSpeed = 70.0f;
// Flight time x speed: every piece flies about the same distance.
constexpr float kReach = 30.0f;
} // namespace

std::vector<const CSprite*> CDebrisExplosion::FindSet(const std::string& setName)
{
    const CTextureManager& textures = CTextureManager::GetInstance();
    std::vector<const CSprite*> sprites;
    for (int i = 1; i <= kMostSprites; ++i)
    {
        const std::string name = setName + std::to_string(i);
        // Asked quietly first: the end of a set is expected, not worth a log line.
        if (!textures.HasSprite(name))
            break;
        const CSprite* sprite = textures.GetSprite(name);
        if (!sprite->HasTexture())
            break;
        sprites.push_back(sprite);
    }
    return sprites;
}

float CDebrisExplosion::Budget(float size, float detail)
{
    return size * 5.0f * ParticleDetail::Factor(detail, 0.2f);
}

CDebrisExplosion::CDebrisExplosion(IEntityWorld* world, const std::string& setName, const vect2f& position,
                                   float size, bool burning)
    : CParticleSystem(world, position, 1.0f)
{
    SetDrawLayer(kDrawLayer);
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    m_angle = static_cast<float>(random.GetRangeInt(0, 360));
    SetCullRadius(10.0f);
    const std::vector<const CSprite*> sprites = FindSet(setName);
    // Without sprites the burst stays empty and ends on its first update.
    if (sprites.empty())
        return;
    // At least 0 here, because an empty set has already returned, and std::clamp needs an upper
    // bound no lower than its 0. With 4 sprites, o = 1 gives index 4, which the clamp brings back
    // to 3.
    const int last = static_cast<int>(sprites.size()) - 1;

    const float base = random.GetRange(0.0f, TWO_PI);
    const float budget = Budget(size, ParticleDetail::Get());
    // A fraction of the budget still makes a piece: 2.5 runs i = 0, 1, 2, spaced 144 degrees apart
    // before the jitter of a quarter slot either way.
    for (int i = 0; i < budget; ++i)
    {
        const float o = std::fabs(random.GetRangeBell(4, -1.0f, 1.0f));
        const float a = (random.GetRange(-0.25f, 0.25f) + i) * TWO_PI / budget + base;
        // The floor of a tenth keeps s between 7 and 70, so the division by s below cannot meet
        // zero.
        const float s = kTopSpeed * (o + 0.1f * (1.0f - o));
        const float b = random.GetRangeBell(4, -1.0f, 1.0f);
        // The keyframes last 475 x t ms together, so a piece covers 0.475 x 30 x (0.8 to 1.2),
        // about 11.4 to 17.1 units, at any s.
        const float t = (1.0f + 0.2f * b) * kReach / s;
        // The far-flung pieces take the later, larger sprites of the set.
        const int index = std::clamp(static_cast<int>(std::sqrt(o) * sprites.size()), 0, last);
        CParticle p(sprites[index]);
        p.position = position;
        const vect2f v = MakePolar(s, a);
        p.angle = a * RAD2DEG - 90.0f;
        p.sortKey = s;
        float spin = static_cast<float>(random.GetRangeInt(500, 2000)) * (1.0f - o);
        if (!random.GetBool(0.5f))
            spin = -spin;
        const CColour gone(0.0f, 0.0f, 0.0f, 0.0f);
        if (burning)
        {
            p.AddKeyframe(v, spin, 0.14f, CColour(1.0f, 0.6f, 0.0f, 0.0f), 200.0f * t, 1.0f);
            p.AddKeyframe(v, spin, 0.7f, CColour(1.0f, 0.6f, 0.0f, 0.2f), 200.0f * t, 1.0f);
            p.AddKeyframe(v, spin, 0.35f, CColour(0.5f, 0.3f, 0.0f, 1.0f), 75.0f * t, 1.0f);
        }
        else
        {
            const float c = random.GetRange(0.8f, 1.0f);
            const CColour grey(c, c, c, 1.0f);
            p.AddKeyframe(v, spin, 0.14f, grey, 200.0f * t, 1.0f);
            p.AddKeyframe(v, spin, 0.7f, grey, 200.0f * t, 1.0f);
            p.AddKeyframe(v, spin, 0.35f, grey, 75.0f * t, 1.0f);
        }
        p.AddKeyframe(v, spin, 0.07f, gone, 0.0f, 0.0f);
        AddParticle(p);
    }
    SortParticles();
}
