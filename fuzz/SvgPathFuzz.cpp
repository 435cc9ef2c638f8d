// Path data ("d") of a level drawing: flattened into outline points, split
// into curve segments and into subpaths, under a transform.
#include "FuzzScratch.h"

#include "map/Polygon.h"
#include "map/SvgPathData.h"

#include <tinyxml.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlElement path("path");
    path.SetAttribute("d", text);
    path.SetAttribute("transform", "matrix(0.866,0.5,-1,1.732,3,4)");
    std::vector<vect2f> points;
    ReadSVGPathPoints(&path, points, CPolygon::kSvgCurveStep);
    std::vector<CBezierSegment> segments;
    ReadSVGPathSegments(&path, segments);
    std::vector<std::vector<vect2f>> subpaths;
    ReadSVGPathSubpaths(&path, subpaths, CPolygon::kSvgCurveStep);
    return 0;
}
