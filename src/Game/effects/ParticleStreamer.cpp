#include "effects/ParticleStreamer.h"

#include "effects/EffectLook.h"
#include "effects/EffectSpawners.h"
#include "effects/ParticleDetail.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"

#include <cmath>

namespace
{
constexpr float kRadius = 1.0f;
// Interval bases in ms at the start and the end of the flight, before the
// halving and the detail.
constexpr float kStartBase = 5.0f;
constexpr float kEndBase = 20.0f;
// The share of the trail kept at detail 0.
constexpr float kDetailFloor = 0.3f;
constexpr float kSplashSize = 0.7f;
} // namespace

int CParticleStreamer::Interval(int remaining, int total, float detail)
{
    const float k = ParticleDetail::Factor(detail, kDetailFloor);
    // A flight of no length is over.
    const float g = total > 0 ? 1.0f - static_cast<float>(remaining) / static_cast<float>(total) : 1.0f;
    const int base = static_cast<int>(kEndBase * g + kStartBase * (1.0f - g));
    return ParticleDetail::GuardPeriod(static_cast<float>(base) * 0.5f / k);
}

CParticleStreamer::CParticleStreamer(IEntityWorld* world, const vect2f& position, const vect2f& velocity,
                                     int lifetimeMs)
    : CParticleSystem(world, position, kRadius), m_totalLife(lifetimeMs > 0 ? lifetimeMs : 0),
      m_remainingLife(m_totalLife)
{
    SetDrawLayer(kDrawLayer);
    m_vel = velocity;
}

CParticleStreamer* CParticleStreamer::SetColour(const CColour& colour)
{
    m_particleColour = colour;
    return this;
}

CParticleStreamer* CParticleStreamer::SetWallCollision(bool on)
{
    SetFlag(on, EF_WALL_COLLIDE | EF_WALL_COLLIDE_ALT);
    return this;
}

void CParticleStreamer::Update(int dt)
{
    const int interval = Interval(m_remainingLife, m_totalLife, ParticleDetail::Get());
    if (m_remainingLife != 0)
    {
        m_remainingLife -= dt;
        if (m_remainingLife <= 0)
            EndFlight();
    }
    m_accumulator += dt;
    while (m_accumulator >= interval && m_remainingLife != 0)
    {
        EmitParticle();
        m_accumulator -= interval;
    }
    CParticleSystem::Update(dt);
}

void CParticleStreamer::OnWallCollision()
{
    // Once landed it lies still; a flight that never started has nothing to end.
    if (m_remainingLife != 0)
        EndFlight();
}

void CParticleStreamer::EndFlight()
{
    m_remainingLife = 0;
    m_vel = vect2f();
    OnFlightEnded();
}

void CParticleStreamer::OnFlightEnded()
{
    if (m_world)
        SpawnAlienBloodSplash(*m_world, m_pos, kSplashSize);
}

CParticleStreamer::TrailDraw CParticleStreamer::DrawTrailStart() const
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    TrailDraw draw;
    draw.a = random.GetRange(0.0f, TWO_PI);
    // Drawn and not used: the trail's random sequence keeps its place.
    random.GetRange(0.5f, 1.5f);
    draw.u = random.GetRange(0.0f, 1.0f);
    return draw;
}

void CParticleStreamer::AddTrailParticle(const CSprite* sprite, const TrailDraw& draw, float s,
                                         const CColour& c0, float startAngle)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    CParticle p(sprite);
    p.angle = random.GetRange(-1.0f, 1.0f) * RAD2DEG + startAngle;
    const float spin = random.GetRange(-100.0f, 100.0f);
    const int d0 = random.GetRangeInt(100, 200);
    const int d1 = random.GetRangeInt(150, 200);
    const int d2 = random.GetRangeInt(250, 300);
    const int d3 = random.GetRangeInt(200, 350);
    const vect2f direction(std::cos(draw.a), std::sin(draw.a));
    p.position = m_pos + direction * (0.5f * draw.u);
    p.sortKey = draw.u;
    // Mostly the trail's own drift; a fifth of the flight carries it along.
    const vect2f v = direction * 0.5f + m_vel * 0.2f;
    p.AddKeyframe(v, spin, 0.0f, c0, float(d0), 1.0f);
    p.AddKeyframe(v, spin, 0.6f * s, c0, float(d1), 1.0f);
    p.AddKeyframe(v, spin, s, c0, float(d2), 1.0f);
    p.AddKeyframe(vect2f(), spin, 0.4f * s, CColour(0.0f, 0.0f, 0.0f, 0.0f), float(d3), 0.0f);
    AddParticle(p);
}

void CParticleStreamer::EmitParticle()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const TrailDraw draw = DrawTrailStart();
    const float s = random.GetRange(0.8f, 1.2f) * (1.0f - 0.5f * draw.u) * 0.4f;
    const CColour c0 = m_particleColour * (random.GetRange(0.67f, 1.0f) * 0.7f);
    AddTrailParticle(EffectLook::Sprite("Smoke2"), draw, s, c0, 0.0f);
}
