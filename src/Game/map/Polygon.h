#pragma once

#include "engine/Colour.h"
#include "engine/Rectf.h"
#include "engine/Vect2f.h"

#include <cstdint>
#include <luabind/object_fwd.hpp>
#include <string>
#include <vector>

class CSprite;
class CSpriteGroup;
class CTexture;
class TiXmlElement;
class matrix3f;
class Segment;

namespace ClipperLib
{
struct IntPoint;
}

// Flag bits of a polygon.
enum PolygonFlag
{
    PF_SOLID = 1, // solid wall: units collide with it
};

// The vertex of the fill triangles and trim strips, read by GL as an
// interleaved array: position at 0, texture coordinate at 8, alpha at 16.
struct PolyVertex
{
    vect2f position;
    vect2f texCoord;
    float alpha = 1.0f;

    PolyVertex() = default;
    PolyVertex(const vect2f& position_, const vect2f& texCoord_, float alpha_ = 1.0f)
        : position(position_), texCoord(texCoord_), alpha(alpha_)
    {
    }
};
static_assert(sizeof(PolyVertex) == 20, "GL reads PolyVertex with a stride of 20 bytes");

// A point on an outline with the unit normal of the edge it lies on.
struct EdgeSample
{
    vect2f position;
    vect2f normal;
};

// A closed outline: every wall, floor and mask of a level, the edge shapes of
// rough walls, and what the polygon overlay takes and returns. The last point
// joins the first; no point is repeated at the end.
//
// Point indices run 0..n-1; the next point of i is (i+1) mod n. Callers pass
// valid indices (nothing here range-checks them). Every operation that changes
// points leaves the bounds equal to the bounds of the points, except
// ReadSVGPath, whose callers transform the polygon next.
//
// Orientation: the shoelace signed area is positive for counter-clockwise
// outlines in a y-up frame; left normals point into such a polygon.
//
// Copies take the outline, flags and material but not the vertex lists: those
// are built again for the copy by whoever draws it.
class CPolygon
{
public:
    // No points, no flags, the empty texture and trim group, opaque black.
    CPolygon();
    CPolygon(const CPolygon& other);
    CPolygon& operator=(const CPolygon& other);
    // Moves take everything, vertex lists included.
    CPolygon(CPolygon&& other) = default;
    CPolygon& operator=(CPolygon&& other) = default;

    // --- points and queries ---------------------------------------------------
    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    bool IsEmpty() const { return m_points.empty(); }
    // Fewer than three points: no area can be enclosed.
    bool IsDegenerate() const { return m_points.size() < 3; }
    vect2f GetPoint(int i) const { return m_points[i]; }
    vect2f GetNextPoint(int i) const;
    vect2f GetPrevPoint(int i) const;
    vect2f GetFirstPoint() const { return m_points.front(); }
    vect2f GetLastPoint() const { return m_points.back(); }
    const std::vector<vect2f>& GetPoints() const { return m_points; }
    rectf GetBounds() const { return m_bounds; }
    vect2f GetCentre() const { return m_bounds.GetCentre(); }

    // True when any of the bits is set.
    bool HasFlag(int bits) const { return (m_flags & static_cast<uint32_t>(bits)) != 0; }
    void SetFlag(int bit, bool on);
    uint32_t GetFlags() const { return m_flags; }

    // Left normal of edge i (point i to the next point); (0, 0) for a
    // zero-length edge.
    vect2f GetEdgeNormal(int i) const;
    // Left normal of the edge that ends at point i.
    vect2f GetInEdgeNormal(int i) const;
    // The two edge normals at point i, summed and normalised.
    vect2f GetVertexNormal(int i) const;
    // On a counter-clockwise outline: point i is reflex.
    bool TurnsClockwise(int i) const;

    float GetSignedArea() const;
    float GetArea() const;
    bool IsClockwise() const { return GetSignedArea() < 0.0f; }
    float GetPerimeter() const;
    // Even-odd rule. Points on left and top edges count as inside, on right and
    // bottom edges as outside, so neighbouring polygons never both claim one.
    bool IsPointInside(const vect2f& p) const;
    // Rejection sampling from the simulation generator, x drawn before y. An
    // outline without interior gives up after kMaxInsideDraws draws (logged)
    // and returns its first point ((0, 0) when empty).
    vect2f GetRandomPointInside() const;
    static constexpr int kMaxInsideDraws = 10000;

    // Nearest crossing of a->b with an edge other than skipEdge (-1: none):
    // the edge index and the point, or -1 and (0, 0).
    int IntersectSegment(const vect2f& a, const vect2f& b, vect2f& hit, int skipEdge) const;
    // Bounds overlap or touch.
    bool BoundsOverlap(const CPolygon& other) const;
    // Outline of the union of two overlapping polygons, traced by walking
    // along both; empty when the walk fails or the two do not overlap.
    CPolygon Merge(const CPolygon& other) const;

    // --- point edits ----------------------------------------------------------
    void AddPoint(const vect2f& p);
    // Inserts p after point i.
    void InsertPoint(int i, const vect2f& p);
    void RemovePoint(int i);
    void SetPoint(int i, const vect2f& p);
    // Points and bounds only.
    void AssignShape(const CPolygon& other);
    void ComputeBounds();
    void Clear();

    // --- transforms (each recomputes the bounds unless said otherwise) --------
    void Translate(float dx, float dy);
    // About the origin, radians.
    void Rotate(float angle);
    // About the origin.
    void Scale(float sx, float sy);
    void Transform(const matrix3f& m);
    // Reverses the point order; the bounds stay as they are.
    void Reverse();
    // Uniform scale about the origin to the given area; an outline without
    // area is left as it is (logged).
    void ScaleToArea(float target);
    // Open edge shapes: point 0 to (0, 0), the last point to (1, 0). A shape
    // whose ends coincide cannot be normalised: false (logged), unchanged.
    bool NormalizeToUnitEdge();
    // Moves and stretches the outline onto the rectangle; an axis without
    // extent is only moved.
    void FitToRect(float x0, float x1, float y0, float y1);

    // --- outline reshaping ----------------------------------------------------
    // Thins points while the fan of triangles from the last kept point stays
    // within kSimplifyAreaThreshold / 2 square units.
    void SimplifyByArea();
    static constexpr float kSimplifyAreaThreshold = 6.0f;
    // Cuts every corner whose angle is at most angleLimit (radians) into two
    // points at the fraction 1 - t of each edge from the corner.
    void ChamferCorners(float angleLimit, float t);
    // Moves every point along its vertex normal (positive: towards the left).
    void Offset(float distance);
    void OffsetIncremental(float distance) { Offset(distance); }
    // Samples spaced exactly `spacing` apart in straight-line distance, with
    // the normal of the edge each lies on. Nothing is appended for an empty
    // outline; only the first point for a spacing that is not positive.
    void SampleEdges(std::vector<EdgeSample>& out, float spacing) const;
    // The samples of SampleEdges become the outline when there are at least 3.
    void ResampleEdges(float spacing);
    // Resamples with a spacing that wanders smoothly between
    // baseSpacing +- amplitude along the perimeter (simulation generator).
    // Needs baseSpacing > amplitude >= 0; otherwise, or for an outline too
    // short to take one noise value, nothing changes.
    void ResampleWithNoise(float baseSpacing, float amplitude);
    // Every point moves along its vertex normal by midpoint noise.
    void Displace(float base, float amplitude);
    // Replaces every edge by an edge shape from the file (one simulation draw
    // per edge), then simplifies. A file without usable shapes changes
    // nothing and returns false (logged).
    bool ApplyFractalEdges(const std::string& path);
    // The same with shapes already loaded (SVG orientation, y down).
    bool ApplyFractalEdges(const std::vector<CPolygon>& shapes);
    // Drops points that lie within `tolerance` of the last kept point, as a
    // fraction of the bounds' width and height.
    void Decimate(float tolerance);
    void MergeClosePoints();

    // Integer form for Clipper relative to r: each coordinate divided by the
    // rectangle's maximum on its axis, times kClipperScale, truncated; the
    // map's positive coordinates land in 0 .. kClipperScale. Refuses (false,
    // logged, path empty) quotients that are not finite or would not fit
    // Clipper's range, as a maximum of 0 gives.
    bool ToClipperPath(std::vector<ClipperLib::IntPoint>& path, const rectf& r) const;
    void SetFromClipperPath(const std::vector<ClipperLib::IntPoint>& path, const rectf& r);
    // Removes self-crossings with Clipper (even-odd), keeping the piece with
    // the largest bounding box in the winding the outline had. Returns false
    // (logged, outline unchanged) when the outline cannot be converted.
    bool Simplify();
    static constexpr double kClipperScale = 4e9;

    // --- SVG ------------------------------------------------------------------
    // Replaces the points by the path element's flattened outline (curves in
    // steps below 8 units); the bounds are left for the caller to recompute.
    void ReadSVGPath(const TiXmlElement* pathElement);
    static constexpr float kSvgCurveStep = 8.0f;
    // First path of the first group of an aliased SVG data file
    // ("DATA:fractals/round.svg"), through the data-file reader.
    bool LoadFromSVGFile(const std::string& path);
    // A new "svg:path" element, y negated (SVG's y points down); caller owns it.
    TiXmlElement* WriteSVGPath() const;

    // --- XML ------------------------------------------------------------------
    // Appends the "vect2f" children and sets PF_SOLID for a "flag" child
    // holding exactly "SOLID"; clears nothing.
    void ReadXML(const TiXmlElement* element);
    // A new "Polygon" element; caller owns it.
    TiXmlElement* WriteXML() const;
    // The declaration and the "Polygon" element; a file that cannot be
    // written is logged.
    void SaveXML(const std::string& path) const;

    // --- material ---------------------------------------------------------------
    // Reads the named material of the level skin's "LevelSkin" table: its
    // "TrimGroup", "Texture", "Colour" and "Solid". A material (or table) the
    // skin lacks gives the empty group and texture, opaque black, not solid.
    void ApplyMaterial(const std::string& name, const luabind::object& levelSkin);
    // The texture manager's texture or group of that name; the empty one for
    // a name it does not hold. Never null; owned by the texture manager.
    void SetTexture(const std::string& name);
    void SetTrimGroup(const std::string& name);
    CTexture* GetTexture() const { return m_texture; }
    CSpriteGroup* GetTrimGroup() const { return m_trimGroup; }
    // The colour the fill and trims are drawn with; opaque black by default.
    const CColour& GetColour() const { return m_colour; }
    void SetColour(const CColour& colour) { m_colour = colour; }
    // The colour table's colour of that name (opaque black for an unknown one).
    void SetColourByName(const std::string& name);

    // --- drawing (main thread, GL context current) --------------------------------
    // The fill triangles and the trim strip, each in one call through the
    // "Poly_Col" program with the polygon's colour and texture bound. An empty
    // list draws nothing and touches no GL state.
    void DrawFill() const;
    void DrawTrimStrip() const;
    // Fixed-function, in the current colour: the outline as a line loop of the
    // given width and a filled circle of the radius on every point.
    void DrawOutline(int lineWidth, float markerRadius) const;
    // Fixed-function debug lines: fill triangle edges in black, trim-strip
    // rungs in half-transparent black.
    void DrawTriangulationWireframe() const;

    // --- fill and trim building (level load, never per frame) -------------------
    // Each builder first empties the list it builds. Trim sprites come from the
    // trim group through the presentation generator; the gaps of the sparse
    // trims from the simulation generator.
    //
    // Triangles over the solid side: the whole inside of a clockwise wall; for
    // the counter-clockwise floor outline the pockets outside it plus a band
    // kFillBandWidth wide beyond it. Texture coordinates repeat every
    // texture width / kTexelsPerUnit units (zero for a texture without width).
    void BuildFillTriangles();
    static constexpr float kFillBandWidth = 600.0f;
    static constexpr float kTexelsPerUnit = 15.0f;
    // Every edge cut into equal pieces no longer than pieceLength, each a
    // square of its length across the edge, stretched by a tenth at both ends;
    // offset 1 puts the squares left of the edge, 0 right of it, 0.5 centred.
    void BuildEdgeTrims(float offset, float pieceLength);
    // 7 x 7 squares over chords between samples about every 3 units of arc.
    void BuildOverlappedTrims();
    static constexpr float kOverlappedTrimSpacing = 3.0f;
    static constexpr float kTrimPieceSize = 7.0f;
    // Pieces as wide as their sprites ("BaseSpriteScale" units per pixel),
    // spaced by their mean size plus a gap drawn from the "SparseTrim..."
    // paddings.
    void BuildSparseTrims();
    // A band kMaskBandWidth wide outside a clockwise mask, opaque at the
    // outline and clear at its outer edge; rounded at convex corners.
    void BuildMaskBand();
    static constexpr float kMaskBandWidth = 25.0f;

    // --- vertex lists (built by triangulation and trims) ------------------------
    std::vector<PolyVertex>& GetFillTriangles() { return m_fillTriangles; }
    const std::vector<PolyVertex>& GetFillTriangles() const { return m_fillTriangles; }
    std::vector<PolyVertex>& GetTrimStrip() { return m_trimStrip; }
    const std::vector<PolyVertex>& GetTrimStrip() const { return m_trimStrip; }
    // Appends the fill triangles (a, b, c) and (a, c, d).
    void AddQuad(const PolyVertex& a, const PolyVertex& b, const PolyVertex& c, const PolyVertex& d);

private:
    // Fast inverse square root normalisation, as every normal here uses.
    static vect2f LeftNormal(const vect2f& direction);
    // One trim piece: the quad start - below .. end + above, stretched along
    // by extend at both ends, textured with the whole sprite.
    void AddTrimQuad(const CSprite* sprite, const vect2f& start, const vect2f& end, const vect2f& above,
                     const vect2f& below, const vect2f& extend);
    // A size x size square centred on the chord p..q and turned along it.
    void AddCentredTrimQuad(const CSprite* sprite, const vect2f& p, const vect2f& q, float size);

    std::vector<PolyVertex> m_trimStrip;
    std::vector<PolyVertex> m_fillTriangles;
    std::vector<vect2f> m_points;
    rectf m_bounds;
    uint32_t m_flags = 0;
    CSpriteGroup* m_trimGroup = nullptr;
    CTexture* m_texture = nullptr;
    CColour m_colour;
};

// Midpoint displacement noise: n values within base +- amplitude, drawn from
// the simulation generator depth first (upper half of every range first).
std::vector<float> MakeMidpointNoise(int count, float base, float amplitude);
