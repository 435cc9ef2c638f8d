#include "effects/ExplosionGraphic.h"

#include "effects/EffectLook.h"
#include "effects/ParticleDetail.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "render/Sprite.h"
#include "render/SpriteBatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr int kDrawLayer = 25;
constexpr float kGrowthPower = 0.45f;
// The ring reaches the radius at 0.9 of its full size.
constexpr float kRadiusShare = 0.9f;
constexpr float kFadeFrom = 0.8f;
constexpr float kAlpha = 0.8f;
// A ring far larger than any explosion would overflow the power of two.
constexpr float kMostPuffs = 1 << 24;

int PowerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// A fixed scatter for puff i of count: the same ring every frame without
// drawing from any generator.
float Scatter(int i, int count)
{
    const int32_t v = static_cast<int32_t>((10000LL * i) / count);
    // The bytes of v from the lowest, each a signed byte; wrapping 32-bit sums.
    uint32_t h = 0;
    for (int byte = 0; byte < 4; ++byte)
    {
        const int8_t b = static_cast<int8_t>((static_cast<uint32_t>(v) >> (8 * byte)) & 0xffu);
        h = byte == 0 ? static_cast<uint32_t>(b + 101)
                      : h * 101u + static_cast<uint32_t>(static_cast<int32_t>(b));
    }
    return static_cast<float>(h) / 10000.0f;
}
} // namespace

CExplosionGraphic::Ring CExplosionGraphic::RingAt(float progress, float radius, float detail)
{
    Ring ring;
    const float g = std::pow(Clamp(progress, 0.0f, 1.0f), kGrowthPower);
    ring.radius = radius * g / kRadiusShare;
    ring.brightness = 0.64f * PI * ring.radius * ring.radius / 0.4f + 1.0f;
    if (!(ring.brightness < kMostPuffs))
        ring.brightness = kMostPuffs;
    ring.count =
        static_cast<int>(ParticleDetail::Factor(detail, 0.3f) * PowerOfTwoAtLeast(int(ring.brightness)));
    ring.oddFactor = ring.count > 0 ? 2.0f * ring.brightness / ring.count - 1.0f : 1.0f;
    ring.alpha = g < kFadeFrom ? kAlpha : kAlpha * (1.0f - (g - kFadeFrom) / (1.0f - kFadeFrom));
    ring.mix = g;
    return ring;
}

CExplosionGraphic::CExplosionGraphic(IEntityWorld* world, const vect2f& position, float radius,
                                     const std::string& colourPrefix, int durationMs)
    : CEntity(world), m_duration(durationMs), m_colour1(EffectLook::Colour(colourPrefix + "1")),
      m_colour2(EffectLook::Colour(colourPrefix + "2"))
{
    m_pos = position;
    m_radius = radius;
    SetTeam(TEAM_NONE);
    // Effects stay out of the grid: area queries never see them.
    SetFlag(false, EF_IN_GRID);
    SetCullRadius(radius / kRadiusShare + 2.5f);
    SetDrawLayer(kDrawLayer);
    m_angle = static_cast<float>(CRandomGenerator::GetInstance().GetRangeInt(0, 360));
}

void CExplosionGraphic::Update(int dt)
{
    CEntity::Update(dt);
    m_elapsed = std::min(m_elapsed + dt, m_duration);
    if (m_elapsed >= m_duration)
        Kill();
}

void CExplosionGraphic::Draw()
{
    const float progress = m_duration > 0 ? static_cast<float>(m_elapsed) / m_duration : 1.0f;
    const Ring ring = RingAt(progress, m_radius, ParticleDetail::Get());
    if (ring.count <= 0)
        return;
    const CSprite* puff = EffectLook::Sprite("Puff");
    const CColour colour = LerpColour(m_colour1, m_colour2, ring.mix);
    const CColour even = colour * ring.alpha;
    const CColour odd = colour * (ring.oddFactor * ring.alpha);
    const float turn = m_angle * DEG2RAD;
    // Every puff in one batch: one texture, so one draw call.
    CSpriteBatch& batch = CSpriteBatch::GetShared();
    for (int i = 0; i < ring.count; ++i)
    {
        const float w = Scatter(i, ring.count);
        const float r = ((static_cast<int>(w) % 317) / 317.0f * 0.4f + 0.6f) * ring.radius;
        const float theta = TWO_PI * i / ring.count + turn;
        batch.Add(puff, m_pos + vect2f(r * std::cos(theta), r * std::sin(theta)), w * RAD2DEG, 1.0f / 15.0f,
                  (i & 1) ? odd : even);
    }
    batch.Flush();
}
