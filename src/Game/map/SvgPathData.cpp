#include "map/SvgPathData.h"

#include "engine/Log.h"
#include "engine/Matrix3f.h"
#include "engine/XmlFile.h"
#include "map/SvgPathParser.h"

#include <tinyxml.h>

namespace
{
std::vector<SvgPathPiece> ParsePieces(const TiXmlElement* element)
{
    std::vector<SvgPathPiece> pieces;
    if (!element)
        return pieces;
    const char* data = element->Attribute("d");
    CSvgPathParser::Parse(data ? data : "", pieces);
    return pieces;
}

// Identity when the element has no transform.
bool GetTransform(const TiXmlElement* element, matrix3f& m)
{
    const char* text = element ? element->Attribute("transform") : nullptr;
    if (!text)
        return false;
    m = ParseSVGTransform(text);
    return true;
}

// Appends the curve's samples after its start point (which is already there).
void AppendFlattened(const SvgPathPiece& piece, std::vector<vect2f>& out, float maxStep)
{
    std::vector<vect2f> samples;
    CBezierSegment(piece.points[0], piece.points[1], piece.points[2], piece.points[3])
        .Flatten(samples, maxStep);
    out.insert(out.end(), samples.begin() + 1, samples.end());
}

std::vector<CPolygon> PolygonsFromDocument(const TiXmlDocument& document)
{
    std::vector<CPolygon> polygons;
    if (!document.RootElement())
        return polygons;
    const TiXmlElement* svg = document.FirstChildElement("svg");
    const TiXmlElement* group = svg ? svg->FirstChildElement("g") : nullptr;
    if (!group)
        return polygons;
    for (const TiXmlElement* path = group->FirstChildElement("path"); path;
         path = path->NextSiblingElement("path"))
    {
        polygons.emplace_back();
        polygons.back().ReadSVGPath(path);
    }
    return polygons;
}
} // namespace

void ReadSVGPathPoints(const TiXmlElement* element, std::vector<vect2f>& out, float maxStep)
{
    for (const SvgPathPiece& piece : ParsePieces(element))
    {
        switch (piece.kind)
        {
        case SvgPathPiece::SPK_MOVE:
            out.push_back(piece.points[0]);
            break;
        case SvgPathPiece::SPK_LINE:
            out.push_back(piece.points[1]);
            break;
        case SvgPathPiece::SPK_CUBIC:
            AppendFlattened(piece, out, maxStep);
            break;
        case SvgPathPiece::SPK_CLOSE:
            break;
        }
    }
    matrix3f m;
    if (GetTransform(element, m))
        for (vect2f& p : out)
            p = m.TransformPoint(p);
    if (!out.empty() && out.back() == out.front())
        out.pop_back();
}

void ReadSVGPathSegments(const TiXmlElement* element, std::vector<CBezierSegment>& out)
{
    for (const SvgPathPiece& piece : ParsePieces(element))
    {
        if (piece.kind == SvgPathPiece::SPK_LINE)
            out.emplace_back(piece.points[0], piece.points[1]);
        else if (piece.kind == SvgPathPiece::SPK_CUBIC)
            out.emplace_back(piece.points[0], piece.points[1], piece.points[2], piece.points[3]);
    }
    matrix3f m;
    if (GetTransform(element, m))
        for (CBezierSegment& segment : out)
            segment.Transform(m);
}

void ReadSVGPathSubpaths(const TiXmlElement* element, std::vector<std::vector<vect2f>>& out, float maxStep)
{
    out.clear();
    std::vector<vect2f> current;
    for (const SvgPathPiece& piece : ParsePieces(element))
    {
        switch (piece.kind)
        {
        case SvgPathPiece::SPK_MOVE:
            out.push_back(std::move(current));
            current.assign(1, piece.points[0]);
            break;
        case SvgPathPiece::SPK_LINE:
            current.push_back(piece.points[1]);
            break;
        case SvgPathPiece::SPK_CUBIC:
            AppendFlattened(piece, current, maxStep);
            break;
        case SvgPathPiece::SPK_CLOSE:
            break;
        }
    }
    out.push_back(std::move(current));
    matrix3f m;
    if (GetTransform(element, m))
        for (std::vector<vect2f>& list : out)
            for (vect2f& p : list)
                p = m.TransformPoint(p);
}

std::vector<CPolygon> LoadPolygonsFromSVG(const std::string& path)
{
    TiXmlDocument document;
    // The data-file reader logs missing and changed files itself.
    if (!LoadXmlDataFile(path, document) && document.ErrorId() == TiXmlBase::TIXML_ERROR_OPENING_FILE)
        return {};
    if (document.Error())
    {
        CLog::GetInstance().Printf("LoadPolygonsFromSVG: %s is malformed XML (%s)", path.c_str(),
                                   document.ErrorDesc());
        return {};
    }
    return PolygonsFromDocument(document);
}

std::vector<CPolygon> LoadPolygonsFromSVGText(const std::string& text)
{
    TiXmlDocument document;
    if (!ParseXmlText(text.c_str(), document))
    {
        CLog::GetInstance().Printf("LoadPolygonsFromSVGText: malformed XML (%s)", document.ErrorDesc());
        return {};
    }
    return PolygonsFromDocument(document);
}
