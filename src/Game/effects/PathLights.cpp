/*
 * Lays short-lived lights along a path, from its last point to its first, over and over. Each
 * Update ages the lights, moves the head, drops a light near it when the timer runs out and then
 * checks the holders; Draw derives a light's size and brightness from its remaining life. Stop
 * only ends the emission, and the entity dies on a later update, once m_lights is empty.
 */
#include "effects/PathLights.h"

#include "effects/EffectLook.h"
#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "render/GL.h"
#include "render/ShaderProgram.h"
#include "render/Sprite.h"
#include "world/core/EntityWorld.h"
#include "world/core/PointerTypes.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kDrawLayer = 3;
constexpr float kRingRadius = 4.0f;
constexpr float kHeadSpeed = 160.0f; // units per second
constexpr float kSmallest = 1.0f;
constexpr float kGrowth = 3.0f;
// Bigger lights live longer: from the shortest life to the shortest plus this.
constexpr float kShortestLifeMs = 500.0f;
constexpr float kLifeRangeMs = 1500.0f;
} // namespace

CPathLights::CPathLights(IEntityWorld* world, const std::vector<vect2f>& path)
    : CEntity(world), m_first(EffectLook::Colour("TremorWaveEffect1")),
      m_second(EffectLook::Colour("TremorWaveEffect2")), m_path(path)
{
    m_sprite = EffectLook::Sprite("TremorWave");
    SetTeam(TEAM_NONE);
    SetFlag(false, EF_IN_GRID);
    SetDrawLayer(kDrawLayer);
    m_ringRadius = kRingRadius;
    if (m_path.size() < 2)
    {
        // A path search that found no way hands over one point or none.
        CLog::GetInstance().Printf("Path lights need a path of two points or more, not %zu: none shown",
                                   m_path.size());
        Kill();
        return;
    }
    m_pos = m_head = m_path.back();
}

CPathLights* CPathLights::SetSprite(const char* name)
{
    m_sprite = EffectLook::Sprite(name ? name : "");
    return this;
}

CPathLights* CPathLights::SetColours(const CColour& first, const CColour& second)
{
    m_first = first;
    m_second = second;
    return this;
}

CPathLights* CPathLights::SetSpread(float spread)
{
    m_spread = spread;
    return this;
}

void CPathLights::ShowPointer()
{
    if (m_world)
        m_pointer = m_world->AddPointerNotice(this, PNT_ALIEN_WARNING);
}

void CPathLights::AddHolder(CEntity* holder)
{
    if (holder)
        m_holders.emplace_back(holder);
    m_pointer.Release();
}

void CPathLights::Update(int dt)
{
    // Tested before the lights age, so when the last light of a stopped stream goes in this
    // update, the entity dies in the next one.
    if ((!m_emitting && m_lights.empty()) || GetIsDead())
    {
        Kill();
        return;
    }
    for (Light& light : m_lights)
        light.remaining = std::max(0, light.remaining - dt);
    // Lives are random, so a light can run out behind a longer-lived one. It then waits in the
    // deque, where Draw gives it a brightness of 0.
    while (!m_lights.empty() && m_lights.front().remaining == 0)
        m_lights.pop_front();

    if (m_path.size() >= 2)
        StepHead(dt);

    if (m_emitting)
    {
        // The timer starts at 0, so the first update already emits. It is reset rather than topped
        // up, so a long step still leaves a single light.
        m_timer -= dt;
        if (m_timer <= 0)
        {
            EmitLight();
            m_timer = m_interval;
        }
    }

    // Remembered before the sweep: lights that never had a holder, such as a script's arrows, must
    // not stop because the list is empty.
    const bool hadHolders = !m_holders.empty();
    for (size_t i = 0; i < m_holders.size();)
    {
        if (m_holders[i].GetIsValid())
        {
            ++i;
            continue;
        }
        // The last holder fills the gap, as their order does not matter; i stays put so that the
        // moved one is checked too.
        m_holders[i] = m_holders.back();
        m_holders.pop_back();
    }
    if (hadHolders && m_holders.empty())
        Stop();
}

void CPathLights::StepHead(int dt)
{
    // Segments count from the path's end. With three points, segment 0 runs from m_path[2] to
    // m_path[1], segment 1 from m_path[1] to m_path[0], and segment 2 has both ends at m_path[0],
    // which is the turn.
    const int n = static_cast<int>(m_path.size());
    const vect2f a = m_segment < n ? m_path[n - 1 - m_segment] : m_path[0];
    const vect2f b = m_segment + 1 < n ? m_path[n - 2 - m_segment] : m_path[0];
    // m_fraction is a share of the segment, so the distance covered is divided by this length: 16
    // ms cover 2.56 units, a tenth of a segment of 25.6.
    const float length = (a - b).FLength();
    // A segment of no length (the turn at the path's start, or two points
    // alike) is passed in one step rather than divided by.
    if (length > 0.0f)
        m_fraction += (static_cast<float>(dt) * kHeadSpeed / 1000.0f) / length;
    else
        m_fraction = 2.0f;
    if (m_fraction > 1.0f)
    {
        m_segment += 1;
        m_fraction = 0.0f;
        if (m_segment >= n)
            m_segment = 0; // starts over at the last point
    }
    m_head = a * (1.0f - m_fraction) + b * m_fraction;
    m_heading = EffectLook::Heading(b - a) * RAD2DEG;
}

void CPathLights::EmitLight()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    Light light;
    // The length is drawn before the direction, in that order every time.
    const float distance = random.GetRange(0.0f, m_spread);
    const float direction = random.GetRange(0.0f, TWO_PI);
    light.position = m_head + MakePolar(distance, direction);
    light.angle = m_heading;
    // One roll sets both size and life, which ties them together: u = 0.5 gives size 2.5 and 1250
    // ms. The colour blend has a roll of its own.
    const float u = random.GetRange(0.0f, 1.0f);
    light.size = kSmallest + kGrowth * u;
    light.total = light.remaining = static_cast<int>(kShortestLifeMs + kLifeRangeMs * u);
    const float v = random.GetRange(0.0f, 1.0f);
    light.colour = m_first * (1.0f - v) + m_second * v;
    m_lights.push_back(light);
}

void CPathLights::Draw()
{
    if (!m_sprite)
        return;
    CShaderProgram::UseNone();
    for (const Light& light : m_lights)
    {
        glPushMatrix();
        glTranslatef(light.position.x, light.position.y, 0.0f);
        glRotatef(light.angle, 0.0f, 0.0f, 1.0f);
        // p runs from 0 at birth to 1 at the end. The division holds because EmitLight gives each
        // light a total of at least 500 ms.
        const float p = 1.0f - static_cast<float>(light.remaining) / static_cast<float>(light.total);
        // Rises from 0 to full at half the life and falls back to 0: p = 0.25 and p = 0.75 both
        // give 0.5.
        const float brightness = 1.0f - 2.0f * std::fabs(0.5f - p);
        (light.colour * brightness).ApplyGL();
        // Half the quad's side, so a light of size 2.5 ends 5 units wide; it keeps growing while
        // it darkens.
        const float h = p * light.size;
        m_sprite->DrawQuad(-h, h, -h, h);
        glPopMatrix();
    }
}
