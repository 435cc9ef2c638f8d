/*
 * Renders the static look of a level into a grid of square textures through an offscreen
 * framebuffer, then draws the tiles that meet the view. StartCaching lays out the grid and makes
 * the framebuffer, after which each DrawMapTexture call fills the tile at m_nextTile until
 * IsComplete. Draw reads the finished grid and paints the border colour wherever the view leaves
 * the area. An empty m_tiles is the common sign for "no cache": refused grids and a failed
 * framebuffer both end there, and Draw then does nothing. The calls need the GL context current.
 */
#include "render/TextureCache.h"

#include "engine/ConstantManager.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "render/GLDraw.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr int kDefaultTileSize = 512;
// Far more tiles along a side than any level needs, and few enough that the
// count converts to an int and the whole grid to a size_t.
constexpr float kMaxTilesPerSide = 65536.0f;

// This form gives exactly a at t = 0 and exactly b at t = 1, so the outermost tiles end on the
// area's own edges.
float Lerp(float a, float b, float t)
{
    return (1.0f - t) * a + t * b;
}

// Rounds up by doubling: 200 gives 256, 256 stays 256, and zero or a negative n gives 1. The cap
// at 1 << 30 keeps the shift from overflowing an int.
int SmallestPowerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

const char* FramebufferStatusName(GLenum status)
{
    switch (status)
    {
    case 36054:
        return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT";
    case 36055:
        return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT";
    case 36057:
        return "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT";
    case 36058:
        return "GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT";
    case 36059:
        return "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT";
    case 36060:
        return "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT";
    case 36061:
        return "GL_FRAMEBUFFER_UNSUPPORTED_EXT";
    case 36182:
        return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE_EXT";
    case 36264:
        return "GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS_EXT";
    default:
        return "Unknown";
    }
}

// GL keeps an error until it is read, so the loop drains them; one left over would be blamed on a
// later call.
void LogPendingErrors(const std::string& prefix)
{
    std::string name;
    while (GetGLError(name) != GL_NO_ERROR)
        CLog::GetInstance().Write(prefix + name);
}

// The framebuffer the caller had bound: the window's in the game, and whatever
// a test draws into.
GLuint CurrentFramebuffer()
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    return static_cast<GLuint>(bound);
}
} // namespace

CTextureCache::~CTextureCache()
{
    Clear();
}

// Row-major: with 3 tiles across, index 4 is column 1, row 1, and an area 300 units wide from 0
// gives it x from 100 to 200. Neighbours compute their shared edge from the same fraction, so no
// gap opens between them.
rectf CTextureCache::GetTileRect(int index) const
{
    if (m_tilesAcross <= 0 || m_tilesDown <= 0)
        return rectf();
    const int column = index % m_tilesAcross;
    const int row = index / m_tilesAcross;
    const float across = static_cast<float>(m_tilesAcross);
    const float down = static_cast<float>(m_tilesDown);
    return rectf(Lerp(m_area.minX, m_area.maxX, column / across),
                 Lerp(m_area.minX, m_area.maxX, (column + 1) / across),
                 Lerp(m_area.minY, m_area.maxY, row / down),
                 Lerp(m_area.minY, m_area.maxY, (row + 1) / down));
}

void CTextureCache::StartCaching(const rectf& area, float unitsPerPixel)
{
    if (!GLEW_EXT_framebuffer_object)
        return;
    // A second start would orphan the first grid's textures.
    Clear();
    m_tileSize = CConstantManager::GetInstance().GetInt("MaxMapTextureSize", kDefaultTileSize);
    if (m_tileSize <= 0)
    {
        // A tile of no pixels makes every grid infinite.
        CLog::GetInstance().Printf("CTextureCache: MaxMapTextureSize %d is no tile size; using %d",
                                   m_tileSize, kDefaultTileSize);
        m_tileSize = kDefaultTileSize;
    }
    const float tile = static_cast<float>(m_tileSize);
    // Rounded up so that the last tile covers the remainder: 1000 units at 0.5 units per pixel are
    // 2000 pixels, and with tiles of 512 that is 3.9, hence 4. The height keeps its sign, so an
    // inverted one ends as a count of zero or less and is dropped below.
    const float across = std::ceil(std::fabs(area.maxX - area.minX) / unitsPerPixel / tile);
    const float down = std::ceil((area.maxY - area.minY) / unitsPerPixel / tile);
    m_area = area;
    // Converting a count that is not a number or past the int range is
    // undefined; such a grid could not be made anyway.
    if (!(across >= 0.0f && across <= kMaxTilesPerSide && down >= -kMaxTilesPerSide &&
          down <= kMaxTilesPerSide))
    {
        CLog::GetInstance().Printf(
            "CTextureCache: a grid of %g x %g tiles cannot be cached; the map is drawn "
            "directly",
            static_cast<double>(across), static_cast<double>(down));
        m_tilesAcross = m_tilesDown = 0;
        return;
    }
    m_tilesAcross = static_cast<int>(across);
    m_tilesDown = static_cast<int>(down);
    if (m_tilesAcross == 1 && m_tilesDown == 1)
    {
        // A small level gets the smallest power-of-two texture that holds it.
        const int pw = SmallestPowerOfTwoAtLeast(static_cast<int>((area.maxX - area.minX) / unitsPerPixel));
        const int ph = SmallestPowerOfTwoAtLeast(static_cast<int>((area.maxY - area.minY) / unitsPerPixel));
        // Both sides must come out smaller, since a tile is square and takes the larger one: 200 x
        // 100 pixels give 256 and 128, so the tile becomes 256. At 300 x 100 the width already
        // needs 512, and a tile size of 512 stays.
        if (pw < m_tileSize && ph < m_tileSize)
            m_tileSize = std::max(pw, ph);
    }
    if (m_tilesAcross <= 0 || m_tilesDown <= 0)
    {
        // An empty or inverted area: nothing to cache, the world draws the map.
        m_tilesAcross = m_tilesDown = 0;
        return;
    }
    // The cast comes before the product because 65536 x 65536 does not fit an int. The list gets
    // its full length at once, with 0 for a tile not rendered yet, so IsComplete can compare
    // m_nextTile with the final count.
    m_tiles.assign(static_cast<size_t>(m_tilesAcross) * m_tilesDown, 0);
    m_nextTile = 0;

    const GLuint previous = CurrentFramebuffer();
    glGenFramebuffersEXT(1, &m_framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_framebuffer);
    if (CConstantManager::GetInstance().GetBool("CreateOffscreenStencil", false))
    {
        glGenRenderbuffersEXT(1, &m_stencil);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, m_stencil);
        // The storage must match the tile textures, as EXT framebuffers demand equal dimensions of
        // their attachments. It therefore has to follow the shrinking of m_tileSize above.
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_STENCIL_EXT, m_tileSize, m_tileSize);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
        std::string name;
        while (GetGLError(name) != GL_NO_ERROR)
            CLog::GetInstance().Write("CTextureCache::StartCaching::glTexImage2D Failed: RBO");
    }
    // One packed buffer serves both the stencil and the depth attachment. The colour attachment is
    // still open; DrawMapTexture sets it for each tile.
    if (m_stencil)
    {
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                     m_stencil);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                     m_stencil);
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, previous);
    std::string name;
    while (GetGLError(name) != GL_NO_ERROR)
        CLog::GetInstance().Write("Residual CTextureCache::StartCaching error");
}

bool CTextureCache::DrawMapTexture(IMapTextureSource& source)
{
    // A cache without a grid counts as complete too (0 >= 0), so a call without a successful
    // StartCaching ends here instead of rendering into framebuffer 0, the window.
    if (IsComplete())
        return false;
    const bool mipmaps = !Preferences::GetInstance().GetToggle("CompatibilityMode");
    glPushAttrib(GL_VIEWPORT_BIT);
    glViewport(0, 0, m_tileSize, m_tileSize);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    // Null pixels only reserve the storage. GL_RGB leaves no alpha, which fits Draw, where the
    // tiles are drawn with blending off.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, m_tileSize, m_tileSize, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    LogPendingErrors("DrawMapTexture glTexImage2D Failed: Texture 1; ");
    // The mipmapping filter needs the full chain of levels, which this allocates before level 0 is
    // attached. The real contents come after the tile has been rendered.
    if (mipmaps)
        glGenerateMipmapEXT(GL_TEXTURE_2D);
    // Sampling a texture while rendering into it is undefined, so it must not stay bound while the
    // source draws.
    glBindTexture(GL_TEXTURE_2D, 0);

    const GLuint previous = CurrentFramebuffer();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_framebuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT)
    {
        CLog::GetInstance().Write(std::string("DrawMapTexture glCheckFramebufferStatusEXT Failed: ") +
                                  FramebufferStatusName(status));
        // The texture is not in m_tiles yet, so Clear would miss it and it is deleted here. Clear
        // also drops the tiles already rendered: the cache is whole or absent, and further calls
        // return false at the top.
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, previous);
        glPopAttrib();
        glDeleteTextures(1, &texture);
        Clear();
        return false;
    }

    source.DrawLevelToTexture(GetTileRect(m_nextTile));
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, previous);
    // Rendering changed level 0 alone; the smaller levels are rebuilt from it now.
    if (mipmaps)
    {
        glBindTexture(GL_TEXTURE_2D, texture);
        glGenerateMipmapEXT(GL_TEXTURE_2D);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    const GLclampf priority = 1.0f;
    glPrioritizeTextures(1, &texture, &priority);
    m_tiles[static_cast<size_t>(m_nextTile)] = texture;
    glPopAttrib();
    ++m_nextTile;
    int width = 0;
    int height = 0;
    source.GetWindowSize(width, height);
    // Must follow glPopAttrib, which would otherwise put back the viewport from before the call.
    glViewport(0, 0, width, height);
    return true;
}

// Frees what only rendering needs; finished tiles stay drawable. Call it early and the next
// DrawMapTexture would bind framebuffer 0. The names are zeroed, so a second call does nothing.
void CTextureCache::ReleaseFramebuffer()
{
    if (m_stencil)
    {
        glDeleteRenderbuffersEXT(1, &m_stencil);
        m_stencil = 0;
    }
    if (m_framebuffer)
    {
        glDeleteFramebuffersEXT(1, &m_framebuffer);
        m_framebuffer = 0;
    }
}

// Leaves m_area and the tile counts as they were; m_tiles alone decides whether there is a cache.
void CTextureCache::Clear()
{
    ReleaseFramebuffer();
    for (GLuint& tile : m_tiles)
        if (tile)
            glDeleteTextures(1, &tile);
    m_tiles.clear();
    m_nextTile = 0;
}

void CTextureCache::Draw(const rectf& view)
{
    if (m_tiles.empty())
        return;
    const rectf& a = m_area;
    const int n = m_tilesAcross;
    const int m = m_tilesDown;
    auto clampTo = [](int v, int count) { return std::max(0, std::min(v, count - 1)); };
    // Maps a world position to a tile: with 4 columns over 0 to 400, a view from 150 to 400 gives
    // 1.5 and 4, hence columns 1 to 3 after clamping. The divisions hold because a grid with tiles
    // has an area of non-zero width and height.
    const int firstColumn = clampTo(static_cast<int>((view.minX - a.minX) * n / (a.maxX - a.minX)), n);
    const int lastColumn = clampTo(static_cast<int>(n * (view.maxX - a.minX) / (a.maxX - a.minX)), n);
    const int firstRow = clampTo(static_cast<int>((view.minY - a.minY) * m / (a.maxY - a.minY)), m);
    const int lastRow = clampTo(static_cast<int>(m * (view.maxY - a.minY) / (a.maxY - a.minY)), m);

    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
        {
            const int index = row * n + column;
            const rectf r = GetTileRect(index);
            glBindTexture(GL_TEXTURE_2D, m_tiles[static_cast<size_t>(index)]);
            glBegin(GL_QUADS);
            // Texture row 0 is the bottom of the framebuffer, so the source has to draw minY at
            // the bottom of the viewport for tiles to stand upright.
            glTexCoord2f(0.0f, 0.0f);
            glVertex2f(r.minX, r.minY);
            glTexCoord2f(0.0f, 1.0f);
            glVertex2f(r.minX, r.maxY);
            glTexCoord2f(1.0f, 1.0f);
            glVertex2f(r.maxX, r.maxY);
            glTexCoord2f(1.0f, 0.0f);
            glVertex2f(r.maxX, r.minY);
            glEnd();
        }

    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(m_borderColour.r, m_borderColour.g, m_borderColour.b, m_borderColour.a);
    auto quad = [](float x0, float x1, float y0, float y1)
    {
        glBegin(GL_QUADS);
        glVertex2f(x0, y0);
        glVertex2f(x0, y1);
        glVertex2f(x1, y1);
        glVertex2f(x1, y0);
        glEnd();
    };
    // The side strips take the view's full height and the other two just the area's width, so
    // corners are painted once. With an area from 0 to 100 and a view from -10 to 120, the strips
    // run from -10 to 0 and from 100 to 120.
    if (a.minX > view.minX)
        quad(view.minX, a.minX, view.minY, view.maxY);
    if (a.maxX < view.maxX)
        quad(a.maxX, view.maxX, view.minY, view.maxY);
    if (a.minY > view.minY)
        quad(a.minX, a.maxX, view.minY, a.minY);
    if (a.maxY < view.maxY)
        quad(a.minX, a.maxX, a.maxY, view.maxY);
    // Blending is left on whatever it was before, and the current colour stays the border colour.
    glEnable(GL_BLEND);
}
