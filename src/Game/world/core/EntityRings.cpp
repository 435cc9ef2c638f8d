/*
 * Turns an entity's hit points and progress values into two-coloured segmented rings round it.
 * Draw decides which rings are due, the method for each kind supplies a fraction, and DrawRing
 * sizes and places the ring from the entity's selection radius and the world's scales. Colours and
 * most constants are looked up by name through Look, which fills one table shared by the rings of
 * every entity. ForgetCachedLook marks that table stale, so the next draw of a kind fills its
 * entry again.
 */
#include "world/core/EntityRings.h"

#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "render/GL.h"
#include "render/GLDraw.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"

#include <string>

namespace
{
// What one ring kind reads by name: constants, then colours.
struct RingNames
{
    const char* divisions;
    const char* gap;
    const char* thickness;
    const char* thicknessScale;
    const char* scaleBias;
    // The colour that goes with the fraction handed to DrawRing; second goes with the remainder.
    const char* first;
    const char* second;
    const char* firstOtherTeam;
    const char* secondOtherTeam;
};

// Indexed by RingKind, so the rows must keep the enum's order. The health row names its empty
// colour first because DrawHealthRing passes the part lost; the other rows name the full colour
// first because they pass the part done. Those two also repeat one colour pair, so their rings
// look the same for either side.
const RingNames kRingNames[] = {
    {"HPRingDivisions", "HPRingGapSize", "HPRingThickness", "HPRingThicknessScale", "HPRingScaleBias",
     "HPRingEmpty", "HPRingFull", "HPRingEmpty2", "HPRingFull2"},
    {"BuildRingDivisions", "BuildRingGapSize", "BuildRingThickness", "BuildRingThicknessScale",
     "BuildRingScaleBias", "BuildRingFull", "BuildRingEmpty", "BuildRingFull", "BuildRingEmpty"},
    {"ActRingDivisions", "ActRingGapSize", "ActRingThickness", "ActRingThicknessScale", "ActRingScaleBias",
     "ActRingFull", "ActRingEmpty", "ActRingFull", "ActRingEmpty"},
};

// Read once per kind so that a frame of many rings costs no name lookups
// beyond the two thickness constants, which stay tweakable live.
struct RingLook
{
    bool loaded = false;
    float separator = 0.0f;
    int divisions = 0;
    float gap = 0.0f;
    float scaleBias = 0.0f;
    CColour first, second, firstOtherTeam, secondOtherTeam;
};

// One entry per RingKind before RK_COUNT: a new kind needs a larger array here and a row in
// kRingNames.
RingLook g_looks[3];

// The reference points into the shared table, so a later reload changes the values behind it.
const RingLook& Look(int kind)
{
    RingLook& look = g_looks[kind];
    if (!look.loaded)
    {
        const RingNames& names = kRingNames[kind];
        const CConstantManager& constants = CConstantManager::GetInstance();
        const CColourManager& colours = CColourManager::GetInstance();
        look.separator = constants.GetFloat("RingSeparatorSize", 0.0f);
        look.divisions = constants.GetInt(names.divisions, 0);
        look.gap = constants.GetFloat(names.gap, 0.0f);
        look.scaleBias = constants.GetFloat(names.scaleBias, 0.0f);
        look.first = colours.GetColour(names.first);
        look.second = colours.GetColour(names.second);
        look.firstOtherTeam = colours.GetColour(names.firstOtherTeam);
        look.secondOtherTeam = colours.GetColour(names.secondOtherTeam);
        look.loaded = true;
    }
    return look;
}
} // namespace

void CEntityRings::ForgetCachedLook()
{
    // Only the flags are cleared; the old values stay in place until Look overwrites them.
    for (RingLook& look : g_looks)
        look.loaded = false;
}

bool CEntityRings::IsHealthRingShown() const
{
    return m_healthRingEnabled && m_entity->GetHitPoints() != m_entity->GetMaxHitPoints();
}

void CEntityRings::Draw()
{
    if (IsHealthRingShown())
        DrawHealthRing();
    // Both rings would fill the same band inside the selection circle, so a build in progress
    // hides the activation ring until it reaches 1.
    if (IsBuildRingShown())
        DrawBuildRing();
    else if (IsActivationRingShown())
        DrawActivationRing();
}

void CEntityRings::DrawHealthRingIfHidden()
{
    // The exact opposite of Draw's test: calling both for an entity in the same state draws its
    // health ring once.
    if (!IsHealthRingShown())
        DrawHealthRing();
}

void CEntityRings::DrawHealthRing()
{
    // With 30 of 40 hit points the fraction is 1 - 0.75 = 0.25. The cast matters: an integer
    // division would give 0 and show everything as lost.
    const int maximum = m_entity->GetMaxHitPoints();
    // An entity without hit points shows a full ring rather than a division by zero.
    const float lost = maximum > 0 ? 1.0f - static_cast<float>(m_entity->GetHitPoints()) / maximum : 0.0f;
    DrawRing(RK_HEALTH, lost);
}

void CEntityRings::DrawBuildRing()
{
    DrawRing(RK_BUILD, m_buildProgress);
}

void CEntityRings::DrawActivationRing()
{
    DrawRing(RK_ACTIVATION, m_activationProgress);
}

void CEntityRings::DrawRing(RingKind kind, float fillFraction)
{
    const RingLook& look = Look(kind);
    const RingNames& names = kRingNames[kind];
    const CConstantManager& constants = CConstantManager::GetInstance();
    const IEntityWorld* world = m_entity->GetWorld();
    const float pixel = world->GetInvCameraScale();
    const float radius = m_entity->GetSelectionRadius();
    const float thickness =
        constants.GetFloat(names.thickness, 0.0f) + constants.GetFloat(names.thicknessScale, 0.0f) * radius;
    // A bias of 0 scales the ring with the world like the sprites, 1 keeps it
    // `thickness` pixels wide at every zoom.
    const float scale = (1.0f - look.scaleBias) * world->GetBaseSpriteScale() + look.scaleBias * pixel;
    // Half the separator falls on each side of the selection circle: with radius 30 and separator
    // 4 the health ring starts at 32 and the inner ring ends at 28. Thickness then grows away from
    // the circle on both sides, so it never eats into the gap.
    const float halfSeparator = look.separator / 2.0f;
    float inner;
    float outer;
    if (kind == RK_HEALTH)
    {
        inner = radius + halfSeparator;
        outer = inner + scale * thickness;
    }
    else
    {
        outer = radius - halfSeparator;
        inner = outer - scale * thickness;
    }
    const bool playerSide = m_entity->GetTeam() == TEAM_BLUE;
    const CColour& first = playerSide ? look.first : look.firstOtherTeam;
    const CColour& second = playerSide ? look.second : look.secondOtherTeam;

    // The ring is drawn round the origin, so the origin is moved to the entity; the pop keeps that
    // shift from adding up over the following rings.
    glPushMatrix();
    glTranslatef(m_entity->GetPos().x, m_entity->GetPos().y, 0.0f);
    DrawSegmentedRingFraction(inner, outer, 2.0f * pixel, look.divisions, look.gap, fillFraction, first,
                              second);
    glPopMatrix();
}
