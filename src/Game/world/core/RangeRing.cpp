/*
 * Draws an entity's one or two range circles and, in a separate call, a tinted disc over the
 * primary range. The two colour methods copy a set of colours and thicknesses out of the shared
 * managers, so a later change there shows only once one of them runs again. Drawing combines those
 * copies with the radii and the entity's current position.
 */
#include "world/core/RangeRing.h"

#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "render/GL.h"
#include "render/GLDraw.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"

CRangeRing::CRangeRing(CEntity* entity) : m_entity(entity)
{
    // The radii start at 0, so a new ring has its look but draws nothing until a radius is set.
    UseDefaultColours();
}

void CRangeRing::UseDefaultColours()
{
    const CColourManager& colours = CColourManager::GetInstance();
    const CConstantManager& constants = CConstantManager::GetInstance();
    m_primaryColour = colours.GetColour("RangeRingPrimary");
    m_secondaryColour = colours.GetColour("RangeRingSecondary");
    m_tertiaryColour = colours.GetColour("RangeRingTertiary");
    m_primaryThickness = constants.GetFloat("RangeRingPrimaryThickness", 0.0f);
    m_secondaryThickness = constants.GetFloat("RangeRingSecondaryThickness", 0.0f);
}

void CRangeRing::UseAltColours()
{
    const CColourManager& colours = CColourManager::GetInstance();
    const CConstantManager& constants = CConstantManager::GetInstance();
    m_primaryColour = colours.GetColour("RangeRingPrimaryAlt");
    m_secondaryColour = colours.GetColour("RangeRingSecondaryAlt");
    m_primaryThickness = constants.GetFloat("RangeRingPrimaryThicknessAlt", 0.0f);
    m_secondaryThickness = constants.GetFloat("RangeRingSecondaryThicknessAlt", 0.0f);
}

void CRangeRing::Draw()
{
    // Pixels times this give world units, which keeps the line width steady under zoom: a
    // thickness of 3 at an inverse scale of 0.5 becomes 1.5 units.
    const float pixel = m_entity->GetWorld()->GetInvCameraScale();
    glPushMatrix();
    glTranslatef(m_entity->GetPos().x, m_entity->GetPos().y, 0.0f);
    if (m_primaryRadius > 0.0f)
        DrawSoftRing(m_primaryRadius, m_primaryThickness * pixel, 2.0f * pixel, m_primaryColour);
    if (m_secondaryRadius > 0.0f)
        DrawSoftRing(m_secondaryRadius, m_secondaryThickness * pixel, 2.0f * pixel, m_secondaryColour);
    glPopMatrix();
}

void CRangeRing::DrawAltDisc()
{
    if (!m_altFlag || m_primaryRadius <= 0.0f)
        return;
    glPushMatrix();
    glTranslatef(m_entity->GetPos().x, m_entity->GetPos().y, 0.0f);
    m_tertiaryColour.ApplyGL();
    DrawCircle(m_primaryRadius, true);
    glPopMatrix();
}
