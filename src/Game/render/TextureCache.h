#pragma once

#include "engine/Colour.h"
#include "engine/Rectf.h"

#include "render/GL.h"

#include <vector>

// What the cache renders: the level's static look, drawn for one tile's world
// rectangle into the framebuffer and viewport the cache has bound. The game
// world implements it.
class IMapTextureSource
{
public:
    virtual ~IMapTextureSource() = default;
    virtual void DrawLevelToTexture(const rectf& rect) = 0;
    // The game state's window, whose viewport the cache sets after each tile.
    virtual void GetWindowSize(int& width, int& height) const = 0;
};

// The static part of a level rendered once into a grid of textures, so that a
// frame draws a few textured quads instead of the whole map. Filled one tile per
// call while the level loads. Without framebuffer objects it never holds tiles
// and the world draws the map itself. Main thread only.
class CTextureCache
{
public:
    CTextureCache() = default;
    ~CTextureCache();
    CTextureCache(const CTextureCache&) = delete;
    CTextureCache& operator=(const CTextureCache&) = delete;

    // The colour drawn around the cached area.
    void SetColour(const CColour& colour) { m_borderColour = colour; }
    // Plans the tiles over the area (world units) at the given world units per
    // pixel and makes the framebuffer.
    void StartCaching(const rectf& area, float unitsPerPixel);
    // Renders the next tile and leaves the viewport on the source's window.
    // False when the cache was complete already or the framebuffer is
    // unusable (the cache is then cleared).
    bool DrawMapTexture(IMapTextureSource& source);
    bool HasTiles() const { return !m_tiles.empty(); }
    bool IsComplete() const { return m_nextTile >= static_cast<int>(m_tiles.size()); }
    void ReleaseFramebuffer();
    void Clear();
    // The tiles that meet the view, and the border colour where the view leaves the area.
    void Draw(const rectf& view);

    int GetTileSize() const { return m_tileSize; }
    int GetTilesAcross() const { return m_tilesAcross; }
    int GetTilesDown() const { return m_tilesDown; }
    int GetNextTile() const { return m_nextTile; }
    GLuint GetTile(int index) const { return m_tiles[static_cast<size_t>(index)]; }
    GLuint GetFramebuffer() const { return m_framebuffer; }
    GLuint GetStencilBuffer() const { return m_stencil; }
    // Tile k's world rectangle (row-major, from the area's lower left).
    rectf GetTileRect(int index) const;

private:
    CColour m_borderColour = CColour(0.0f, 0.0f, 0.0f, 1.0f);
    std::vector<GLuint> m_tiles;
    GLuint m_framebuffer = 0;
    GLuint m_stencil = 0;
    int m_tileSize = 0;
    rectf m_area;
    int m_tilesAcross = 0;
    int m_tilesDown = 0;
    int m_nextTile = 0;
};
