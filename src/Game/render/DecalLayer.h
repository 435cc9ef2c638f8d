#pragma once

#include "engine/Colour.h"
#include "engine/Rectf.h"
#include "engine/Vect2f.h"
#include "render/GL.h"

#include <string>
#include <vector>

class CSprite;
class CSpriteGroup;
class CTexture;
class IDecalPlacementSite;

// One corner of a decal quad exactly as the "Decals" program reads it: the
// attribute offsets and the 32-byte stride are fixed by this layout.
struct DecalVertex
{
    float x, y; // world units
    float u, v;
    float r, g, b, a;
};
static_assert(sizeof(DecalVertex) == 32, "the Decals program reads 32-byte vertices");

// A flat list of coloured, textured quads that all come from one sprite group,
// and so from one atlas texture, drawn in one call with the "Decals" program.
// The world keeps six: the five static ones ("BgNoise", "FloorInfest",
// "WallShadows", "WallNoise", "WallInfest") are grown once by the placement
// passes while the level is built and then uploaded into a GL buffer; "Splats"
// grows during play, is drawn from memory and fades and trims its old quads.
//
// Threads: building, clearing and filling a layer that has no GL buffer make
// no GL call and may run on the level-loading thread; uploading, drawing,
// clearing a layer with a buffer, splats and fading belong to the main thread.
class CDecalLayer
{
public:
    static constexpr int kFadePeriodMs = 80;
    static constexpr int kLifetimeMs = 15000;
    static constexpr float kFadeFactor = 0.95f;
    // A quad whose alpha is at or below this counts as faded out.
    static constexpr float kVisibleAlpha = 0.01f;

    // site may be null for a layer that is never grown by the placement
    // passes. The layer takes decals only after Clear (or SetSpriteGroup) has
    // looked its group up.
    CDecalLayer(IDecalPlacementSite* site, int maxQuads, const std::string& groupName);
    ~CDecalLayer();
    CDecalLayer(const CDecalLayer&) = delete;
    CDecalLayer& operator=(const CDecalLayer&) = delete;

    // --- contents --------------------------------------------------------------------
    // Empties the layer, looks its group and the group's common texture up
    // again and deletes the GL buffer.
    void Clear();
    void SetSpriteGroup(const std::string& groupName);
    // What the placement passes grow the layer on; not owned.
    void SetPlacementSite(IDecalPlacementSite* site) { m_site = site; }
    // 0 means unlimited; beyond the maximum the oldest quads fade at once.
    void SetMaxQuads(int maxQuads) { m_maxQuads = maxQuads; }
    // One quad of the sprite at position, 2 x scale wide for a centred sprite,
    // its vertical axis along direction (only the direction's way counts; it
    // must not be zero); mirror flips it across that axis. A sprite without
    // horizontal extent, and any decal once the layer has a buffer, adds nothing.
    void AddDecal(const CSprite* sprite, const vect2f& position, float scale, const vect2f& direction,
                  const CColour& colour, bool mirror);
    // Angle in radians.
    void AddDecalAngle(const CSprite* sprite, const vect2f& position, float scale, float angle,
                       const CColour& colour, bool mirror);
    // A random sprite of the group (presentation generator), not mirrored.
    void AddGroupDecal(const vect2f& position, float scale, float angle, const CColour& colour);

    // --- the placement passes (level-loading thread; see DecalLayerPlacement.cpp) ----------
    // A carpet of random sprites over the rectangle, skipping the inside of walls.
    void CreateFillDecals(float x0, float x1, float y0, float y1);
    // Soft shadows every 2 units along every wall outline.
    void CreateNearWallDecals();
    // Wall texture grown from the outlines into the walls, sprites by depth.
    void CreateWallDecals();
    // Infestation along the wall outlines near a capture point.
    void CreateWallInfestDecals(const vect2f& centre);
    // Infestation across the floor around a capture point.
    void CreateFloorInfestDecals(const vect2f& centre);

    // --- GL (main thread) -------------------------------------------------------------------
    // Puts the quads into a static GL buffer once; nothing for an empty layer
    // or one that has a buffer already.
    void UploadBuffer();
    // Every quad in one call, in the caller's transform, blend and stencil.
    // Nothing without quads, texture or the "Decals" program.
    void Draw(const rectf& visible);

    // --- fading (main thread) -----------------------------------------------------------------
    // Every 80 ms of elapsed time: quads past their lifetime or beyond the
    // maximum lose 5 % of their colour, and faded quads at the old end go.
    void Update(int elapsedMs);

    // --- queries --------------------------------------------------------------------------------
    int GetQuadCount() const { return static_cast<int>(m_lifetimes.size()); }
    const std::vector<DecalVertex>& GetVertices() const { return m_vertices; }
    const std::vector<int>& GetLifetimes() const { return m_lifetimes; }
    int GetMaxQuads() const { return m_maxQuads; }
    const std::string& GetGroupName() const { return m_groupName; }
    CSpriteGroup* GetGroup() const { return m_group; }
    CTexture* GetTexture() const { return m_texture; }
    GLuint GetBuffer() const { return m_buffer; }
    int GetFadeTimer() const { return m_timer; }

private:
    struct Node;
    class CPlacementQueue;

    // The radius of a node whose decal is as wide as the sprite at the base
    // sprite scale, for an overlap factor.
    float SpriteRadius(const CSprite* sprite, float overlap) const;
    float SizeJitter(float jitter) const;
    float ReadOverlap(const char* name, float value) const;
    bool CheckPlacementReady(const char* pass) const;
    void FadeStep();

    IDecalPlacementSite* m_site;
    int m_timer = 0;
    GLuint m_buffer = 0;
    std::vector<DecalVertex> m_vertices;
    std::vector<int> m_lifetimes;
    std::string m_groupName;
    CSpriteGroup* m_group = nullptr;
    CTexture* m_texture = nullptr;
    int m_maxQuads;
};
