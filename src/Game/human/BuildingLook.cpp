/*
 * Turns the owner's status and side into a tint, a sprite, rings, a shadow and a light, writing
 * several of them straight into the owner's own fields. ShowStatus has to run after a change of
 * status or side, because nothing here watches for one, while Update refreshes the shadow and the
 * build ring. DrawHead reads the colour and shadow strength these leave on the owner, so the head
 * matches the body.
 */
#include "human/BuildingLook.h"

#include "engine/ColourManager.h"
#include "human/HumanBuilding.h"
#include "render/AnimationPlayer.h"
#include "render/LightMap.h"
#include "render/ShaderProgram.h"
#include "world/core/EntityWorld.h"

#include "render/GL.h"

#include <cmath>

namespace
{
constexpr float kShadowAlpha = 0.4f;
constexpr float kLightRadiusPerUnit = 8.0f;
} // namespace

CBuildingLook::CBuildingLook(CHumanBuilding* owner) : m_owner(owner), m_rings(owner), m_range(owner)
{
    m_rings.SetHealthRingEnabled(true);
}

void CBuildingLook::Update()
{
    // DrawHead tests this same value, so at zero the head loses its shadow along with the body.
    m_owner->m_shadowAlpha = m_owner->GetNotable() ? kShadowAlpha : 0.0f;
    m_rings.SetBuildProgress(m_owner->GetConstruction().GetProgress());
}

void CBuildingLook::ShowStatus()
{
    UpdateStatusColour();
    UpdateStatusSprite();
}

void CBuildingLook::UpdateStatusColour()
{
    // Looked up on each change of status, which is rare: the colour tables
    // may be loaded again between levels.
    const bool infested = m_owner->GetIsInfested();
    const char* name = "BuildingPlanned";
    switch (m_owner->GetStatus())
    {
    case CHumanBuilding::BS_COMPLETE:
        // The side changes the tint only for a finished building or one under construction; a ruin
        // or a plan looks the same for both.
        name = infested ? "BuildingInfested" : "BuildingComplete";
        break;
    case CHumanBuilding::BS_RUINED:
        name = "BuildingRuined";
        break;
    case CHumanBuilding::BS_PLANNED:
        name = "BuildingPlanned";
        break;
    case CHumanBuilding::BS_CONSTRUCTING:
        name = infested ? "BuildingConstructingInfested" : "BuildingConstructing";
        break;
    }
    m_owner->SetColour(CColourManager::GetInstance().GetColour(name));
}

void CBuildingLook::UpdateStatusSprite()
{
    switch (m_owner->GetStatus())
    {
    case CHumanBuilding::BS_PLANNED:
    case CHumanBuilding::BS_CONSTRUCTING:
        // Both stages share one sprite, so the tint is what tells a planned site from one being
        // built.
        SetSpriteState("Blueprint");
        break;
    case CHumanBuilding::BS_RUINED:
        SetSpriteState("Ruined");
        break;
    case CHumanBuilding::BS_COMPLETE:
        SetSpriteState(m_owner->GetIsInfested() ? "Infested" : "Complete");
        break;
    }
}

void CBuildingLook::SetSpriteName(const std::string& name)
{
    m_spriteName = name;
    UpdateStatusSprite();
}

void CBuildingLook::SetSpriteState(const std::string& state)
{
    // The ring follows the new sprite's size, unless that sprite has none.
    const float previous = m_owner->m_ringRadius;
    // A marker for "no size given": if the ring was 40 and the new sprite leaves -1 here, the 40
    // is put back below.
    m_owner->m_ringRadius = -1.0f;
    m_owner->SetAnimationByName(m_spriteName + state, true);
    if (m_owner->m_ringRadius <= 0.0f)
        m_owner->m_ringRadius = previous;
}

void CBuildingLook::Light()
{
    IEntityWorld* world = m_owner->GetWorld();
    if (m_unlit || !world)
        return;
    // The light is filed under the owner's handle key, which Unlight uses to find it again. A
    // building of radius 50 gets a light of radius 400.
    world->GetLightMap().AddLight(m_owner->GetPos(), kLightRadiusPerUnit * m_owner->GetRadius(),
                                  m_owner->GetHandleKey(), 0, CColour(0.5f, 0.5f, 0.8f, 1.0f));
}

void CBuildingLook::Unlight()
{
    if (IEntityWorld* world = m_owner->GetWorld())
        world->GetLightMap().RemoveLightsOf(m_owner->GetHandleKey());
}

void CBuildingLook::ShowInfestedRange(bool infested)
{
    m_range.SetAltFlag(infested);
    if (infested)
        m_range.UseAltColours();
    else
        m_range.UseDefaultColours();
}

void CBuildingLook::DrawHead(const CAnimationPlayer& head, float angle, bool withShadow) const
{
    if (!head.HasFrames())
        return;
    const IEntityWorld* world = m_owner->GetWorld();
    const float scale = world ? world->GetBaseSpriteScale() : 1.0f;
    const vect2f& pos = m_owner->GetPos();
    // The matrix and colour calls below are fixed-function state, which a bound shader program
    // need not use.
    CShaderProgram::UseNone();
    if (withShadow && CEntity::GetDrawShadows() && m_owner->m_shadowOffset > 0.0f &&
        m_owner->m_shadowAlpha > 0.0f)
    {
        // Twice the body's own shadow offset: the head stands higher.
        const float k = 2.0f / std::sqrt(2.0f) * m_owner->m_shadowOffset;
        glPushMatrix();
        // The shift is k along each axis, down and to the right: for an offset of 10, k is about
        // 14.1, which makes a diagonal distance of 20.
        glTranslatef(pos.x + k, pos.y - k, 0.0f);
        glRotatef(angle, 0.0f, 0.0f, 1.0f);
        glColor4f(0.0f, 0.0f, 0.0f, m_owner->m_shadowAlpha);
        head.DrawScaled(scale);
        glPopMatrix();
    }
    glPushMatrix();
    glTranslatef(pos.x, pos.y, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    // Sets the tint after the shadow pass, which leaves black as the current colour.
    m_owner->GetColour().ApplyGL();
    head.DrawScaled(scale);
    glPopMatrix();
}
