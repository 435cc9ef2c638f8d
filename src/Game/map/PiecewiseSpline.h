#pragma once

#include "map/BezierSegment.h"

#include <vector>

class TiXmlElement;
class matrix3f;

// A path of cubic pieces read from a level drawing: the ordered list of its
// segments, each four control points. The SVG spline reader builds one per
// marked path element and then moves it into map coordinates with Transform.
class CPiecewiseSpline
{
public:
    // Appends the segments of the element's path data, then passes every
    // segment already in the spline through the element's own "transform":
    // hand over a new, empty spline. No "d" adds nothing; unknown tokens are
    // skipped by the path reader. Reports nothing.
    void ReadSVGPath(const TiXmlElement* element);
    // Every control point through m, in place, segment by segment.
    void Transform(const matrix3f& m);

    void AddSegment(const CBezierSegment& segment) { m_segments.push_back(segment); }
    const std::vector<CBezierSegment>& GetSegments() const { return m_segments; }
    int GetSegmentCount() const { return int(m_segments.size()); }

private:
    std::vector<CBezierSegment> m_segments;
};
