/*
 * Draws an entity in fixed-function GL: its sprite, its shadow and the overlays that show its
 * state. Draw and the silhouette overlays go through DrawWithShader, which uses the given program
 * when it can and a plain tinted draw otherwise. Nothing here changes the entity, and each routine
 * pops the matrix it pushes.
 */
#include "engine/ColourManager.h"
#include "engine/MathUtil.h"
#include "render/GL.h"
#include "render/GLDraw.h"
#include "render/ShaderProgram.h"
#include "render/Sprite.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/SilhouetteProgram.h"

#include <cmath>

namespace
{
CColour Scaled(const CColour& c, float k)
{
    return CColour(c.r * k, c.g * k, c.b * k, c.a * k);
}

// The overlay colours, looked up once on first use.
struct OverlayColours
{
    CColour invisible1, invisible2, onFire1, onFire2, poisoned1, poisoned2;
    CColour invulnerableCore1, invulnerableCore2, invulnerable1, invulnerable2;

    static const OverlayColours& Get()
    {
        // The values are copied on the first call, so the colour table must be filled by then;
        // later changes to it do not reach the overlays.
        static const OverlayColours colours = []()
        {
            const CColourManager& table = CColourManager::GetInstance();
            OverlayColours c;
            c.invisible1 = table.GetColour("Invisible1");
            c.invisible2 = table.GetColour("Invisible2");
            c.onFire1 = table.GetColour("OnFire1");
            c.onFire2 = table.GetColour("OnFire2");
            c.poisoned1 = table.GetColour("Poisoned1");
            c.poisoned2 = table.GetColour("Poisoned2");
            c.invulnerableCore1 = table.GetColour("InvulnerableCore1");
            c.invulnerableCore2 = table.GetColour("InvulnerableCore2");
            c.invulnerable1 = table.GetColour("Invulnerable1");
            c.invulnerable2 = table.GetColour("Invulnerable2");
            return c;
        }();
        return colours;
    }
};

// A slow pulse between 0 and 1 with the given period in seconds.
float Pulse(float seconds, float period)
{
    // Starts at 0 and peaks at half the period: with period 3 it is 0 at 0 s, 1 at 1.5 s and 0
    // again at 3 s.
    return (1.0f - std::cos(TWO_PI * seconds / period)) / 2.0f;
}
} // namespace

void CEntity::Draw()
{
    DrawWithShader(m_program, m_colour);
}

void CEntity::DrawWithShader(CShaderProgram* program, const CColour& colour)
{
    if (!m_animation.HasFrames())
        return;
    const float scale = m_world ? m_world->GetBaseSpriteScale() : 1.0f;
    // With shaders off, or a null or invalid program, an overlay still appears, but as the sprite
    // tinted in the overlay's colour.
    if (GetUseEntityShaders() && program && program->IsValid())
    {
        glPushMatrix();
        // GL applies these to the sprite last to first: it is scaled, turned about its own origin,
        // then moved into place.
        glTranslatef(m_pos.x, m_pos.y, 0.0f);
        glRotatef(m_angle, 0.0f, 0.0f, 1.0f);
        glScalef(scale, scale, 1.0f);
        colour.ApplyGL();
        if (const CSprite* sprite = m_animation.GetCurrentSprite())
            sprite->DrawWithProgram(program, true);
        glPopMatrix();
        return;
    }
    CShaderProgram::UseNone();
    glPushMatrix();
    glTranslatef(m_pos.x, m_pos.y, 0.0f);
    glRotatef(m_angle, 0.0f, 0.0f, 1.0f);
    colour.ApplyGL();
    m_animation.DrawScaled(scale);
    glPopMatrix();
}

void CEntity::DrawShadow()
{
    if (!GetDrawShadows() || m_shadowOffset <= 0.0f || m_shadowAlpha <= 0.0f || !m_animation.HasFrames())
        return;
    static const float k = 1.0f / std::sqrt(2.0f);
    const float scale = m_world ? m_world->GetBaseSpriteScale() : 1.0f;
    CShaderProgram::UseNone();
    glPushMatrix();
    // The offset comes before the rotation, so the shadow falls the same way whatever the entity's
    // angle. An offset of 10 moves it by about (7.07, -7.07), a distance of 10.
    glTranslatef(k * m_shadowOffset, -k * m_shadowOffset, 0.0f);
    glTranslatef(m_pos.x, m_pos.y, 0.0f);
    glRotatef(m_angle, 0.0f, 0.0f, 1.0f);
    glColor4f(0.0f, 0.0f, 0.0f, m_shadowAlpha);
    m_animation.DrawScaled(scale);
    glPopMatrix();
}

void CEntity::DrawStatusOverlays()
{
    if (!GetNotable())
        return;
    const OverlayColours& colours = OverlayColours::Get();
    // Milliseconds to seconds. The pulses follow game time, so they stand still whenever it does.
    const float t = (m_world ? m_world->GetGameTime() : 0) / 1000.0f;

    if (m_invisible)
        DrawWithShader(GetSilhouetteProgram(),
                       LerpColour(colours.invisible2, colours.invisible1, Pulse(t, 1.0f)));

    if (GetIsInvulnerable())
    {
        const float recovered = GetDamageRecoveryFraction();
        // Squaring keeps the blend near its just-hit end for longer: half recovered gives 0.25.
        DrawWithShader(GetSilhouetteProgram(), LerpColour(colours.invulnerableCore2,
                                                          colours.invulnerableCore1, recovered * recovered));
        const int maximum = m_invulnerability.GetMaximum();
        const float q = maximum > 0 ? static_cast<float>(m_invulnerability.GetValue()) / maximum : 0.0f;
        // Runs on the time left, not game time: at whole seconds left w is 0 and the disc reaches
        // 1.5 beyond the selection radius, at half seconds 1.
        const float w = Pulse(m_invulnerability.GetValue() / 1000.0f, 1.0f);
        const float f = GetInvulnerabilityFadeFactor();
        const float radius = GetSelectionRadius() + w + 1.5f * (1.0f - w);
        // The terms add up so that a lower fade factor shifts the blend upwards: f = 1 gives 0 to
        // 0.4 over a pulse, f = 0.5 gives 0.4 to 0.8.
        const float u = (1.0f - f) / 2.0f - 0.3f * f + 0.3f * (1.0f - w) + 0.7f * w;
        // The seventh power holds the disc near full strength until the end: half the time left
        // gives 0.99, a tenth about 0.52, none 0.
        const CColour disc = Scaled(LerpColour(colours.invulnerable1, colours.invulnerable2, u),
                                    1.0f - std::pow(1.0f - q, 7.0f));
        CShaderProgram::UseNone();
        glDisable(GL_TEXTURE_2D);
        glPushMatrix();
        glTranslatef(m_pos.x, m_pos.y, 0.0f);
        disc.ApplyGL();
        DrawCircle(radius, true);
        DrawCircle(0.8f * radius, true);
        glPopMatrix();
        glEnable(GL_TEXTURE_2D);
    }

    if (m_heat.GetValue() != 0)
    {
        // Half heat shows at a quarter strength. Heat hides the poison overlay, which is a branch
        // of the same test.
        const float heat = static_cast<float>(m_heat.GetValue()) / m_heat.GetMaximum();
        DrawWithShader(GetSilhouetteProgram(),
                       Scaled(LerpColour(colours.onFire2, colours.onFire1, Pulse(t, 3.0f)), heat * heat));
    }
    else if (GetIsPoisoned() && m_team == GetPlayerTeam())
    {
        DrawWithShader(GetSilhouetteProgram(),
                       LerpColour(colours.poisoned2, colours.poisoned1, Pulse(t, 3.0f)));
    }
}
