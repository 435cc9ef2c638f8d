#pragma once

#include "map/MapTriangle.h"
#include "map/Path.h"
#include "map/PathOpenList.h"
#include "map/PathPortal.h"
#include "map/TriangleGrid.h"

#include <cstdint>
#include <memory>
#include <vector>

class CFloorTriangulation;
class CSegmentGrid;
class Segment;
class SegmentList;

// The navigation half of the vector map: the floor triangles, the grid that
// finds the triangle under a point, and the graph of portals (edges shared by
// two floor triangles) that the path search walks. The search keeps its state
// in the portals: one search at a time, on the thread that owns the map.
// A search allocates nothing but its result once the scratch lists below have
// grown to the size of the largest path asked for.
class CPathGraph
{
public:
    // The triangle grid's cells; a level too large for kMaxUniformGridCells
    // of them gets wider ones.
    static constexpr float kTriangleGridCellSize = 4.0f;

    CPathGraph() = default;
    CPathGraph(const CPathGraph&) = delete;
    CPathGraph& operator=(const CPathGraph&) = delete;

    // Triangles, their grid over width x height, then the portals.
    void Build(const CFloorTriangulation& triangulation, float width, float height);
    void Clear();

    // A path from -> to that bends around wall corners at the given clearance:
    // an A* search over the portals, a funnel that pulls the corridor taut,
    // and circle tangents around each corner. When walls is given (a grid with
    // cells wider than twice the radius), wall corners that a straight run
    // passes closer than the radius become corners of their own: the
    // tangents round the funnel's corners alone would now and then cut
    // through a wall beside them.
    CPath FindPath(const vect2f& from, const vect2f& to, float radius, const CSegmentGrid* walls);

    const std::vector<std::unique_ptr<MapTriangle>>& GetTriangles() const { return m_triangles; }
    const std::vector<PathPortal>& GetPortals() const { return m_portals; }
    const CTriangleGrid& GetTriangleGrid() const { return m_triangleGrid; }
    MapTriangle* FindTriangle(const vect2f& p) const { return m_triangleGrid.FindTriangle(p); }

    // A corner of the taut path: a wall corner (or an end) with the clearance
    // circle around it.
    struct Corner
    {
        vect2f point;
        float radius = 0.0f;
        bool turn = false; // the path turns clockwise here (y up)
        // The straight run of the funnel's taut path this corner starts or
        // was added to: the runs between funnel corners cross no wall.
        int run = 0;
        bool grazed = false; // added for a wall corner near a straight run
    };
    // A waypoint and the corner whose circle it lies on.
    struct Waypoint
    {
        vect2f point;
        int corner = 0;
    };

private:
    // The portal chain found by the search, goal end first.
    PathPortal* Search(MapTriangle* start, MapTriangle* goal, const vect2f& from, const vect2f& to);
    void Funnel(PathPortal* goalPortal, const vect2f& from, const vect2f& to, float radius);
    void Smooth(std::vector<Waypoint>& out) const;
    // Adds the wall corner closest inside the clearance of a straight run as a
    // corner of its own; false when every run keeps its clearance.
    bool InsertGrazedCorner(const std::vector<Waypoint>& waypoints, float radius, const CSegmentGrid& walls);
    // Drops one added corner that the path keeps clear of without it (a later
    // corner of the same wall often makes an earlier one needless).
    bool PruneNeedlessCorner(float radius);

    std::vector<std::unique_ptr<MapTriangle>> m_triangles;
    std::vector<PathPortal> m_portals;
    CTriangleGrid m_triangleGrid;

    // Numbers the searches, so a portal can tell whether the current one has
    // written its state yet.
    uint32_t m_searchNumber = 0;

    // Scratch of one search, kept to spare allocations.
    PathOpenList m_openList;
    std::vector<Waypoint> m_waypoints;
    std::vector<vect2f> m_left;
    std::vector<vect2f> m_right;
    std::vector<Corner> m_corners;
    std::vector<vect2f> m_funnel;
    std::vector<Waypoint> m_trial;
    std::vector<const SegmentList*> m_nearCells;
};
