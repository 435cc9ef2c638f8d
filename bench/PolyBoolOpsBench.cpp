/*
 * Times the overlay of one fixed set of a hundred overlapping outlines in two ways, with
 * CPolyBoolOps and with Clipper's union as a yardstick. Both benchmarks build the outlines from
 * the same seed before their timed loop, so they work on equal input and generating it stays out
 * of the figures. Each pass starts from a fresh object, so the time includes adding the polygons.
 * The counters report the last pass.
 */
#include "engine/RandomGenerator.h"
#include "map/PolyBoolOps.h"
#include "support/RandomOutline.h"

#include <benchmark/benchmark.h>
#include <clipper.hpp>
#include <vector>

namespace
{
constexpr int kPolygons = 100;

// 100 star-shaped outlines, convex and concave, clockwise, with centres spread
// so that each overlaps several neighbours.
std::vector<CPolygon> MakeOverlappingOutlines()
{
    CRandomGenerator random;
    random.Seed(77);
    std::vector<CPolygon> outlines;
    for (int i = 0; i < kPolygons; ++i)
    {
        const vect2f centre(random.GetRange(0.0f, 600.0f), random.GetRange(0.0f, 600.0f));
        CPolygon p = RandomStarOutline(random, centre);
        // The non-zero fill below needs one common winding: where two outlines overlap, equal
        // windings add up to 2 or -2 and stay filled, while opposite ones would cancel to 0 and
        // leave a hole.
        if (!p.IsClockwise())
            p.Reverse();
        outlines.push_back(p);
    }
    return outlines;
}

void BM_OverlayHundredPolygons(benchmark::State& state)
{
    const std::vector<CPolygon> outlines = MakeOverlappingOutlines();
    int loops = 0;
    int traced = 0;
    size_t crossings = 0;
    for (auto _ : state)
    {
        CPolyBoolOps ops;
        for (const CPolygon& p : outlines)
            ops.AddPolygon(p);
        ops.Compute();
        traced = ops.GetLoopCount();
        // Loops are counted on both sides of this step, so loops_traced less loops_kept is what it
        // dropped.
        ops.RemoveEnclosed();
        loops = ops.GetLoopCount();
        crossings = 0;
        for (const PolySegment& s : ops.GetSegments())
            crossings += s.crossings.size();
        benchmark::DoNotOptimize(loops);
    }
    state.counters["loops_traced"] = traced;
    state.counters["loops_kept"] = loops;
    // Halved because a crossing is listed on both segments that meet there.
    state.counters["crossings"] = static_cast<double>(crossings / 2);
}
BENCHMARK(BM_OverlayHundredPolygons)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference figure: Clipper's union of the same outlines, including the
// conversion to its integer grid.
void BM_ClipperUnionHundredPolygons(benchmark::State& state)
{
    const std::vector<CPolygon> outlines = MakeOverlappingOutlines();
    const rectf area(0.0f, 700.0f, 0.0f, 700.0f);
    size_t paths = 0;
    for (auto _ : state)
    {
        ClipperLib::Clipper clipper;
        ClipperLib::Path path;
        for (const CPolygon& p : outlines)
        {
            p.ToClipperPath(path, area);
            clipper.AddPath(path, ClipperLib::ptSubject, true);
        }
        ClipperLib::Paths result;
        clipper.Execute(ClipperLib::ctUnion, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        paths = result.size();
        benchmark::DoNotOptimize(paths);
    }
    state.counters["paths"] = static_cast<double>(paths);
}
BENCHMARK(BM_ClipperUnionHundredPolygons)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
