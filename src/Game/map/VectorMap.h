#pragma once

#include "engine/Matrix3f.h"
#include "engine/Rectf.h"
#include "engine/Segment.h"
#include "engine/Vect2f.h"
#include "map/FloorTriangulation.h"
#include "map/Path.h"
#include "map/PathGraph.h"
#include "map/Polygon.h"
#include "map/SegmentGrid.h"
#include "map/WallCornerRecord.h"

#include <memory>
#include <string>
#include <vector>

class IMapOwner;
class ILevelSkin;
class TiXmlElement;

// The level's geometry: the wall and floor outlines of the level drawing, the
// wall segments and the segment grids that raycasts and collision read, the
// floor triangulation and the path graph on it.
//
// Built on the level-loading thread while the world is constructed, then read
// (and rebuilt) only on the main thread. Nothing is locked: queries only read;
// a path search writes its state into the path graph, so one at a time.
class CVectorMap
{
public:
    static constexpr float kFitMargin = 30.0f;
    static constexpr float kDefaultPathRadius = 4.0f;
    static constexpr const char* kWallMaterial = "SolidWall";
    // What the game can hold: a level wider or taller than this (margins
    // included) is refused, the outline points of one level drawing are
    // bounded, and no segment grid has more cells than kMaxGridCells (the
    // finest grids of a large level get cells wider than their radius).
    static constexpr float kMaxLevelSide = 16384.0f;
    static constexpr size_t kMaxLevelPoints = size_t(1) << 20;
    static constexpr size_t kMaxGridCells = kMaxUniformGridCells;

    explicit CVectorMap(IMapOwner* owner = nullptr);
    ~CVectorMap();
    CVectorMap(const CVectorMap&) = delete;
    CVectorMap& operator=(const CVectorMap&) = delete;

    // The skin whose "SolidWall" material the imported outlines take; not
    // owned. Without a skin (or without that material) outlines are not solid.
    void SetLevelSkin(const ILevelSkin* skin) { m_skin = skin; }
    // The level the map belongs to; null for a map of its own (tools, tests).
    IMapOwner* GetOwner() const { return m_owner; }
    const ILevelSkin* GetLevelSkin() const { return m_skin; }
    // The skin script's "LevelSkin" table, from which the walls take their
    // material ("SolidWall"); an object without an interpreter when the skin
    // is held by no script, or defines no such table.
    luabind::object GetLevelSkinTable() const;
    // The wall-trim method of the next rebuild: the constant "TrimMethod",
    // read afresh each time (empty by default: no trims). A level skin does
    // not choose it.
    std::string GetTrimMethod() const;

    // --- building ---------------------------------------------------------------
    // Replaces the map by the "Map" and "Masks" layers of a level drawing (an
    // aliased name read through the data-file reader). False, with a log line,
    // when the file cannot be read or parsed, or when its floor cannot be
    // triangulated; the map is empty or without navigation then.
    bool ImportSvgLevel(const std::string& fileName);
    // Replaces the map by outlines already in world orientation (the floor
    // outline first, then the wall blocks; flags as given), then winds, fits
    // and rebuilds them as an import does. False when the floor cannot be
    // triangulated.
    bool ImportPolygons(std::vector<CPolygon> polygons, std::vector<CPolygon> masks);
    // Replaces the map by a random one from the simulation generator: a
    // roughened floor outline enclosing about `size` square units with wall
    // blocks cut out of it, one connected floor region. t (0..1) is the share
    // of the generation done at full size: below 1, maps above 10000 are made
    // smaller and scaled up at the end (above 1, larger and scaled down). The
    // same seed gives the same map. A size that is not positive (logged)
    // leaves the map empty, as does a subtraction that leaves no floor. The
    // script's "Randomize"; the world resizes its spatial grid afterwards.
    void Randomize(float size, float t = 1.0f);
    void RandomizeWalls(float size, float t);
    // Subtracts every later outline from the first and keeps the largest
    // floor region left, with its holes as the new wall blocks.
    void RebuildSolidOutlines();
    void Clear();
    void ClearDerived();
    // Segments, grids and navigation, always as a whole. False when the floor
    // cannot be triangulated (logged); walls and grids are built all the same.
    bool Rebuild();
    // Fill triangles and the trims of GetTrimMethod on every outline, fill
    // and band on every mask: what the level drawing shows of the geometry.
    void ApplyWallTrims();
    void BuildWallSegments();
    void BuildSegmentGrids();
    bool BuildNavigation();
    // Walks one group of the drawing: its own transform first, then the
    // inherited one; paths become outlines with the wall material. pointCount
    // adds up the points read so far: past kMaxLevelPoints no further path is
    // read (logged).
    void ImportSvgGroup(const TiXmlElement* element, const matrix3f& inherited,
                        std::vector<std::unique_ptr<CPolygon>>& out, size_t& pointCount) const;

    // --- extent and transforms ----------------------------------------------------
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    rectf GetBounds() const { return rectf(0.0f, m_width, 0.0f, m_height); }
    void ResetSize();
    matrix3f GetSvgFlipTransform() const { return m_svgTransform; }
    matrix3f GetOffsetTransform() const { return m_offsetTransform; }
    // Level drawing coordinates to the world: flipped, then shifted by the fit.
    matrix3f GetSvgToWorldTransform() const { return m_svgTransform * m_offsetTransform; }
    // The grid whose cells are just wider than the radius; a radius past the
    // coarsest grid gets the coarsest. Null before the first build.
    const CSegmentGrid* GetSegmentGrid(float radius) const;
    // Bit length of ceil(radius): grid k has cell size 2^k.
    static int SegmentGridIndex(float radius);

    // --- wall queries (read-only) --------------------------------------------------
    bool Raycast(const vect2f& from, const vect2f& to, vect2f& hit) const;
    bool RaycastNoHitPoint(const vect2f& from, const vect2f& to) const;
    // The ray and two parallel ones at +-halfWidth.
    bool ThickRaycast(const vect2f& from, const vect2f& to, float halfWidth) const;
    // In solid wall or off the map.
    bool IsInsideWall(const vect2f& p) const;
    bool CircleWallContact(const vect2f& centre, float radius, vect2f& normal) const;
    bool CircleHitsWall(const vect2f& centre, float radius) const;
    // Distance to the nearest wall, at most radius on the map; exact off it.
    float GetWallDistance(const vect2f& p, float radius) const;
    vect2f GetNearestWallPoint(const vect2f& p) const;
    // The first free spot for a circle on rings around the centre, the centre
    // first. A radius at or below zero is refused (false, logged).
    bool FindOpenSpotNear(const vect2f& centre, float radius, float searchDistance, vect2f& spot) const;
    void SampleWallEdges(std::vector<EdgeSample>& out, float spacing) const;

    // --- paths -----------------------------------------------------------------------
    CPath FindPath(const vect2f& from, const vect2f& to);
    CPath FindPathWithRadius(const vect2f& from, const vect2f& to, float radius);

    // --- import steps ------------------------------------------------------------------
    // The outline with the largest bounding box counter-clockwise, every other
    // outline and every mask clockwise.
    void NormalizeWinding();
    // Shifts everything so the outlines' bounds start at the margin, and sizes
    // the map to them plus the margin on every side.
    void FitBounds();
    // False (logged, naming the file) when the fitted size is beyond
    // kMaxLevelSide or not a number.
    bool HasSizeTheGameCanHold(const std::string& fileName) const;

    // --- outlines ------------------------------------------------------------------------
    TiXmlElement* WriteXML() const;
    // Appends one path element per outline: counter-clockwise ones first.
    void ExportSvgPaths(TiXmlElement* element) const;
    bool IsPointInAnyPolygon(const vect2f& p) const;
    bool PolygonOverlapsOthers(int index) const;
    void InsertContactPoint(const vect2f& centre, float radius);
    void ClearSolidNear(const vect2f& centre, float radius);
    void MoveVertexNear(const vect2f& centre, const vect2f& position, float radius);
    bool FindVertexNear(const vect2f& centre, float radius, vect2f& vertex) const;

    // --- drawing (GL, main thread) -----------------------------------------------------------
    // Each polygon draws its own fill and trims with its material; the map only
    // picks which polygons and in what order (list order throughout).
    void DrawPolygons() const;
    // Fill, then trims, of every outline units walk through.
    void DrawOpenPolygons() const;
    void DrawPolygonEdges() const;
    void DrawMasks() const;

    // --- debug drawing (GL, main thread) ---------------------------------------------------
    void DrawTriangulation() const;
    // Solid outlines thin, open ones thick, so the two read apart.
    void DrawPolygonOutlines() const;
    // Solid outlines tinted by winding: a wrongly wound block stands out.
    void DrawPolygonsDebug() const;
    // The wall-corner records, the wall normals and every fill wireframe.
    void DrawWallCornerDebug() const;
    // Filled only by tools that inspect corners; the level build leaves it empty.
    std::vector<std::unique_ptr<WallCornerRecord>>& GetWallCorners() { return m_wallCorners; }

    // --- contents ---------------------------------------------------------------------------
    const std::vector<std::unique_ptr<CPolygon>>& GetPolygons() const { return m_polygons; }
    const std::vector<std::unique_ptr<CPolygon>>& GetMasks() const { return m_masks; }
    const std::vector<std::unique_ptr<Segment>>& GetWallSegments() const { return m_wallSegments; }
    const std::vector<std::unique_ptr<CSegmentGrid>>& GetSegmentGrids() const { return m_segmentGrids; }
    const std::vector<std::unique_ptr<MapTriangle>>& GetTriangles() const
    {
        return m_pathGraph.GetTriangles();
    }
    const std::vector<PathPortal>& GetPortals() const { return m_pathGraph.GetPortals(); }
    const CTriangleGrid& GetTriangleGrid() const { return m_pathGraph.GetTriangleGrid(); }
    const CFloorTriangulation* GetTriangulation() const { return m_triangulation.get(); }

    // What a rebuild charges a script that asked for it: per unit of work
    // (a grid cell, a wall listed in a grid, an outline point; a triangle
    // counts as several), about what the same time of Lua costs.
    static constexpr long long kInstructionsPerRebuildUnit = 2;
    static constexpr long long kRebuildUnitsPerTriangle = 8;

private:
    // The units of work of the last rebuild, counted from what it made.
    long long RebuildWork() const;
    void ApplyWallMaterial(CPolygon& polygon) const;
    // The first outline whose bounds the circle's bounding square overlaps
    // strictly, from index `first` on; -1 when none.
    int FindPolygonNear(const vect2f& centre, float radius, int first) const;

    IMapOwner* m_owner = nullptr;
    const ILevelSkin* m_skin = nullptr;
    float m_width = 0.0f;
    float m_height = 0.0f;
    matrix3f m_svgTransform;
    matrix3f m_offsetTransform;
    std::vector<std::unique_ptr<Segment>> m_wallSegments;
    std::vector<std::unique_ptr<CPolygon>> m_polygons;
    std::vector<std::unique_ptr<CSegmentGrid>> m_segmentGrids;
    std::vector<std::unique_ptr<CPolygon>> m_masks;
    std::unique_ptr<CFloorTriangulation> m_triangulation;
    std::vector<std::unique_ptr<WallCornerRecord>> m_wallCorners;
    // The navigation triangles, their grid and the portals.
    CPathGraph m_pathGraph;
};
