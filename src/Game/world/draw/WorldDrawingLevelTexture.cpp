/*
 * Paints the level's unchanging look into the cached texture a piece at a time, and adds two
 * passes of the frame: the range discs and the GPU memory overlay. PrepareLevelTexture is called
 * repeatedly: the call that finds no tiles uploads the decal buffers and starts the cache, and
 * later calls hand the cache a CLevelTextureSource, through which it calls back into
 * DrawLevelToTexture. There the order of drawing matters, since the walls go over the floor layers
 * and leave the stencil marks that can confine the wall noise.
 */
#include "world/draw/WorldDrawing.h"

#include "engine/ConstantManager.h"
#include "engine/GameState.h"
#include "engine/GameStateHost.h"
#include "map/LevelSkin.h"
#include "map/VectorMap.h"
#include "render/DecalLayer.h"
#include "render/Font.h"
#include "render/FontManager.h"
#include "render/GL.h"
#include "render/TextureCache.h"
#include "render/Texture.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/RangeRing.h"
#include "world/draw/WorldCamera.h"

#include <cmath>
#include <cstdio>

namespace
{
// The cached area reaches this far past the map on every side.
constexpr float kCacheMargin = 20.0f;
// Ambient occlusion: samples per tile side, the offset of the point looked
// at, how far a wall darkens, and the darkest it gets.
constexpr int kOcclusionSamples = 32;
// The probe sits 4 units towards smaller x and larger y, so floor on the larger-x, smaller-y side
// of a wall comes out darker than floor on the opposite side.
const vect2f kOcclusionOffset(-4.0f, 4.0f);
constexpr float kOcclusionReach = 20.0f;
constexpr float kOcclusionDepth = 0.5f;
// Serves as reference value and as mask, so the wall tests look at the lowest stencil bit alone.
constexpr GLint kWallStencil = 1;
} // namespace

// The texture cache calls back into the drawing through this.
class CWorldDrawing::CLevelTextureSource : public IMapTextureSource
{
public:
    explicit CLevelTextureSource(CWorldDrawing& drawing) : m_drawing(drawing) {}
    void DrawLevelToTexture(const rectf& rect) override { m_drawing.DrawLevelToTexture(rect); }
    // The camera keeps the state's window size (a headless world, with no
    // window, the size it was given).
    void GetWindowSize(int& width, int& height) const override
    {
        width = m_drawing.m_level.camera.GetScreenWidth();
        height = m_drawing.m_level.camera.GetScreenHeight();
    }

private:
    // The source lives on the stack of PrepareLevelTexture for one DrawMapTexture call, so the
    // drawing outlives it.
    CWorldDrawing& m_drawing;
};

bool CWorldDrawing::PrepareLevelTexture()
{
    const IGameStateHost* host = m_level.state.GetApplication();
    // False here means "nothing to do", so the caller stops asking. A null host counts as one
    // without the option.
    if (!CConstantManager::GetInstance().GetBool("RenderWallsToTexture", true) ||
        (host && host->HasOption("fastload")))
        return false;
    CTextureCache& cache = *m_textureCache;
    const CVectorMap& map = m_level.world.GetVectorMap();
    if (cache.HasTiles() && cache.IsComplete())
        return false;
    if (!cache.HasTiles())
    {
        // The tiles are drawn from these buffers in later calls, so the upload comes first. The
        // splats are left out because they keep changing during play.
        for (const DecalLayerId id :
             {DL_BG_NOISE, DL_WALL_SHADOWS, DL_WALL_NOISE, DL_WALL_INFEST, DL_FLOOR_INFEST})
            m_decalLayers[id]->UploadBuffer();
        // Without a skin the wall keeps LevelMaterial's own default colour.
        LevelMaterial wall;
        if (const ILevelSkin* skin = map.GetLevelSkin())
            skin->FindMaterial(CVectorMap::kWallMaterial, wall);
        cache.SetColour(CColour(wall.colour[0], wall.colour[1], wall.colour[2], wall.colour[3]));
        rectf area = map.GetBounds();
        area.minX -= kCacheMargin;
        area.maxX += kCacheMargin;
        area.minY -= kCacheMargin;
        area.maxY += kCacheMargin;
        // The inverse of the largest scale is the world size of one screen pixel at the closest
        // zoom: a maximum scale of 2 gives 0.5 units.
        cache.StartCaching(area, 1.0f / m_level.camera.GetMaxScale());
        // No tile is drawn in this call. True asks the caller to come back for the first one;
        // false ends the work if the cache made no tiles.
        return cache.HasTiles();
    }
    CLevelTextureSource source(*this);
    const bool more = cache.DrawMapTexture(source);
    if (!more)
        cache.ReleaseFramebuffer();
    return more;
}

void CWorldDrawing::DrawLevelToTexture(const rectf& r)
{
    CVectorMap& map = m_level.world.GetVectorMap();
    // Wall marks from a tile drawn earlier would otherwise count as walls in this one.
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(r.minX, r.maxX, r.minY, r.maxY, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    DrawFloor(r);
    map.DrawOpenPolygons();
    // These lie under the walls: the polygons drawn further down cover whatever spills past the
    // floor's edge.
    for (const DecalLayerId id : {DL_BG_NOISE, DL_FLOOR_INFEST, DL_WALL_SHADOWS})
        m_decalLayers[id]->Draw(r);

    if (CConstantManager::GetInstance().GetBool("AmbientOcculusion", true))
    {
        // Floor next to a wall darkens by up to half; 20 units out it is clear.
        float alpha[kOcclusionSamples][kOcclusionSamples];
        vect2f points[kOcclusionSamples][kOcclusionSamples];
        for (int i = 0; i < kOcclusionSamples; ++i)
            for (int j = 0; j < kOcclusionSamples; ++j)
            {
                // Dividing by 31 puts the first and last samples exactly on the tile's edges, so
                // neighbouring tiles sample the same points along a shared edge and no seam shows.
                // A tile 62 units wide is sampled every 2 units.
                const vect2f p(r.minX + (r.maxX - r.minX) * i / (kOcclusionSamples - 1),
                               r.minY + (r.maxY - r.minY) * j / (kOcclusionSamples - 1));
                const vect2f probe = p + kOcclusionOffset;
                // A probe inside a wall gives v = 0 and alpha 0.5; one 5 units away gives v =
                // 0.25, root 0.5, alpha 0.25; at 20 units alpha is 0.
                const float v = map.IsInsideWall(probe)
                                    ? 0.0f
                                    : map.GetWallDistance(probe, kOcclusionReach) / kOcclusionReach;
                points[i][j] = p;
                alpha[i][j] = (1.0f - std::sqrt(v)) * kOcclusionDepth;
            }
        glBindTexture(GL_TEXTURE_2D, 0);
        glBegin(GL_QUADS);
        // The samples form 31 by 31 quads, and GL blends the alpha between their corners.
        for (int i = 0; i + 1 < kOcclusionSamples; ++i)
            for (int j = 0; j + 1 < kOcclusionSamples; ++j)
                for (const auto& corner : {std::pair<int, int>(i, j), {i, j + 1}, {i + 1, j + 1}, {i + 1, j}})
                {
                    // Premultiplied black: only the alpha darkens.
                    glColor4f(0.0f, 0.0f, 0.0f, alpha[corner.first][corner.second]);
                    glVertex2f(points[corner.first][corner.second].x, points[corner.first][corner.second].y);
                }
        glEnd();
        // The last vertex colour would otherwise stay current for the walls.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }

    glEnable(GL_STENCIL_TEST);
    // Every outcome writes the mark, so each pixel the polygons cover is marked whatever the depth
    // test says.
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glStencilFunc(GL_ALWAYS, kWallStencil, kWallStencil);
    map.DrawPolygons();

    bool stencilOn = false;
    // Without a skin the flag stays false, the test remains GL_ALWAYS, and wall noise may run out
    // over the floor.
    if (const ILevelSkin* skin = map.GetLevelSkin())
        skin->FindFlag("WallDecalStencilOn", stencilOn);
    if (stencilOn)
        glStencilFunc(GL_EQUAL, kWallStencil, kWallStencil);
    // With GL_REPLACE still set, a decal pixel failing the test would write the mark itself and
    // let the next decal through outside the wall.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    m_decalLayers[DL_WALL_NOISE]->Draw(r);
    glDisable(GL_STENCIL_TEST);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void CWorldDrawing::DrawRangeRings()
{
    // These two groups hold the blend function and the whole stencil state, so the pop at the end
    // undoes all the settings below.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Multiply by the tint; each pixel only once, however many discs cover it.
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
    // Passes where 1 is greater than the stencil's low two bits, that is where they are 0. The
    // first disc writes 1 there, and the next one fails because 1 is not greater than 1. Pixels
    // already marked before this pass are skipped too.
    glStencilFunc(GL_GREATER, 1, 3);
    for (CEntity* entity : m_level.entities)
    {
        if (CRangeRing* ring = entity->GetRangeRing())
            ring->DrawAltDisc();
    }
    glPopAttrib();
}

void CWorldDrawing::DrawGpuMemoryOverlay()
{
    CFont* font = CFontManager::GetInstance().GetFont("SystemFontSmall");
    if (!font->IsValid())
        return;
    struct Line
    {
        const char* label;
        GLenum value;
    };
    static const Line kLines[] = {
        {"Dedicated mem (kb):", 0x9047},         {"Total available mem (kb):", 0x9048},
        {"Current available mem (kb):", 0x9049}, {"Eviction count:", 0x904A},
        {"Evicted mem (kb):", 0x904B},
    };
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(10.0f, static_cast<float>(m_level.camera.GetScreenHeight() - 130), 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (const Line& line : kLines)
    {
        // Drivers without the memory extension set nothing: 0 is shown.
        GLint value = 0;
        glGetIntegerv(line.value, &value);
        // An unknown query raises a GL error, which would otherwise surface at some later,
        // unrelated check. The loop is there because several error flags can be waiting.
        while (glGetError() != GL_NO_ERROR)
        {
        }
        // The moves add up, so each line lands one line height plus 2 below the previous one.
        glTranslatef(0.0f, -static_cast<float>(font->GetLineHeight() + 2), 0.0f);
        char text[96];
        std::snprintf(text, sizeof text, "%-25s = %i", line.label, value);
        font->DrawText(text, 0);
    }
    glPopMatrix();
}
