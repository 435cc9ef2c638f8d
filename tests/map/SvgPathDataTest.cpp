#include "map/SvgPathData.h"

#include "engine/PathAliases.h"
#include "map/Polygon.h"
#include "support/AliasScope.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <tinyxml.h>
#include <vector>

namespace
{
std::unique_ptr<TiXmlElement> PathElement(const char* data, const char* transform = nullptr)
{
    auto element = std::make_unique<TiXmlElement>("path");
    if (data)
        element->SetAttribute("d", data);
    if (transform)
        element->SetAttribute("transform", transform);
    return element;
}

std::vector<vect2f> Points(const char* data, float step = 8.0f, const char* transform = nullptr)
{
    std::vector<vect2f> points;
    ReadSVGPathPoints(PathElement(data, transform).get(), points, step);
    return points;
}

using PointList = std::vector<vect2f>;
} // namespace

TEST(SvgPathData, InkscapeSubsetResults)
{
    const struct
    {
        const char* data;
        PointList points;
    } cases[] = {
        {"M 10,20 l 5,0 0,5 z", {{10, 20}, {15, 20}, {15, 25}}},
        {"m 10,20 5,0 0,5 Z", {{10, 20}, {15, 20}, {15, 25}}},
        // The closing point equal to the first is dropped.
        {"M 0,0 L 10,0 10,10 0,0", {{0, 0}, {10, 0}, {10, 10}}},
        // Subpaths are joined into one outline.
        {"M 0,0 L 10,0 M 20,0 L 30,0", {{0, 0}, {10, 0}, {20, 0}, {30, 0}}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Points(c.data), c.points) << c.data;
    std::vector<vect2f> none;
    ReadSVGPathPoints(PathElement(nullptr).get(), none, 8.0f);
    EXPECT_TRUE(none.empty());
}

// Only single-space separated tokens, M L C command tokens and x,y pairs are
// understood; every other token is skipped and the pairs after it go on under
// the command before it.
TEST(SvgPathData, OtherSpellingsReadAsTheirTokensSay)
{
    const struct
    {
        const char* data;
        PointList points;
    } cases[] = {
        // A letter joined to its pair is one token with a comma: atof of
        // "M100" is 0.
        {"M100,200 10,10", {{0, 200}, {10, 10}}},
        // H and V, and the lone numbers after them, change nothing.
        {"M 0,50 H 11.48 V 38.97 H 19.97 L 100,50", {{0, 50}, {100, 50}}},
        // (A lone point is its own closing point, and so dropped.)
        {"m 820,630 h 40 v 40 h -40 z", {}},
        // Quadratic, smooth and arc commands are skipped: their pairs are read
        // as lines of the command before them.
        {"M 0,0 L 10,0 Q 15,5 20,0", {{0, 0}, {10, 0}, {15, 5}, {20, 0}}},
        {"M 0,0 L 10,0 A 5,5 0 0,1 20,0", {{0, 0}, {10, 0}, {5, 5}, {0, 1}, {20, 0}}},
        // Tabs and line breaks are no separators; two spaces give an empty
        // token, which is skipped.
        {"M 0,0 L 10,0  20,0\t30,0", {{0, 0}, {10, 0}, {20, 0}}},
        // Numbers without commas, and an unknown letter, are skipped.
        {"M 0 0 L 10 0 X 5,5 6,6", {{5, 5}, {6, 6}}},
        // A pair's numbers are the leading numbers before and after the first
        // comma.
        {"M 1e1,2e1,7 30x,40z", {{10, 20}, {30, 40}}},
        // Numbers before any command are an absolute move.
        {"10,20 30,40", {{10, 20}, {30, 40}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Points(c.data), c.points) << c.data;
}

// A close draws nothing and does not move the current point: a relative move
// after it counts from the last point drawn.
TEST(SvgPathData, RelativeMoveAfterCloseStartsFromTheLastPoint)
{
    const char* data = "M 0,0 l 10,0 0,10 z m 20,0 l 5,0 0,5 z";
    EXPECT_EQ(Points(data), (PointList{{0, 0}, {10, 0}, {10, 10}, {30, 10}, {35, 10}, {35, 15}}));
    std::vector<PointList> subpaths;
    ReadSVGPathSubpaths(PathElement(data).get(), subpaths, 8.0f);
    ASSERT_EQ(subpaths.size(), 3u);
    EXPECT_TRUE(subpaths[0].empty());
    EXPECT_EQ(subpaths[2], (PointList{{30, 10}, {35, 10}, {35, 15}}));
}

TEST(SvgPathData, CubicsAreFlattenedBelowTheStep)
{
    const PointList relative = Points("M 0,0 c 0,10 10,10 10,0");
    const PointList absolute = Points("M 0,0 C 0,10 10,10 10,0");
    EXPECT_EQ(relative, absolute);
    ASSERT_GE(relative.size(), 4u);
    EXPECT_EQ(relative.front(), vect2f(0, 0));
    EXPECT_EQ(relative.back(), vect2f(10, 0));
    for (size_t i = 1; i < relative.size(); ++i)
        EXPECT_LT((relative[i] - relative[i - 1]).Length(), 8.0f);

    // Repeated groups continue with the next cubic from the last end point.
    const PointList two = Points("M 0,0 c 0,10 10,10 10,0 0,-10 10,-10 10,0", 100.0f);
    ASSERT_EQ(two.size(), 7u);
    EXPECT_EQ(two[3], vect2f(10, 0));
    EXPECT_EQ(two[6], vect2f(20, 0));
    // A group left incomplete is dropped; the complete cubic stays.
    EXPECT_EQ(Points("M 0,0 C 0,10 10,10 10,0 20,10 20,0", 100.0f),
              Points("M 0,0 C 0,10 10,10 10,0", 100.0f));
}

// A number beyond a float reads as an infinity, as the C library's
// conversion to float gives it; the level's size check refuses such a map.
TEST(SvgPathData, NumbersBeyondAFloatAreInfinities)
{
    const PointList points = Points("M 0,0 L 1e39,-1e39");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1], vect2f(HUGE_VALF, -HUGE_VALF));
}

// A few bytes of curves a billion units long once flattened into tens of
// millions of points: each curve stays within its bound (in longer steps),
// and a path within its own, the rest dropped, both logged.
TEST(SvgPathData, FlatteningIsBounded)
{
    CLogCapture log;
    const PointList huge = Points("M 0,0 C 1e9,1 -1e9,-1 1,0");
    EXPECT_LE(huge.size(), kMaxFlattenedCurvePoints + 1);
    EXPECT_GT(huge.size(), 100u);
    EXPECT_EQ(huge.back(), vect2f(1, 0));
    EXPECT_TRUE(log.Contains("flattened in steps of")) << log.Text();

    std::string many = "M 0,0";
    for (int i = 0; i < 400; ++i)
        many += " C 1e9,1 -1e9,-1 1,0";
    EXPECT_EQ(Points(many.c_str()).size(), kMaxFlattenedPathPoints);
    std::vector<std::vector<vect2f>> subpaths;
    ReadSVGPathSubpaths(PathElement(many.c_str()).get(), subpaths, 8.0f);
    ASSERT_EQ(subpaths.size(), 2u);
    EXPECT_EQ(subpaths[1].size(), kMaxFlattenedPathPoints);
    EXPECT_TRUE(log.Contains("points once flattened; the rest is dropped")) << log.Text();

    // A curve of ordinary size keeps its step.
    const PointList small = Points("M 0,0 C 0,100 100,100 100,0");
    for (size_t i = 1; i < small.size(); ++i)
        EXPECT_LT((small[i] - small[i - 1]).Length(), 8.0f);
}

TEST(SvgPathData, TransformAppliesToEveryPoint)
{
    EXPECT_EQ(Points("M 0,0 L 10,0", 8.0f, "translate(5,5)"), (PointList{{5, 5}, {15, 5}}));
    EXPECT_EQ(Points("M 0,0 L 10,0", 8.0f, "matrix(0,1,-1,0,0,0)"), (PointList{{0, 0}, {0, 10}}));
    // Points already in the list are transformed too, and the closing check
    // comes after the transform.
    std::vector<vect2f> points{{1, 1}};
    ReadSVGPathPoints(PathElement("M 0,0 L 10,0 L 1,1", "translate(5,5)").get(), points, 8.0f);
    EXPECT_EQ(points, (PointList{{6, 6}, {5, 5}, {15, 5}}));
}

TEST(SvgPathData, SegmentsForm)
{
    std::vector<CBezierSegment> segments;
    ReadSVGPathSegments(PathElement("M 0,0 L 10,0").get(), segments);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].GetPoint(0), vect2f(0, 0));
    EXPECT_EQ(segments[0].GetPoint(1), vect2f(0, 0));
    EXPECT_EQ(segments[0].GetPoint(2), vect2f(10, 0));
    EXPECT_EQ(segments[0].GetPoint(3), vect2f(10, 0));

    segments.clear();
    ReadSVGPathSegments(PathElement("m 0,0 10,0 c 0,5 5,5 5,0 z", "translate(1,2)").get(), segments);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[1].GetPoint(0), vect2f(11, 2));
    EXPECT_EQ(segments[1].GetPoint(1), vect2f(11, 7));
    EXPECT_EQ(segments[1].GetPoint(3), vect2f(16, 2));
}

TEST(SvgPathData, SubpathsForm)
{
    std::vector<PointList> subpaths{{{9, 9}}};
    ReadSVGPathSubpaths(PathElement("m 0,0 l 10,0 m 20,0 l 5,5").get(), subpaths, 8.0f);
    ASSERT_EQ(subpaths.size(), 3u);
    EXPECT_TRUE(subpaths[0].empty());
    EXPECT_EQ(subpaths[1], (PointList{{0, 0}, {10, 0}}));
    EXPECT_EQ(subpaths[2], (PointList{{30, 0}, {35, 5}}));
}

TEST(SvgPathData, PolygonWritesItsOwnPathForm)
{
    CPolygon square;
    for (const vect2f& p : PointList{{0, 0}, {10, 0}, {10, 10}, {0, 10}})
        square.AddPoint(p);
    std::unique_ptr<TiXmlElement> element(square.WriteSVGPath());
    EXPECT_STREQ(element->Value(), "svg:path");
    EXPECT_STREQ(element->Attribute("d"), "M 0,-0 10,-0 10,-10 0,-10 z");
    EXPECT_STREQ(
        element->Attribute("style"),
        "fill:#f2f2f2;fill-opacity:1;stroke:#000000;stroke-width:0.25;stroke-opacity:1;display:inline");
    square.Reverse();
    element.reset(square.WriteSVGPath());
    EXPECT_STREQ(
        element->Attribute("style"),
        "fill:#ffffff;fill-opacity:1;stroke:#000000;stroke-width:0.25;stroke-opacity:1;display:inline");
    // Read back (y flipped) it is the same outline.
    CPolygon read;
    read.ReadSVGPath(element.get());
    read.Scale(1, -1);
    EXPECT_EQ(read.GetPoints(), square.GetPoints());
}

namespace
{
const char* const kShapesSvg = R"svg(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape">
  <g inkscape:groupmode="layer" inkscape:label="Shapes">
    <path d="M 0,0 L 4,0 4,4" />
    <rect x="0" y="0" width="1" height="1" />
    <path d="m 0,0 1,1" transform="translate(2,0)" />
    <g><path d="M 9,9 L 8,8" /></g>
  </g>
  <g><path d="M 7,7 L 6,6" /></g>
</svg>)svg";
} // namespace

TEST(SvgPathData, LoadsEveryPathOfTheFirstGroup)
{
    const std::vector<CPolygon> polygons = LoadPolygonsFromSVGText(kShapesSvg);
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[0].GetPoints(), (PointList{{0, 0}, {4, 0}, {4, 4}}));
    EXPECT_EQ(polygons[1].GetPoints(), (PointList{{2, 0}, {3, 1}}));

    const CTempDir dir;
    dir.Write("shapes.svg", kShapesSvg);
    const CAliasScope alias("SVGTEST", dir.Path());
    EXPECT_EQ(LoadPolygonsFromSVG("SVGTEST:shapes.svg").size(), 2u);
    EXPECT_TRUE(LoadPolygonsFromSVG("SVGTEST:missing.svg").empty());
    EXPECT_TRUE(LoadPolygonsFromSVGText("<svg><path d=\"M 0,0 1,1\"/></svg>").empty());
    EXPECT_TRUE(LoadPolygonsFromSVGText("<svg><g>").empty());

    // A file cut short keeps the paths that parsed before the cut.
    const std::string whole(kShapesSvg);
    dir.Write("cut.svg", whole.substr(0, whole.find("<g><path d=\"M 9,9")));
    const std::vector<CPolygon> cut = LoadPolygonsFromSVG("SVGTEST:cut.svg");
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[1].GetPoints(), polygons[1].GetPoints());

    CPolygon first;
    EXPECT_TRUE(first.LoadFromSVGFile("SVGTEST:shapes.svg"));
    EXPECT_EQ(first.GetPoints(), polygons[0].GetPoints());
    EXPECT_FALSE(first.LoadFromSVGFile("SVGTEST:missing.svg"));
}

namespace
{
bool IsNumberText(const std::string& text)
{
    static const std::regex number(R"([-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)");
    return std::regex_match(text, number);
}

// What in a path's data the reader would read otherwise than Inkscape draws
// it; empty when nothing.
std::string PathDataMisread(const std::string& data)
{
    std::string previous;
    size_t start = 0;
    while (start <= data.size())
    {
        size_t end = data.find(' ', start);
        if (end == std::string::npos)
            end = data.size();
        const std::string token = data.substr(start, end - start);
        start = end + 1;
        const size_t comma = token.find(',');
        const bool command = token.size() == 1 && std::string("MmLlCcZz").find(token[0]) != std::string::npos;
        const bool pair = comma != std::string::npos && IsNumberText(token.substr(0, comma)) &&
                          IsNumberText(token.substr(comma + 1));
        if (!command && !pair)
            return "the token \"" + token + "\"";
        // Inkscape moves from the start of a closed outline, the reader from
        // its last point.
        if (token == "m" && (previous == "z" || previous == "Z"))
            return "a relative move after a close";
        previous = token;
    }
    return std::string();
}

bool IsTransformReadAsWritten(const std::string& text)
{
    const bool matrix = text.compare(0, 7, "matrix(") == 0;
    if (!matrix && text.compare(0, 10, "translate(") != 0)
        return false;
    const size_t open = text.find('(');
    const size_t close = text.find(')');
    if (close != text.size() - 1)
        return false;
    std::vector<std::string> numbers;
    std::string inside = text.substr(open + 1, close - open - 1);
    size_t from = 0;
    for (size_t comma = inside.find(',');; comma = inside.find(',', from))
    {
        std::string number =
            inside.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        number.erase(0, number.find_first_not_of(' '));
        if (!IsNumberText(number))
            return false;
        numbers.push_back(number);
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    return numbers.size() == (matrix ? 6u : 2u);
}

void CheckDrawing(const TiXmlElement* element, const std::string& file, int& paths)
{
    if (const char* transform = element->Attribute("transform"))
        EXPECT_TRUE(IsTransformReadAsWritten(transform))
            << file << ": " << element->ValueStr() << " transform=\"" << transform << "\"";
    const std::string name = element->ValueStr();
    if (name == "path" || name == "svg:path")
    {
        ++paths;
        const char* data = element->Attribute("d");
        const std::string misread = data ? PathDataMisread(data) : std::string();
        EXPECT_EQ(misread, "") << file << ": path "
                               << (element->Attribute("id") ? element->Attribute("id") : "") << " d=\""
                               << (data ? data : "") << "\"";
    }
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        CheckDrawing(child, file, paths);
}
} // namespace

// The levels, the screens and the fractal edges are read by the readers of
// path data and transforms, which know only the form Inkscape writes with
// plain path data and no optimised transforms: a drawing saved another way
// (H and V, a scale, numbers without commas) would load as something else
// than it looks. The sprite art is drawn by the art tool, not read here.
TEST(SvgPathData, ShippedDrawingsAreSavedInTheFormTheyAreReadIn)
{
    namespace fs = std::filesystem;
    const fs::path data = fs::path(KRELVANE_SOURCE_DIR) / "game" / "Data";
    int drawings = 0;
    int paths = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data))
    {
        const fs::path& path = entry.path();
        const fs::path relative = fs::relative(path, data);
        if (path.extension() != ".svg" || *relative.begin() == "art")
            continue;
        const std::string file = relative.generic_string();
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(path.string())) << file << ": " << document.ErrorDesc();
        ++drawings;
        CheckDrawing(document.RootElement(), file, paths);
    }
    // The walk found the drawings it is about.
    EXPECT_GT(drawings, 0);
    EXPECT_GT(paths, 0);
}
