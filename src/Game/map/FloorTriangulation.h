#pragma once

#include "engine/Vect2f.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

// Constrained Delaunay triangulation of a floor outline with wall blocks cut
// out of it. The GLU tessellator (odd winding, so crossing or overlapping
// outlines still give a sane region) cuts the floor into triangles; a pass of
// edge flips then makes every edge that is not a wall locally Delaunay, which
// keeps the triangles fat and the path graph short. The same input always
// gives the same triangles in the same order.
class CFloorTriangulation
{
public:
    struct Point
    {
        double x = 0.0;
        double y = 0.0;
    };

    // Corners counter-clockwise (y up). neighbours[j] is the triangle across
    // the edge opposite corner j, or -1 where that edge borders a wall or the
    // outside.
    struct Triangle
    {
        int points[3] = {-1, -1, -1};
        int neighbours[3] = {-1, -1, -1};
    };

    // The first contour is the floor outline, every later one a hole. The
    // input is cleaned first (non-finite and repeated points, spikes and
    // collinear points go; contours left with fewer than three points or no
    // area are dropped). False, with one log line, when no floor is left or the
    // tessellator gives up; the triangulation is empty then.
    bool Triangulate(const std::vector<std::vector<vect2f>>& contours);
    void Clear();

    const std::vector<Point>& GetPoints() const { return m_points; }
    const std::vector<Triangle>& GetTriangles() const { return m_triangles; }
    // True for an edge of the cleaned input outlines.
    bool IsWallEdge(int a, int b) const;
    // Flips made by the Delaunay pass of the last Triangulate.
    int GetFlipCount() const { return m_flipCount; }

    // Cleaning rules, shared with the tests: the contour as it goes to the
    // tessellator, possibly empty.
    static std::vector<vect2f> CleanContour(const std::vector<vect2f>& contour);
    // > 0 when d lies strictly inside the circumcircle of the counter-clockwise
    // triangle a, b, c (beyond rounding).
    static double InCircle(const Point& a, const Point& b, const Point& c, const Point& d);

private:
    friend struct TessCallbacks;

    int AddPoint(double x, double y);
    void LinkNeighbours();
    void MakeDelaunay();
    bool FlipIfNeeded(int triangle, int slot);

    std::vector<Point> m_points;
    // Points with the same coordinates are one point, so that triangles of
    // different contours meeting there find each other as neighbours.
    std::map<std::pair<double, double>, int> m_pointIndex;
    std::vector<Triangle> m_triangles;
    std::set<std::pair<int, int>> m_wallEdges;
    // Filled by the tessellator's callbacks.
    std::vector<int> m_pending;
    bool m_tessError = false;
    unsigned m_tessErrorCode = 0;
    int m_flipCount = 0;
};
