/*
 * Fills a spline with segments read from SVG path data and transforms them in place.
 */
#include "map/PiecewiseSpline.h"

#include "map/SvgPathData.h"

void CPiecewiseSpline::ReadSVGPath(const TiXmlElement* element)
{
    ReadSVGPathSegments(element, m_segments);
}

void CPiecewiseSpline::Transform(const matrix3f& m)
{
    for (CBezierSegment& segment : m_segments)
        segment.Transform(m);
}
