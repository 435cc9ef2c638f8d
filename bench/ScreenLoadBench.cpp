// Loading a screen drawing of 500 elements, as a front-end screen does when it
// is entered: 100 groups with a transform and a description each, holding
// rectangles (filled and framed), pictures, anchored rectangles and one-line
// texts, plus a swatch layer. The file is read from disk once and kept by the
// data-file reader, as shipped screens are, so the figure is parsing the
// XML and building the widgets.

#include "engine/PathAliases.h"
#include "ui/UIParent.h"
#include "ui/UIPolygon.h"
#include "ui/UIProxy.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
class CNullProxy : public CUIProxy
{
public:
    void OnUIEvent(std::string, CUIElement*) override {}
};

std::string ScreenText()
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg width=\"1920\" height=\"1080\" "
        "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
        "xmlns=\"http://www.w3.org/2000/svg\">\n"
        "<g inkscape:label=\"Swatches\"><rect inkscape:label=\"NormalText\" "
        "style=\"fill:#c0c0c0;fill-opacity:0.8\"/></g>\n"
        "<g inkscape:label=\"Main\" inkscape:groupmode=\"layer\" transform=\"translate(0,-12)\">\n";
    char line[512];
    for (int group = 0; group < 100; ++group)
    {
        const int gx = (group % 10) * 190;
        const int gy = (group / 10) * 105;
        std::snprintf(line, sizeof line,
                      "<g transform=\"translate(%d,%d)\"><desc>id=%d anchorX=right</desc>\n", gx, gy, group);
        text += line;
        std::snprintf(
            line, sizeof line,
            "<rect style=\"fill:#203040;fill-opacity:0.9;stroke:#a0b0c0;stroke-width:2\" x=\"0\" y=\"0\" "
            "width=\"180\" height=\"100\" inkscape:label=\"panel%d\" onclick=\"Panel%d\"/>\n",
            group, group);
        text += line;
        std::snprintf(line, sizeof line,
                      "<image x=\"4\" y=\"4\" width=\"32\" height=\"32\" qz-spritename=\"Icon%d\" "
                      "inkscape:label=\"icon%d\"/>\n",
                      group % 7, group);
        text += line;
        std::snprintf(line, sizeof line,
                      "<rect style=\"fill:#ffffff\" x=\"40\" y=\"8\" width=\"120\" height=\"4\" "
                      "inkscape:label=\"bar%d\"><desc>anchorWidth=absolute anchorRatio=width</desc></rect>\n",
                      group);
        text += line;
        std::snprintf(
            line, sizeof line,
            "<text style=\"font-size:12px;font-family:Sans;text-align:start;fill:#ffffff\" x=\"40\" "
            "y=\"40\" inkscape:label=\"label%d\"><tspan x=\"40\" y=\"40\">Item %d</tspan></text>\n",
            group, group);
        text += line;
        std::snprintf(line, sizeof line,
                      "<rect style=\"fill:none;stroke:#ff0000\" x=\"2\" y=\"60\" width=\"30\" height=\"30\" "
                      "inkscape:label=\"frame%d\"><desc>anchorY=top visible=false</desc></rect>\n</g>\n",
                      group);
        text += line;
    }
    return text + "</g>\n</svg>\n";
}

void BM_LoadScreen500(benchmark::State& state)
{
    const boost::filesystem::path folder =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("krelvane-screens-%%%%%%");
    boost::filesystem::create_directories(folder);
    {
        std::ofstream out((folder / "bench.svg").string());
        out << ScreenText();
    }
    CPathAliases::GetInstance().SetAlias("BENCHSCREENS", folder);
    CNullProxy owner;
    size_t widgets = 0;
    for (auto _ : state)
    {
        CUIParent root(&owner);
        root.LoadSVG("BENCHSCREENS:bench.svg", 1280, 720);
        widgets = root.GetChildren().size();
        benchmark::DoNotOptimize(widgets);
    }
    if (widgets != 500)
    {
        state.SkipWithError("the screen did not build 500 widgets");
    }
    state.counters["widgets"] = static_cast<double>(widgets);
    CPathAliases::GetInstance().RemoveAlias("BENCHSCREENS");
    boost::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadScreen500)->Unit(benchmark::kMillisecond)->UseRealTime();

// Cutting a screen's outline of 200 points into triangles, as the loader does
// once per polygon: a star whose every other point lies inward, so half the
// corners are reflex and every ear test scans the remaining points.
void BM_PolygonTriangulate200(benchmark::State& state)
{
    CUIParent root(nullptr);
    CUIPolygon polygon(&root);
    std::vector<vect2f> outline;
    const int count = 200;
    for (int i = 0; i < count; ++i)
    {
        const float angle = -6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        const float radius = (i % 2 == 0 ? 300.0f : 220.0f) + 20.0f * std::sin(static_cast<float>(i) * 0.37f);
        outline.push_back(vect2f(960.0f + radius * std::cos(angle), 540.0f + radius * std::sin(angle)));
    }
    polygon.SetPoints(outline);
    for (auto _ : state)
    {
        polygon.Triangulate();
        benchmark::DoNotOptimize(polygon.GetFillVertices().data());
    }
    // A simple outline of n points always cuts into n - 2 triangles.
    if (polygon.GetFillVertices().size() != static_cast<size_t>(count - 2) * 3)
    {
        state.SkipWithError("the outline was not cut completely");
    }
}
BENCHMARK(BM_PolygonTriangulate200)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
