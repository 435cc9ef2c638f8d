#include "map/SvgPathData.h"

#include "engine/Log.h"
#include "engine/Matrix3f.h"
#include "engine/XmlFile.h"
#include "map/SvgPathParser.h"

#include <cmath>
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

// Flattening state of one read: the points it may still add, and whether
// it has already said why it stopped or coarsened.
struct FlattenBudget
{
    size_t remaining = kMaxFlattenedPathPoints;
    bool coarsenedLogged = false;
    bool exhaustedLogged = false;

    // False (logged once) when no point may be added.
    bool Take()
    {
        if (remaining > 0)
        {
            --remaining;
            return true;
        }
        if (!exhaustedLogged)
        {
            exhaustedLogged = true;
            CLog::GetInstance().Printf(
                "SVG path data: more than %u points once flattened; the rest is dropped",
                static_cast<unsigned>(kMaxFlattenedPathPoints));
        }
        return false;
    }
};

void Append(const vect2f& p, std::vector<vect2f>& out, FlattenBudget& budget)
{
    if (budget.Take())
        out.push_back(p);
}

// Appends the curve's samples after its start point (which is already there).
void AppendFlattened(const SvgPathPiece& piece, std::vector<vect2f>& out, float maxStep,
                     FlattenBudget& budget)
{
    const vect2f* p = piece.points;
    // The control polygon is never shorter than the curve: a step of twice
    // its length over the bound keeps the samples within it.
    const float controlLength = (p[1] - p[0]).Length() + (p[2] - p[1]).Length() + (p[3] - p[2]).Length();
    if (!std::isfinite(controlLength))
    {
        Append(p[3], out, budget);
        return;
    }
    const float boundedStep = 2.0f * controlLength / static_cast<float>(kMaxFlattenedCurvePoints);
    float step = maxStep;
    if (boundedStep > maxStep)
    {
        step = boundedStep;
        if (!budget.coarsenedLogged)
        {
            budget.coarsenedLogged = true;
            CLog::GetInstance().Printf("SVG path data: a curve %g long is flattened in steps of %g",
                                       controlLength, step);
        }
    }
    std::vector<vect2f> samples;
    CBezierSegment(p[0], p[1], p[2], p[3]).Flatten(samples, step);
    // Uneven parameter speed can still split some spans finer: every n-th
    // sample then, and always the end point.
    const size_t stride = samples.size() / kMaxFlattenedCurvePoints + 1;
    for (size_t i = stride; i < samples.size(); i += stride)
        Append(samples[i], out, budget);
    if ((samples.size() - 1) % stride != 0)
        Append(samples.back(), out, budget);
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
    FlattenBudget budget;
    for (const SvgPathPiece& piece : ParsePieces(element))
    {
        switch (piece.kind)
        {
        case SvgPathPiece::SPK_MOVE:
            Append(piece.points[0], out, budget);
            break;
        case SvgPathPiece::SPK_LINE:
            Append(piece.points[1], out, budget);
            break;
        case SvgPathPiece::SPK_CUBIC:
            AppendFlattened(piece, out, maxStep, budget);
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
    FlattenBudget budget;
    std::vector<vect2f> current;
    for (const SvgPathPiece& piece : ParsePieces(element))
    {
        switch (piece.kind)
        {
        case SvgPathPiece::SPK_MOVE:
            out.push_back(std::move(current));
            current.clear();
            Append(piece.points[0], current, budget);
            break;
        case SvgPathPiece::SPK_LINE:
            Append(piece.points[1], current, budget);
            break;
        case SvgPathPiece::SPK_CUBIC:
            AppendFlattened(piece, current, maxStep, budget);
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
