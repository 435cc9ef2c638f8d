// Outlines stored as XML ("Polygon" with "vect2f" points) and as the first
// path of an SVG file, and the drawing read as a list of outlines.
#include "FuzzScratch.h"

#include "engine/Segment.h"
#include "map/Polygon.h"
#include "map/SvgPathData.h"

#include <tinyxml.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TiXmlDocument document;
    CFuzzScratch& scratch = CFuzzScratch::Get();
    const TiXmlElement* root = scratch.ParseDataFile("outline.xml", data, size, document);
    if (root)
    {
        CPolygon polygon;
        polygon.ReadXML(root);
        polygon.ComputeBounds();
        for (const TiXmlElement* e = root->FirstChildElement("Segment"); e;
             e = e->NextSiblingElement("Segment"))
        {
            Segment segment;
            segment.ReadXML(e);
        }
    }
    CPolygon first;
    first.LoadFromSVGFile("DATA:outline.xml");
    LoadPolygonsFromSVG("DATA:outline.xml");
    return 0;
}
