#include "effects/EnergyBeam.h"

#include "effects/EffectLook.h"
#include "engine/MathUtil.h"
#include "render/GL.h"
#include "render/Sprite.h"
#include "world/core/EntityWorld.h"

#include <cmath>

namespace
{
constexpr int kDrawLayer = 9;
// A faded beam narrows to this, never to nothing, so it thins out rather
// than vanishing while it still has colour.
constexpr float kFadedWidth = 0.5f;
} // namespace

CEnergyBeam::CEnergyBeam(IEntityWorld* world, const vect2f& start, const vect2f& end)
    : CEntity(world), m_end(end)
{
    SetTeam(TEAM_NONE);
    // Effects stay out of the grid: area queries never see them.
    SetFlag(false, EF_IN_GRID);
    SetDrawLayer(kDrawLayer);
    m_pos = start;
}

void CEnergyBeam::Update(int dt)
{
    // No base update: a beam neither moves nor burns.
    m_remaining = ClampInt(m_remaining - dt, 0, m_fadeMs);
    if (m_remaining == 0)
        Kill();
}

float CEnergyBeam::GetFade() const
{
    if (m_fadeMs <= 0)
        return 1.0f;
    // The square root fades fast at first: a beam let go dims at once.
    return std::sqrt(1.0f - static_cast<float>(m_remaining) / m_fadeMs);
}

float CEnergyBeam::GetDrawnWidth() const
{
    const float e = GetFade();
    return m_width * (1.0f - e) + kFadedWidth * e;
}

CColour CEnergyBeam::GetDrawnColour() const
{
    return m_beamColour * (1.0f - GetFade());
}

void CEnergyBeam::Draw()
{
    const CColour colour = GetDrawnColour();
    const float halfWidth = GetDrawnWidth() * 0.5f;
    const vect2f along = EffectLook::Direction(m_end - m_pos);
    const vect2f side(-along.y * halfWidth, along.x * halfWidth);

    const CSprite* beam = EffectLook::Sprite("Beam");
    beam->BindTexture();
    colour.ApplyGL();
    glBegin(GL_QUADS);
    beam->EmitQuad(m_pos - side, m_pos + side, m_end + side, m_end - side);
    glEnd();

    // A small glow where it leaves its source, a wide soft one where it lands.
    const CSprite* end = EffectLook::Sprite("BeamEnd");
    const float scale = GetWorld()->GetBaseSpriteScale();
    glPushMatrix();
    glTranslatef(m_pos.x, m_pos.y, 0.0f);
    colour.ApplyGL();
    end->DrawScaled(scale * 0.5f);
    glPopMatrix();
    glPushMatrix();
    glTranslatef(m_end.x, m_end.y, 0.0f);
    (colour * 0.5f).ApplyGL();
    end->DrawScaled(scale);
    glPopMatrix();
}
