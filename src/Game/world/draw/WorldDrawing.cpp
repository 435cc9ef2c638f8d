/*
 * Draws one frame of a level as a fixed run of passes: light map, ground, wall stencil, splats,
 * entities in layer bands, then order graphics, HUD, fade and pointer. Draw sets the camera
 * transform once for the passes in world units and pops it before those in screen pixels. The
 * entity bands share one running index into the level's entity list, so that list has to be in
 * draw layer order. Enter sizes the light map, uploads the static decal buffers and prepares the
 * level texture, so it belongs before the first Draw. The drawing flags, input mode and debug view
 * decide which passes run.
 */
#include "world/draw/WorldDrawing.h"

#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/Preferences.h"
#include "map/VectorMap.h"
#include "render/DecalLayer.h"
#include "render/DecalPlacementSite.h"
#include "render/Font.h"
#include "render/FontManager.h"
#include "render/GL.h"
#include "render/GLDraw.h"
#include "render/LightMap.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "render/TextureCache.h"
#include "render/TextureManager.h"
#include "ui/UIParent.h"
#include "world/core/Entity.h"
#include "world/core/EntityHandleTable.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldCounters.h"
#include "world/draw/WorldCamera.h"

#include <cstdio>
#include <string>
#include <utility>

namespace
{
// Draw-layer bands: entities below each bound draw before the pass that follows it.
constexpr int kBandBeforeOrders = 4;    // then order paths and selection markers
constexpr int kBandBeforeAlphaTest = 7; // then layers 7 and 8 with the alpha test on
// Unlike the bounds around it this one is inclusive, so Draw passes it plus one: the band below 9
// covers layers 7 and 8.
constexpr int kBandAlphaTestLast = 8;
constexpr int kBandBeforeWallEdges = 23; // still under the wall stencil
constexpr int kBandBeforeMasks = 26;
// The live floor reaches a little past the view so its edge never shows.
constexpr float kLiveMapMargin = 2.0f;
// Used as reference and as mask, so the stencil tests compare this single bit and ignore the
// others.
constexpr GLint kWallStencil = 2;
constexpr float kCommandTargetRadius = 0.1f;
constexpr float kDefaultChopperStrikeRadius = 10.0f;
constexpr float kSplatsPerDetail = 1300.0f;
constexpr float kMinimumSplats = 10.0f;

// The position in this list is the flag's value, so the names must keep the order of the DrawFlag
// enum. The assertion below checks only the count, not the order.
const char* const kDrawFlagNames[] = {
    "Lightmap",     "MapTexture",       "WallStencil", "FloorDecals", "Lighting", "Entities",
    "CommandPaths", "SelectedPickedUI", "WallDecals",  "Masks",       "UI"};
static_assert(sizeof(kDrawFlagNames) / sizeof(kDrawFlagNames[0]) == CWorldDrawing::DF_COUNT,
              "one name per drawing flag");

// The modes that show the ammo text at the pointer. IM_COMMAND_TARGET also draws a ring but spends
// no text on it.
bool IsTargetPicking(InputMode mode)
{
    return mode == IM_GRENADE_AIM || mode == IM_GRENADE_PAINT || mode == IM_CHOPPER_TARGET;
}
} // namespace

// The decal layers are later indexed by DecalLayerId, so the order in which the names are pushed
// has to match that enum.
CWorldDrawing::CWorldDrawing(Level level) : m_level(std::move(level))
{
    // Lights follow entities by handle key; a key whose entity is gone ends the light.
    IEntityWorld& world = m_level.world;
    // The callback holds the world by reference, so the world must outlive the light map.
    m_lightMap = std::make_unique<CLightMap>(
        [&world](const int* keys, size_t count, const vect2f** positions)
        {
            const CEntityHandleTable& handles = world.GetEntityHandleTable();
            for (size_t i = 0; i < count; ++i)
            {
                const CEntity* entity = handles.Find(keys[i]);
                // Hands out the address of the position, not a copy, so it must not be kept beyond
                // the entity's life.
                positions[i] = entity ? &entity->GetPos() : nullptr;
            }
        });
    // The static layers start from their own names; the skin names the groups
    // of four of them. Only the splats are capped, by each update.
    for (const char* name : {"BgNoise", "FloorInfest", "WallShadows", "WallNoise", "WallInfest", "Splats"})
        m_decalLayers.push_back(std::make_unique<CDecalLayer>(nullptr, 0, name));
    m_textureCache = std::make_unique<CTextureCache>();
}

// Defined here, where the types owned through unique_ptr are complete, as deleting them requires.
CWorldDrawing::~CWorldDrawing() = default;

void CWorldDrawing::Enter()
{
    const CWorldCamera& camera = m_level.camera;
    m_lightMap->Init(camera.GetScreenWidth(), camera.GetScreenHeight());
    for (const DecalLayerId id :
         {DL_BG_NOISE, DL_WALL_SHADOWS, DL_WALL_NOISE, DL_WALL_INFEST, DL_FLOOR_INFEST})
        m_decalLayers[id]->UploadBuffer();
    // Repeats until no work is left, so the level texture is finished before entering returns.
    // PrepareLevelTexture must return false in the end or this loop never does.
    while (PrepareLevelTexture())
    {
    }
}

// Matches the exact spelling, case included. An unknown name gives DF_COUNT, which is one past the
// last flag, so callers must check for it before using the result as an index.
CWorldDrawing::DrawFlag CWorldDrawing::ParseDrawFlag(const std::string& name)
{
    for (int i = 0; i < DF_COUNT; ++i)
    {
        if (name == kDrawFlagNames[i])
            return static_cast<DrawFlag>(i);
    }
    return DF_COUNT;
}

void CWorldDrawing::Draw()
{
    const CWorldCamera& camera = m_level.camera;
    const rectf view = camera.GetViewRect();
    CVectorMap& map = m_level.world.GetVectorMap();

    glPushMatrix();
    const float scale = camera.GetScale();
    // OpenGL applies these calls to a point in reverse: scale, shift by the camera, then move to
    // the screen's middle. On a 1280 x 720 screen with the camera at (10, 5) and scale 10, the
    // world point (12, 5) becomes (120, 50), then (20, 0), then (660, 360).
    glTranslatef(static_cast<float>(camera.GetScreenWidth() / 2),
                 static_cast<float>(camera.GetScreenHeight() / 2), 0.0f);
    glTranslatef(-camera.GetPos().x * scale, -camera.GetPos().y * scale, 0.0f);
    glScalef(scale, scale, 1.0f);

    if (m_drawFlags[DF_LIGHTMAP])
        m_lightMap->Render(view);
    // Marks left from the previous frame would otherwise keep floor drawing off places where no
    // wall stands now.
    glClear(GL_STENCIL_BUFFER_BIT);

    if (m_drawFlags[DF_MAP_TEXTURE])
    {
        if (m_textureCache->HasTiles())
            m_textureCache->Draw(view);
        else
            DrawLiveMap(view);
    }
    if (m_drawFlags[DF_WALL_STENCIL])
    {
        // Mark the walls, then keep everything up to the wall edges off them.
        glEnable(GL_STENCIL_TEST);
        // Replacing on all three outcomes writes the mark whatever the stencil or depth test says.
        // Colour writes are off meanwhile, so the polygons leave nothing visible.
        glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
        glStencilFunc(GL_ALWAYS, kWallStencil, kWallStencil);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        map.DrawPolygons();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // From here until the stencil test is disabled, pixels pass only where the wall bit is
        // unset, and GL_KEEP stops later drawing from changing the marks.
        glStencilFunc(GL_NOTEQUAL, kWallStencil, kWallStencil);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
    if (m_drawFlags[DF_FLOOR_DECALS])
        m_decalLayers[DL_SPLATS]->Draw(view);
    DrawRangeRings();
    // The light falls on the ground only: the entities come after it.
    if (m_drawFlags[DF_LIGHTING])
        m_lightMap->DrawOverScene();

    // Carried from band to band, so each call goes on where the one before stopped. The calls must
    // therefore keep rising bounds.
    size_t index = 0;
    const bool entities = m_drawFlags[DF_ENTITIES];
    if (entities)
        DrawEntityBand(view, index, kBandBeforeOrders);
    // Paths lie on the floor: over the lowest band, under the units and off the walls.
    if (m_drawFlags[DF_COMMAND_PATHS])
        DrawOrderPaths();
    if (m_drawFlags[DF_SELECTED_PICKED_UI])
        DrawSelectionGlow();
    if (entities)
    {
        DrawEntityBand(view, index, kBandBeforeAlphaTest);
        glEnable(GL_ALPHA_TEST);
        DrawEntityBand(view, index, kBandAlphaTestLast + 1);
        glDisable(GL_ALPHA_TEST);
        DrawEntityBand(view, index, kBandBeforeWallEdges);
    }
    // Wall edges, wall decals and the higher entity bands have to show on the walls, so the mask
    // ends here.
    glDisable(GL_STENCIL_TEST);

    if (m_drawFlags[DF_WALL_DECALS])
    {
        map.DrawPolygonEdges();
        m_decalLayers[DL_WALL_INFEST]->Draw(view);
    }
    if (entities)
        DrawEntityBand(view, index, kBandBeforeMasks);
    if (m_drawFlags[DF_MASKS])
        map.DrawMasks();
    if (entities)
        DrawEntityBand(view, index, kBandToTheEnd);
    // The wedges are orders being carried out or offered: above everything
    // in the level, and not switched off with the selection marks.
    DrawGrenadeTargetWedges();
    if (m_drawFlags[DF_SELECTED_PICKED_UI])
        DrawEntityRings();
    DrawActivationWedges();
    if (m_inputMode == IM_IDLE && m_rightButtonDown)
        DrawRightDragArrow();
    if (!m_pointerOverUI)
        DrawOrderGraphics();
    if (m_debugView == DV_TRIANGULATION)
        map.DrawTriangulation();
    glPopMatrix();

    if (!m_pointerOverUI && IsTargetPicking(m_inputMode))
        DrawCursorAmmoText();
    if (m_drawFlags[DF_UI] && m_level.hudRoot())
        m_level.hudRoot()->DrawChildren();
    if (m_debugView == DV_STATS)
        DrawStatsOverlay();
    if (m_debugView == DV_VIDEO_MEMORY)
    {
        DrawGpuMemoryOverlay();
        CTextureManager::GetInstance().DrawDebugBars();
    }
    // Equal values mean that no fade has begun.
    if (m_fadeOutCounter != m_fadeOutPeriod)
        DrawEndFade();
    DrawSoftwareCursor();
}

// Stops at the first entity whose layer reaches the bound, leaving index on it for the next band.
// Entities out of view are stepped over but still counted as done. Each shadow is drawn just
// before its owner, so it can fall on entities drawn earlier.
void CWorldDrawing::DrawEntityBand(const rectf& view, size_t& index, int64_t layerBelow)
{
    const std::vector<CEntity*>& entities = m_level.entities;
    for (; index < entities.size() && entities[index]->GetDrawLayer() < layerBelow; ++index)
    {
        CEntity* entity = entities[index];
        if (!entity->IsInView(view))
            continue;
        entity->DrawShadow();
        entity->Draw();
        entity->DrawStatusOverlays();
    }
}

// Stands in for the cached tiles while there are none. The order matters: noise lies over the
// floor, and the wall polygons cover both.
void CWorldDrawing::DrawLiveMap(const rectf& view)
{
    rectf grown = view;
    grown.minX -= kLiveMapMargin;
    grown.maxX += kLiveMapMargin;
    grown.minY -= kLiveMapMargin;
    grown.maxY += kLiveMapMargin;
    DrawFloor(grown);
    m_decalLayers[DL_BG_NOISE]->Draw(grown);
    m_level.world.GetVectorMap().DrawPolygons();
}

void CWorldDrawing::DrawFloor(const rectf& area) const
{
    // Without a floor texture the ground is what the map's polygons and the
    // decals lay. A texture the atlases lack has no width: it counts as none
    // rather than repeating every 0 units.
    if (!m_floorTexture || m_floorTexture->GetWidth() <= 0)
        return;
    const vect2f corners[] = {vect2f(area.minX, area.minY), vect2f(area.minX, area.maxY),
                              vect2f(area.maxX, area.maxY), vect2f(area.maxX, area.minY)};
    // The floor repeats every texture width at the base sprite scale.
    const float period = m_floorTexture->GetWidth() * m_level.world.GetBaseSpriteScale();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    m_floorTexture->Bind();
    glBegin(GL_QUADS);
    for (const vect2f& p : corners)
    {
        // Texture coordinates come from the world position, not the corner's place in the view, so
        // the pattern stays put as the camera moves. With a width of 512 and a base scale of 0.1
        // the period is 51.2 units, and x = 102.4 maps to 2.
        glTexCoord2f(p.x / period, p.y / period);
        glVertex2f(p.x, p.y);
    }
    glEnd();
}

// A detail of 0.5 allows 0.5 * 1300 + 10 = 660 quads; the added minimum keeps some splats even at
// a detail of 0.
void CWorldDrawing::SetSplatBudget()
{
    const float detail = Preferences::ClampDetail(Preferences::GetInstance().GetSplatterDetail());
    m_decalLayers[DL_SPLATS]->SetMaxQuads(static_cast<int>(detail * kSplatsPerDetail + kMinimumSplats));
}

void CWorldDrawing::UpdateSplatLayer(int elapsedMs)
{
    m_decalLayers[DL_SPLATS]->Update(elapsedMs);
}

void CWorldDrawing::DrawRightDragArrow()
{
    const CWorldCamera& camera = m_level.camera;
    const float pixel = camera.GetInvScale();
    const vect2f& pointer = camera.GetMouseWorldPos();
    // Drags under a fifteenth of the screen height show no arrow: 48 pixels of 720, or 4.8 units
    // at scale 10. While the camera has a scale this also keeps a zero-length drag away from
    // InvLength below.
    if (IsDistLess(pointer, m_rightPressPos, camera.GetScreenHeight() * pixel / 15.0f))
        return;
    const CColour& colour = CColourManager::GetInstance().GetColour("CommandGraphic");
    const vect2f n = (pointer - m_rightPressPos) * (pointer - m_rightPressPos).InvLength();
    // The drag direction turned by a quarter, used for the arrow's width. The tip lies 6 units
    // from the press point and the base 2 units out and 2 wide, however long the drag is.
    const vect2f p(n.y, -n.x);
    glPushMatrix();
    glTranslatef(m_rightPressPos.x, m_rightPressPos.y, 0.0f);
    DrawSoftRing(1.0f, 0.25f, 2.0f * pixel, colour);
    colour.ApplyGL();
    glBegin(GL_TRIANGLES);
    EmitVertex(n * 6.0f);
    EmitVertex(n * 2.0f + p);
    EmitVertex(n * 2.0f - p);
    glEnd();
    glPopMatrix();
}

// Modes that pick a target share one ring around the pointer and differ only in its radius.
// Placement draws its own preview, and other modes draw nothing.
void CWorldDrawing::DrawOrderGraphics()
{
    float radius = 0.0f;
    switch (m_inputMode)
    {
    case IM_PLACE:
        DrawPlacementPreview();
        return;
    case IM_GRENADE_AIM:
    case IM_GRENADE_PAINT:
        radius = kGrenadeReach;
        break;
    case IM_COMMAND_TARGET:
        radius = kCommandTargetRadius;
        break;
    case IM_CHOPPER_TARGET:
        radius = CConstantManager::GetInstance().GetFloat("ChopperStrikeRadius", kDefaultChopperStrikeRadius);
        break;
    default:
        return;
    }
    const CWorldCamera& camera = m_level.camera;
    glPushMatrix();
    glTranslatef(camera.GetMouseWorldPos().x, camera.GetMouseWorldPos().y, 0.0f);
    // The radius is in world units and grows with the zoom, while the third argument is scaled
    // back to stay at 2 pixels.
    DrawSoftRing(radius, 1.0f, 2.0f * camera.GetInvScale(),
                 CColourManager::GetInstance().GetColour("CommandGraphic"));
    glPopMatrix();
}

void CWorldDrawing::DrawCursorAmmoText()
{
    const float reach =
        m_inputMode == IM_CHOPPER_TARGET
            ? CConstantManager::GetInstance().GetFloat("ChopperStrikeRadius", kDefaultChopperStrikeRadius)
            : kGrenadeReach;
    const CWorldCamera& camera = m_level.camera;
    // 0.71 is about one over the square root of 2, so the text starts up and to the right, roughly
    // one unit outside the ring. A reach of 10 gives 11 * 0.71 = 7.81 units on each axis, a
    // distance of about 11.05. The last 5 pixels are added after the conversion and do not zoom.
    const vect2f anchor =
        camera.WorldToScreen(camera.GetMouseWorldPos() + vect2f(1.0f, 1.0f) * ((reach + 1.0f) * 0.71f)) +
        vect2f(5.0f, 5.0f);
    char text[32];
    std::snprintf(text, sizeof text, "AMMO: %d", m_level.counters.GetResources());
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(anchor.x, anchor.y, 0.0f);
    CColourManager::GetInstance().GetColour("CursorAmmoText").ApplyGL();
    CFontManager::GetInstance().GetFont("CursorText")->DrawText(text, 0);
    glPopMatrix();
}

// Returns true once the time has run out, and on later calls too. With 30 ms left, steps of 16
// leave 14, then -2, which is held at 0 so that the fade's alpha does not pass 1.
bool CWorldDrawing::AdvanceFadeOut(int dt)
{
    m_fadeOutCounter -= dt;
    if (m_fadeOutCounter > 0)
        return false;
    m_fadeOutCounter = 0;
    return true;
}

void CWorldDrawing::DrawEndFade()
{
    // Rises from 0 to 1 as the counter falls: 500 left of 2000 gives 0.75. Draw skips this method
    // while counter and period are equal, which also avoids dividing 0 by 0.
    const float alpha = 1.0f - static_cast<float>(m_fadeOutCounter) / static_cast<float>(m_fadeOutPeriod);
    glPushMatrix();
    glLoadIdentity();
    // With no texture bound the rectangle takes the plain colour instead of texels from the last
    // sprite or glyph.
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(0.0f, 0.0f, 0.0f, alpha); // premultiplied black
    const CWorldCamera& camera = m_level.camera;
    glRectf(-10.0f, -10.0f, static_cast<float>(camera.GetScreenWidth() + 10),
            static_cast<float>(camera.GetScreenHeight() + 10));
    glPopMatrix();
}

void CWorldDrawing::DrawSoftwareCursor()
{
    if (Preferences::GetInstance().GetCursor())
        return;
    // Looked up once and kept: the atlases load before a level starts.
    if (!m_cursor)
        m_cursor = CTextureManager::GetInstance().GetSprite("Cursor");
    const CSprite* cursor = m_cursor;
    glPushMatrix();
    glLoadIdentity();
    const vect2f& pointer = m_level.camera.GetMouseScreenPos();
    glTranslatef(pointer.x, pointer.y, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Screen y counts upwards, so the negative half height shifts the sprite down while the half
    // width shifts it right of the pointer.
    cursor->DrawAt(cursor->GetWidth() / 2.0f, -cursor->GetHeight() / 2.0f);
    glPopMatrix();
}
