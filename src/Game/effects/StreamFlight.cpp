#include "effects/StreamFlight.h"

#include "effects/ParticleDetail.h"
#include "effects/ParticleSystem.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"

#include <cmath>

namespace
{
// Interval bases in ms at the start and the end of the flight, before the
// halving and the detail.
constexpr float kStartBase = 5.0f;
constexpr float kEndBase = 20.0f;
// The share of the trail kept at detail 0.
constexpr float kDetailFloor = 0.3f;
} // namespace

int CStreamFlight::Interval(int remaining, int total, float detail)
{
    const float k = ParticleDetail::Factor(detail, kDetailFloor);
    // A flight of no length is over.
    const float g = total > 0 ? 1.0f - static_cast<float>(remaining) / static_cast<float>(total) : 1.0f;
    const int base = static_cast<int>(kEndBase * g + kStartBase * (1.0f - g));
    return ParticleDetail::GuardPeriod(static_cast<float>(base) * 0.5f / k);
}

CStreamFlight::CStreamFlight(int lifetimeMs) : m_total(lifetimeMs > 0 ? lifetimeMs : 0), m_remaining(m_total)
{
}

CStreamFlight::Advance CStreamFlight::Step(int dt, float detail)
{
    Advance step;
    const int interval = Interval(m_remaining, m_total, detail);
    if (m_remaining != 0)
    {
        m_remaining -= dt;
        if (m_remaining <= 0)
        {
            m_remaining = 0;
            step.ended = true;
        }
    }
    m_accumulator += dt;
    while (m_accumulator >= interval && m_remaining != 0)
    {
        ++step.particles;
        m_accumulator -= interval;
    }
    return step;
}

bool CStreamFlight::End()
{
    if (m_remaining == 0)
        return false;
    m_remaining = 0;
    return true;
}

CStreamFlight::TrailDraw CStreamFlight::DrawTrailStart()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    TrailDraw draw;
    draw.a = random.GetRange(0.0f, TWO_PI);
    // Drawn and not used: the trail's random sequence keeps its place.
    random.GetRange(0.5f, 1.5f);
    draw.u = random.GetRange(0.0f, 1.0f);
    return draw;
}

void CStreamFlight::AddTrailParticle(CParticleSystem& system, const CSprite* sprite, const TrailDraw& draw,
                                     float s, const CColour& c0, float startAngle)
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
    p.position = system.GetPos() + direction * (0.5f * draw.u);
    p.sortKey = draw.u;
    // Mostly the trail's own drift; a fifth of the flight carries it along.
    const vect2f v = direction * 0.5f + system.GetVel() * 0.2f;
    p.AddKeyframe(v, spin, 0.0f, c0, float(d0), 1.0f);
    p.AddKeyframe(v, spin, 0.6f * s, c0, float(d1), 1.0f);
    p.AddKeyframe(v, spin, s, c0, float(d2), 1.0f);
    p.AddKeyframe(vect2f(), spin, 0.4f * s, CColour(0.0f, 0.0f, 0.0f, 0.0f), float(d3), 0.0f);
    system.AddParticle(p);
}
