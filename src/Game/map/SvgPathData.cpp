#include "map/SvgPathData.h"

#include "engine/Log.h"
#include "engine/Matrix3f.h"
#include "engine/XmlFile.h"
#include "engine/XmlValue.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <tinyxml.h>

namespace
{
// What one token of path data does, as the three forms share it.
struct PathStep
{
    enum Kind
    {
        PS_SUBPATH, // an M or m token
        PS_MOVE,    // a pair under the move command: points[0]
        PS_LINE,    // a pair under the line command: points[0] to points[1]
        PS_CUBIC,   // a complete cubic: points[0] start, [1] [2] controls, [3] end
    };
    Kind kind;
    vect2f points[4];
};

// The text of a number as the C library's atof reads it: the leading decimal
// number, 0 when there is none. Beyond a float it is an infinity.
float PathNumber(const std::string& text)
{
    return TextToFloat(text.c_str(), 0.0f);
}

// The grammar Inkscape writes: tokens split at every single space, one command
// letter per token (M L C, relative in lower case) and coordinate pairs
// written x,y. Every other token (Z, H, V, S, Q, T, A, a lone number, an empty
// token) is skipped; a closing command is not needed, outlines close
// implicitly.
std::vector<PathStep> ReadSteps(const TiXmlElement* element)
{
    std::vector<PathStep> steps;
    const char* attribute = element ? element->Attribute("d") : nullptr;
    const std::string data = attribute ? attribute : "";
    bool absolute = true;
    PathStep::Kind command = PathStep::PS_MOVE;
    vect2f current(0.0f, 0.0f);
    std::vector<vect2f> controls;
    size_t start = 0;
    while (start <= data.size())
    {
        size_t end = data.find(' ', start);
        if (end == std::string::npos)
            end = data.size();
        const std::string token = data.substr(start, end - start);
        start = end + 1;

        if (token.size() == 1 && std::strchr("MmLlCc", token[0]) != nullptr)
        {
            const char letter = token[0];
            absolute = std::isupper(static_cast<unsigned char>(letter)) != 0;
            const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
            if (upper == 'M')
            {
                command = PathStep::PS_MOVE;
                steps.push_back({PathStep::PS_SUBPATH, {}});
            }
            else if (upper == 'L')
                command = PathStep::PS_LINE;
            else
            {
                command = PathStep::PS_CUBIC;
                controls.assign(1, current);
            }
            continue;
        }
        const size_t comma = token.find(',');
        if (comma == std::string::npos)
            continue;
        vect2f pair(PathNumber(token.substr(0, comma)), PathNumber(token.substr(comma + 1)));
        if (!absolute)
            pair += current;
        switch (command)
        {
        case PathStep::PS_MOVE:
            steps.push_back({PathStep::PS_MOVE, {pair}});
            current = pair;
            // Further pairs draw lines from here.
            command = PathStep::PS_LINE;
            break;
        case PathStep::PS_LINE:
            steps.push_back({PathStep::PS_LINE, {current, pair}});
            current = pair;
            break;
        default:
            // Relative control points count from the segment's start, which
            // stays the current point until the segment is complete.
            controls.push_back(pair);
            if (controls.size() == 4)
            {
                steps.push_back({PathStep::PS_CUBIC, {controls[0], controls[1], controls[2], controls[3]}});
                current = controls[3];
                controls.assign(1, current);
            }
            break;
        }
    }
    return steps;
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
void AppendFlattened(const PathStep& piece, std::vector<vect2f>& out, float maxStep, FlattenBudget& budget)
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
    for (const PathStep& step : ReadSteps(element))
    {
        switch (step.kind)
        {
        case PathStep::PS_MOVE:
            Append(step.points[0], out, budget);
            break;
        case PathStep::PS_LINE:
            Append(step.points[1], out, budget);
            break;
        case PathStep::PS_CUBIC:
            AppendFlattened(step, out, maxStep, budget);
            break;
        case PathStep::PS_SUBPATH:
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
    for (const PathStep& step : ReadSteps(element))
    {
        if (step.kind == PathStep::PS_LINE)
            out.emplace_back(step.points[0], step.points[1]);
        else if (step.kind == PathStep::PS_CUBIC)
            out.emplace_back(step.points[0], step.points[1], step.points[2], step.points[3]);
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
    for (const PathStep& step : ReadSteps(element))
    {
        switch (step.kind)
        {
        case PathStep::PS_SUBPATH:
            out.push_back(std::move(current));
            current.clear();
            break;
        case PathStep::PS_MOVE:
            Append(step.points[0], current, budget);
            break;
        case PathStep::PS_LINE:
            Append(step.points[1], current, budget);
            break;
        case PathStep::PS_CUBIC:
            AppendFlattened(step, current, maxStep, budget);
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
    // What parsed before an error is read like a whole file.
    if (document.Error() && document.RootElement())
        CLog::GetInstance().Printf("LoadPolygonsFromSVG: %s is malformed XML (%s); its shapes up to there "
                                   "are read",
                                   path.c_str(), document.ErrorDesc());
    return PolygonsFromDocument(document);
}

std::vector<CPolygon> LoadPolygonsFromSVGText(const std::string& text)
{
    TiXmlDocument document;
    ParseXmlText(text.c_str(), document);
    return PolygonsFromDocument(document);
}
