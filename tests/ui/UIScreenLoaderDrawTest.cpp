#include "ui/UIParent.h"

#include "engine/Preferences.h"

#include "UITestSupport.h"
#include "support/AliasScope.h"
#include "support/GLTestContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
// A drawing of 400 x 200 shown in a window of 480 x 320: a red panel pinned
// to the top-right corner with a blue frame, a grey bar stretched across the
// bottom, and a CUIGroup panel holding a green square, started at its named
// position 200 to the right.
constexpr const char* kScreen =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg width=\"400\" height=\"200\" xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
    "xmlns=\"http://www.w3.org/2000/svg\">\n"
    "  <g inkscape:label=\"Main\" inkscape:groupmode=\"layer\" transform=\"translate(0,10)\">\n"
    "    <rect style=\"fill:#ff0000;stroke:#0000ff;stroke-width:4\" x=\"10\" y=\"0\" width=\"100\" height=\"50\" "
    "inkscape:label=\"panel\"><desc>anchorX=right anchorY=top</desc></rect>\n"
    "    <rect style=\"fill:#808080\" x=\"0\" y=\"170\" width=\"400\" height=\"20\" inkscape:label=\"bar\">"
    "<desc>anchorWidth=absolute</desc></rect>\n"
    "    <g inkscape:label=\"slider\" transform=\"translate(10,0)\"><desc>CUIGroup tpos(normal)={200,0} "
    "tpos=normal</desc>\n"
    "      <rect style=\"fill:#00ff00\" x=\"0\" y=\"100\" width=\"50\" height=\"40\" inkscape:label=\"square\" />\n"
    "    </g>\n"
    "  </g>\n"
    "</svg>\n";

TEST(UIScreenLoaderDraw, LoadedScreenDrawsWhereTheWindowPutsIt)
{
    Preferences& prefs = Preferences::GetInstance();
    const int savedWidth = prefs.GetWidth();
    const int savedHeight = prefs.GetHeight();
    prefs.SetWidth(1280);
    prefs.SetHeight(720);

    CGLTestContext gl;
    ASSERT_TRUE(gl.Create(480, 320)) << gl.Error();
    CTempDir dir;
    dir.Write("drawn.svg", kScreen);
    CAliasScope alias("UIDRAW", dir.Path());
    uitest::CRecordingProxy owner;
    CUIParent root(&owner);
    root.LoadSVG("UIDRAW:drawn.svg", 480, 320);

    gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    root.DrawChildren();
    // KRELVANE_UI_LOADER_SCREENSHOT names a PPM file to look at.
    gl.SaveScreenshotIfAsked("KRELVANE_UI_LOADER_SCREENSHOT");

    // The panel: drawing x 10..110, top 10 from the top, moved 80 right and
    // kept 10 below the window's top: x 90..190, y 260..310.
    EXPECT_EQ(255, gl.ReadPixel(140, 285).r);
    EXPECT_EQ(0, gl.ReadPixel(140, 285).b);
    EXPECT_EQ(255, gl.ReadPixel(88, 285).b) << "the frame outside the panel's left edge";
    EXPECT_EQ(0, gl.ReadPixel(80, 285).r + gl.ReadPixel(80, 285).b);
    EXPECT_EQ(0, gl.ReadPixel(60, 285).r) << "the panel did not stay where the drawing had it";
    // The bar stays on the bottom and stretches over the wider window.
    EXPECT_NEAR(128, gl.ReadPixel(5, 10).r, 1);
    EXPECT_NEAR(128, gl.ReadPixel(475, 10).r, 1);
    EXPECT_EQ(0, gl.ReadPixel(240, 25).r);
    // The square, at x 10..60 and y 50..90 inside its group, drawn at the
    // group's named position.
    EXPECT_EQ(255, gl.ReadPixel(235, 70).g);
    EXPECT_EQ(0, gl.ReadPixel(35, 70).g);

    root.Clear();
    gl.Destroy();
    prefs.SetWidth(savedWidth);
    prefs.SetHeight(savedHeight);
}
} // namespace
