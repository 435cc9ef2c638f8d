/*
 * Reads an outline from an SVG path element and writes one back. Loading a file picks a single
 * path and hands it to ReadSVGPath, which replaces m_points; a file that cannot be read or holds
 * no such path leaves them alone.
 */
#include "map/Polygon.h"

#include "engine/Log.h"
#include "engine/XmlFile.h"
#include "map/SvgPathData.h"

#include <cstdio>
#include <tinyxml.h>

namespace
{
// Clockwise outlines (walls around open floor) get the white fill, the rest
// the light grey, so both read apart in Inkscape.
const char* const kClockwiseStyle =
    "fill:#ffffff;fill-opacity:1;stroke:#000000;stroke-width:0.25;stroke-opacity:1;display:inline";
const char* const kCounterClockwiseStyle =
    "fill:#f2f2f2;fill-opacity:1;stroke:#000000;stroke-width:0.25;stroke-opacity:1;display:inline";

// %g keeps six significant digits, so 1234.567 is written as 1234.57.
std::string FormatG(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}
} // namespace

void CPolygon::ReadSVGPath(const TiXmlElement* pathElement)
{
    m_points.clear();
    ReadSVGPathPoints(pathElement, m_points, kSvgCurveStep);
}

bool CPolygon::LoadFromSVGFile(const std::string& path)
{
    TiXmlDocument document;
    if (!LoadXmlDataFile(path, document))
    {
        CLog::GetInstance().Printf("CPolygon::LoadFromSVGFile: cannot read %s: %s", path.c_str(),
                                   document.ErrorDesc());
        return false;
    }
    // Only the first path directly inside the first top-level group counts; a missing level
    // carries null down to the check below.
    const TiXmlElement* svg = document.FirstChildElement("svg");
    const TiXmlElement* group = svg ? svg->FirstChildElement("g") : nullptr;
    const TiXmlElement* element = group ? group->FirstChildElement("path") : nullptr;
    if (!element)
    {
        CLog::GetInstance().Printf("CPolygon::LoadFromSVGFile: %s has no path in its first group",
                                   path.c_str());
        return false;
    }
    ReadSVGPath(element);
    return true;
}

// The element is allocated with new, so the caller must link it into a document or delete it.
TiXmlElement* CPolygon::WriteSVGPath() const
{
    TiXmlElement* element = new TiXmlElement("svg:path");
    element->SetAttribute("style", IsClockwise() ? kClockwiseStyle : kCounterClockwiseStyle);
    std::string data = "M ";
    // SVG's y axis points down, so (3, 4) is written as "3,-4".
    for (const vect2f& p : m_points)
        data += FormatG(p.x) + "," + FormatG(-p.y) + " ";
    data += "z";
    element->SetAttribute("d", data);
    return element;
}
