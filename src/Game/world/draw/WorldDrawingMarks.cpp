/*
 * Draws the marks that tie the player's orders and pointer to entities: selection glow, rings,
 * wedges, order paths and the building preview. The input mode, the pointer targets and the
 * pending action decide what appears, while the squad's marines supply routes and grenade targets.
 * Positions are in world units, and the camera's inverse scale converts pixel sizes, so line
 * widths stay constant on screen at any zoom. Handles and keys can outlive their entities, so each
 * lookup is tested before use. DrawSelectionGlow also reorders the level's shared selection.
 */
#include "world/draw/WorldDrawing.h"

#include "world/contracts/BuildingPlacement.h"

#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/MathUtil.h"
#include "map/VectorMap.h"
#include "render/GL.h"
#include "render/GLDraw.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"
#include "world/contracts/Activatable.h"
#include "world/core/Entity.h"
#include "world/core/EntityHandleTable.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/HumanForces.h"
#include "world/draw/WorldCamera.h"
#include "world/contracts/WorldInputHandler.h"
#include "world/core/EntityRings.h"
#include "world/core/RangeRing.h"
#include "world/core/SilhouetteProgram.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// Twice a second between the two grenade-target colours.
constexpr float kTargetPulseHz = 2.0f;

// A ring of wedges pointing in at an entity. The count follows how large the
// ring looks on screen, so a far-off target keeps a few small wedges instead
// of a crowd of overlapping ones.
struct WedgeRing
{
    float turnPerStep;  // degrees per n ms of game time
    float nearFraction; // of the radius, at the pulse's low point
    float farFraction;  // at its high point
    bool shrinkSmall;   // wedges shrink on rings under three wedges round
    CColour colour;
};
constexpr float kWedgeRadiusFraction = 0.8f;
constexpr float kWedgeFill = 0.75f; // of the circumference the wedges would cover side by side
constexpr int kMinWedges = 3;
constexpr int kMaxWedges = 6;
// One full swing, out, in and back, takes this long.
constexpr float kWedgePulseMs = 500.0f;

// Here pixel is the world size of one screen pixel and t the game time in milliseconds, which
// drives both the turning and the pulse.
void DrawWedgeRing(const CEntity& entity, const WedgeRing& look, const CSprite& wedge, float pixel, int t)
{
    if (wedge.GetWidth() <= 0.0f || pixel <= 0.0f)
        return; // no art: nothing to count the ring in
    const float r = entity.GetSelectionRadius() * kWedgeRadiusFraction;
    // The circumference in pixels, divided by the wedge width, times the fill. With r = 20, pixel
    // = 0.5 and a wedge 32 wide: 251 / 32 * 0.75 = 5.9, cut to 5 wedges. Zoomed out to pixel = 2
    // it is 1.47, which is raised to 3 wedges; with shrinkSmall they are drawn at 1.47 / 3, about
    // half size, so they don't overlap.
    const float c = (TWO_PI * r / pixel) / wedge.GetWidth() * kWedgeFill;
    const int n = static_cast<int>(
        std::min(std::max(c, static_cast<float>(kMinWedges)), static_cast<float>(kMaxWedges)));
    const float size = look.shrinkSmall ? pixel * std::min(std::max(c / 3.0f, 0.0f), 1.0f) : pixel;
    // Swings between 0 and 1: 0.5 at t = 0, 1 at 125 ms (the far distance), 0 at 375 ms (the near
    // one).
    const float f = 0.5f * std::sin(TWO_PI * static_cast<float>(t) / kWedgePulseMs) + 0.5f;
    const float distance = (f * look.farFraction + (1.0f - f) * look.nearFraction) * r;
    look.colour.ApplyGL();
    for (int i = 0; i < n; ++i)
    {
        // The integer division moves the ring on one step every n ms, so a ring of 3 wedges turns
        // twice as fast as one of 6. Wedge i then adds its even share of the circle.
        const float degrees =
            static_cast<float>(t / n) * look.turnPerStep + static_cast<float>(i) * 360.0f / n;
        const float radians = degrees * PI / 180.0f;
        glPushMatrix();
        glTranslatef(entity.GetPos().x + distance * std::cos(radians),
                     entity.GetPos().y + distance * std::sin(radians), 0.0f);
        // Coming after the translation, this turns the wedge about its own origin, in line with
        // its ray from the entity.
        glRotatef(degrees, 0.0f, 0.0f, 1.0f);
        wedge.DrawScaled(size);
        glPopMatrix();
    }
}

// Null for a null entity and for one that is not a marine, so callers need a single test.
const IMarine* MarineOf(const CEntity* entity)
{
    return dynamic_cast<const IMarine*>(entity);
}

} // namespace

void CWorldDrawing::DrawSelectionGlow()
{
    const CColourManager& colours = CColourManager::GetInstance();
    const CColour& centre = colours.GetColour("SelectionStart");
    const CColour& edge = colours.GetColour("SelectionEnd");
    const float bias = CConstantManager::GetInstance().GetFloat("SelectionGradientBias", 0.0f);
    const float pixel = m_level.camera.GetInvScale();
    std::vector<EHandle<>>& selection = m_level.selection;
    for (const EHandle<>& handle : selection)
    {
        const CEntity* entity = handle.GetPtr();
        if (!entity)
            continue;
        glPushMatrix();
        glTranslatef(entity->GetPos().x, entity->GetPos().y, 0.0f);
        // A two-pixel soft rim at any zoom.
        DrawGlowDisc(entity->GetSelectionRadius(), 2.0f * pixel, centre, edge, bias);
        glPopMatrix();
    }
    // Health of the selection shows even when full; the hovered ones get
    // theirs from the hover pass, never twice.
    std::sort(selection.begin(), selection.end());
    // set_difference needs both ranges sorted. The pointer targets are sorted in a copy because
    // DrawEntityRings takes the front one as the first target; the selection itself stays sorted
    // from here on.
    std::vector<EHandle<>> hovered = m_pointerTargets;
    std::sort(hovered.begin(), hovered.end());
    // A selection of {3, 5, 8} with {5, 9} hovered leaves {3, 8}.
    std::vector<EHandle<>> notHovered;
    std::set_difference(selection.begin(), selection.end(), hovered.begin(), hovered.end(),
                        std::back_inserter(notHovered));
    for (const EHandle<>& handle : notHovered)
    {
        const CEntity* entity = handle.GetPtr();
        if (entity && entity->GetStatusRings())
            entity->GetStatusRings()->DrawHealthRingIfHidden();
    }
}

void CWorldDrawing::DrawEntityRings()
{
    const bool picking =
        m_inputMode == IM_GRENADE_AIM || m_inputMode == IM_GRENADE_PAINT || m_inputMode == IM_CHOPPER_TARGET;
    // Of several targets just the first shows its range, and the emptiness test has to precede
    // front().
    if (!picking && m_inputMode != IM_BOX_SELECT && !m_pointerTargets.empty())
    {
        const CEntity* first = m_pointerTargets.front().GetPtr();
        if (first && first->GetRangeRing())
            first->GetRangeRing()->Draw();
    }
    for (CEntity* entity : m_level.entities)
    {
        if (CEntityRings* rings = entity->GetStatusRings())
            rings->Draw();
    }
    // In the targeting modes the pointer's entities are marked as targets, and the return below
    // skips their hover health rings.
    if (picking)
    {
        // Looked up once and kept, as copies: the table's references last
        // only until it is cleared.
        static const CColour first = CColourManager::GetInstance().GetColour("GrenadeTargets1");
        static const CColour second = CColourManager::GetInstance().GetColour("GrenadeTargets2");
        CShaderProgram* silhouette = GetSilhouetteProgram();
        // At 125 ms of game time the sine is 1 and the second colour shows in full; at 375 ms it
        // is -1 and the first one does.
        const float f =
            (std::sin(TWO_PI * m_level.world.GetGameTime() / 1000.0f * kTargetPulseHz) + 1.0f) * 0.5f;
        const CColour colour = first * (1.0f - f) + second * f;
        const float pixel = m_level.camera.GetInvScale();
        for (const EHandle<>& handle : m_pointerTargets)
        {
            CEntity* entity = handle.GetPtr();
            if (!entity)
                continue;
            entity->DrawWithShader(silhouette, colour);
            glPushMatrix();
            glTranslatef(entity->GetPos().x, entity->GetPos().y, 0.0f);
            // The ring keeps the second colour steadily while the silhouette pulses.
            DrawSoftRing(entity->GetRadius(), 3.0f * pixel, 3.0f * pixel, second);
            glPopMatrix();
        }
        return;
    }
    // Entities that can be activated show their wedges instead, unless notable.
    for (const EHandle<>& handle : m_pointerTargets)
    {
        CEntity* entity = handle.GetPtr();
        if (!entity || !entity->GetStatusRings())
            continue;
        // The availability test matches the one in DrawActivationWedges; if they differ, an entity
        // could show both marks or neither.
        const IActivatable* activation = entity->GetActivatable();
        if (!activation || !activation->GetIsActivationAvailable(nullptr) || entity->GetNotable())
            entity->GetStatusRings()->DrawHealthRingIfHidden();
    }
}

void CWorldDrawing::DrawOrderPaths()
{
    MarineRoute route;
    for (CEntity* squadMarine : m_level.squadMarines())
    {
        const IMarine* marine = MarineOf(squadMarine);
        if (!marine)
            continue;
        // Emptied for each marine, so nothing of the previous one's route is carried over.
        route = MarineRoute();
        if (marine->GetOrderRoute(route))
            m_pathMarkers.Draw(route, m_level.camera.GetScale());
    }
}

void CWorldDrawing::DrawGrenadeTargetWedges()
{
    // All throwers gather their targets into this one list of entity keys.
    std::vector<int> keys;
    for (CEntity* squadMarine : m_level.squadMarines())
    {
        if (const IMarine* marine = MarineOf(squadMarine))
            marine->CollectGrenadeTargets(keys);
    }
    if (keys.empty())
        return;
    // Two throwers at one target show it once.
    std::sort(keys.begin(), keys.end());
    // unique drops only neighbouring repeats, hence the sort: {7, 3, 7} becomes {3, 7, 7} and then
    // {3, 7}.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const CSprite* wedge = CTextureManager::GetInstance().GetSprite("Wedge");
    const WedgeRing look = {0.3f, 0.95f, 1.05f, true, CColour(1.0f, 0.0f, 0.0f, 1.0f)};
    const float pixel = m_level.camera.GetInvScale();
    for (int key : keys)
    {
        // A target may be gone while a marine still holds its key; it is then skipped.
        if (const CEntity* target = m_level.world.GetEntityHandleTable().Find(key))
            DrawWedgeRing(*target, look, *wedge, pixel, m_level.world.GetGameTime());
    }
}

void CWorldDrawing::DrawActivationWedges()
{
    // The size test also guards front() below.
    if (m_inputMode != IM_IDLE || m_pointerOverUI || m_pointerTargets.size() != 1)
        return;
    CEntity* entity = m_pointerTargets.front().GetPtr();
    // A missing entity gives a null activation, so the next test covers both and the entity can be
    // dereferenced at the end.
    const IActivatable* activation = entity ? entity->GetActivatable() : nullptr;
    if (!activation || !activation->GetIsActivationAvailable(nullptr))
        return;
    // Asked anew each frame; having no handler counts as the command being disabled.
    const IWorldInputHandler* input = m_level.inputHandler();
    if (!input || !input->GetIsCommandEnabled("Command:Activate"))
        return;
    const CSprite* wedge = CTextureManager::GetInstance().GetSprite("Wedge");
    // At the same wedge count this turns five times as fast as the grenade ring, and it keeps
    // full-size wedges however small the ring gets.
    const WedgeRing look = {1.5f, 0.93f, 1.07f, false, CColour(1.0f, 1.0f, 1.0f, 1.0f)};
    DrawWedgeRing(*entity, look, *wedge, m_level.camera.GetInvScale(), m_level.world.GetGameTime());
}

void CWorldDrawing::DrawPlacementPreview()
{
    // An action that names no building leaves the radii at 0 and the sprite null, so no range or
    // blueprint is drawn, though the site test still runs and may mark a blocker.
    const BuildingKind* kind = FindBuildingKind(m_pendingAction);
    const float radius = kind ? kind->footprintRadius : 0.0f;
    const float range = kind ? kind->range : 0.0f;
    const float minimumRange = kind ? kind->minimumRange : 0.0f;
    const CSprite* sprite =
        kind ? CTextureManager::GetInstance().GetSprite(std::string(kind->sprite) + "Blueprint") : nullptr;

    // The same test the placement makes when the player clicks.
    const CWorldCamera& camera = m_level.camera;
    const vect2f spot = camera.GetMouseWorldPos();
    // Stays null unless the site test reports an entity in the way.
    CEntity* blocker = nullptr;
    const bool allowed =
        IsBuildSiteFree(m_level.world.GetVectorMap(), m_level.world.GetSpatialGrid(), spot, radius, &blocker);
    // Picks the colour set by name, such as "ConstructionRange" or "ConstructionDeniedRange".
    const std::string prefix = allowed ? "Construction" : "ConstructionDenied";
    const CColourManager& colours = CColourManager::GetInstance();
    const CColour& footprint = colours.GetColour(prefix + "Footprint");
    const CColour& rangeColour = colours.GetColour(prefix + "Range");
    const float s = camera.GetInvScale();

    glPushMatrix();
    glTranslatef(spot.x, spot.y, 0.0f);
    if (range > 0.0f)
    {
        (rangeColour * 0.2f).ApplyGL();
        // The second argument is a width: a range of 100 with a minimum of 30 fills from 30
        // outwards for 70 units.
        DrawRingBand(minimumRange, range - minimumRange);
    }
    if (minimumRange > 0.0f)
        DrawSoftRing(minimumRange - s, s, 2.0f * s, rangeColour);
    // Starts four pixels inside so that the line ends on the range itself: at s = 0.5 and range
    // 100 it begins at 98 and is 2 units wide.
    if (range > 0.0f)
        DrawSoftRing(range - 4.0f * s, 4.0f * s, 2.0f * s, rangeColour);
    if (sprite)
    {
        footprint.ApplyGL();
        // Uses the world's sprite scale rather than the pixel size, so the blueprint grows and
        // shrinks with the level when zooming.
        sprite->DrawScaled(m_level.world.GetBaseSpriteScale());
    }
    glPopMatrix();
    if (blocker)
    {
        // Drawn after the pop because the blocker's position is in world coordinates, not relative
        // to the pointer. The ring lies just inside the blocker's radius.
        const float b = blocker->GetRadius();
        glPushMatrix();
        glTranslatef(blocker->GetPos().x, blocker->GetPos().y, 0.0f);
        DrawSoftRing(b - 3.0f * s, 3.0f * s, 3.0f * s, colours.GetColour("ConstructionDeniedBlocker"));
        glPopMatrix();
    }
}
