/*
 * Checks that a vector map takes its wall trim method from the process-wide "TrimMethod" constant.
 * One test changes the constant and reads the name back from the map, with and without a skin. The
 * other sets a name, rebuilds the map and compares each outline polygon with a copy on which the
 * expected builder is called directly. Both hold a guard that empties the constant at each end of
 * the test, so no method leaks into the next one.
 */
#include "MapFixtures.h"
#include "TrimTestSupport.h"

#include "engine/ConstantManager.h"
#include "map/LevelSkin.h"
#include "map/VectorMap.h"

#include <gtest/gtest.h>

namespace
{
// The process-wide constant the trims read, empty (its default: no trims)
// before and after each test.
class TrimMethodConstant
{
public:
    TrimMethodConstant() { Set(""); }
    ~TrimMethodConstant() { Set(""); }
    void Set(const std::string& method) { CConstantManager::GetInstance().SetString("TrimMethod", method); }
};
} // namespace

TEST(WallTrimsTest, TheConstantChoosesTheTrimMethodAtEveryRebuild)
{
    TrimMethodConstant constant;
    CVectorMap map;
    EXPECT_EQ(map.GetTrimMethod(), "") << "no constant: no trims";
    constant.Set("overlapped");
    EXPECT_EQ(map.GetTrimMethod(), "overlapped");
    CLevelSkinTable skin;
    map.SetLevelSkin(&skin);
    EXPECT_EQ(map.GetTrimMethod(), "overlapped") << "with a skin too";
    constant.Set("sparse");
    EXPECT_EQ(map.GetTrimMethod(), "sparse");
}

namespace
{
// Keeps only the positions, in order, so comparing two results covers the number, order and place
// of the vertices but none of their other data.
std::vector<vect2f> Positions(const std::vector<PolyVertex>& vertices)
{
    std::vector<vect2f> out;
    for (const PolyVertex& v : vertices)
        out.push_back(v.position);
    return out;
}
} // namespace

// Every rebuild dresses the outlines by the method named at that moment, and
// the masks whatever it is.
TEST(WallTrimsTest, EveryRebuildDressesOutlinesByTheMethodAndMasksAlways)
{
    TrimMethodConstant constant;
    trimtests::TrimAtlas atlas;
    ASSERT_TRUE(atlas.Loaded());
    using mapfixtures::MakeBox;
    CVectorMap map;
    CLevelSkinTable skin;
    map.SetLevelSkin(&skin);
    ASSERT_TRUE(
        map.ImportPolygons({MakeBox(0, 0, 100, 80), MakeBox(30, 30, 50, 45)}, {MakeBox(60, 10, 90, 20)}));
    // Outlines given in code keep the material they come with.
    for (const auto& polygon : map.GetPolygons())
        polygon->SetTrimGroup("Trims30");

    struct Case
    {
        const char* method;
        void (*build)(CPolygon&); // null: no trims
    };
    // Names match exactly: "Outer" with a capital and "outer " with a trailing space choose no
    // trims, just like the empty name.
    const Case cases[] = {
        {"overlapped", [](CPolygon& p) { p.BuildOverlappedTrims(); }},
        {"outer", [](CPolygon& p) { p.BuildEdgeTrims(1.0f, 7.0f); }},
        {"middle", [](CPolygon& p) { p.BuildEdgeTrims(0.5f, 7.0f); }},
        {"inner", [](CPolygon& p) { p.BuildEdgeTrims(0.0f, 7.0f); }},
        {"sparse", [](CPolygon& p) { p.BuildSparseTrims(); }},
        {"Outer", nullptr},
        {"outer ", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        // The name has to be set before the rebuild, which is what reads it.
        constant.Set(c.method);
        ASSERT_TRUE(map.Rebuild());
        for (const auto& polygon : map.GetPolygons())
        {
            ASSERT_FALSE(polygon->GetFillTriangles().empty());
            CPolygon expected = *polygon;
            expected.BuildFillTriangles();
            EXPECT_EQ(Positions(polygon->GetFillTriangles()), Positions(expected.GetFillTriangles()));
            if (c.build)
                c.build(expected);
            EXPECT_EQ(Positions(polygon->GetTrimStrip()), Positions(expected.GetTrimStrip()));
            // Two empty strips would compare equal above, so this also demands a strip for each
            // row with a builder and none for the others.
            EXPECT_EQ(polygon->GetTrimStrip().empty(), c.build == nullptr);
        }
        const CPolygon& mask = *map.GetMasks()[0];
        EXPECT_EQ(mask.GetTrimStrip().size(), 4u * 5u * 2u + 2u) << "the mask band";
        // A box fills as two triangles of three vertices each.
        EXPECT_EQ(mask.GetFillTriangles().size(), 6u);
    }
}
