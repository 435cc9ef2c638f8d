// The viewer of the polygon operations' dump: where a load starts, how the
// keys step through the sweep, what a damaged dump leaves shown, and that
// indices naming no segment are never followed.
#include "FrontEndTestSupport.h"

#include "frontend/PolyDebugGameState.h"
#include "support/GLTestContext.h"
#include "support/GameLookTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

using namespace frontendtest;

namespace
{
// The text of one XEvent element. A seg of -1 stands for no segment, and sweep lists the segment
// indices on the sweep line.
struct Event
{
    const char* action;
    const char* type;
    int seg;
    std::vector<int> sweep;
};

// A dump: segments from (i, 0) to (i, 10), one square polygon and the events.
std::string Dump(int segments, const std::vector<Event>& events)
{
    TiXmlDocument doc;
    // TinyXML parents own what is linked to them, so the plain new calls here need no delete: the
    // document frees the whole tree.
    auto* root = new TiXmlElement("CPolyBoolOps");
    doc.LinkEndChild(root);
    // Segment i is a vertical line at x = 10 * i, from y = 0 to y = 100. Three segments stand at x
    // = 0, 10 and 20.
    for (int i = 0; i < segments; ++i)
    {
        auto* segment = new TiXmlElement("Segment");
        segment->LinkEndChild(vect2f(static_cast<float>(i * 10), 0.0f).WriteXML());
        segment->LinkEndChild(vect2f(static_cast<float>(i * 10), 100.0f).WriteXML());
        root->LinkEndChild(segment);
    }
    auto* polygon = new TiXmlElement("Polygon");
    for (const vect2f& p : {vect2f(0, 0), vect2f(0, 50), vect2f(50, 50), vect2f(50, 0)})
        polygon->LinkEndChild(p.WriteXML());
    root->LinkEndChild(polygon);
    for (const Event& e : events)
    {
        auto* event = new TiXmlElement("XEvent");
        auto text = [event](const char* name, const std::string& value)
        {
            auto* child = new TiXmlElement(name);
            child->LinkEndChild(new TiXmlText(value));
            event->LinkEndChild(child);
        };
        text("action", e.action);
        text("type", e.type);
        event->LinkEndChild(vect2f(5.0f, 5.0f).WriteXML());
        text("segIdx", std::to_string(e.seg));
        // The second index is -1 in each event, and the viewer does not count that as a bad index.
        text("segIdx2", "-1");
        // One element is written for each index, so an empty sweep writes none.
        for (int s : e.sweep)
            text("sweeplineIdx", std::to_string(s));
        root->LinkEndChild(event);
    }
    TiXmlPrinter printer;
    doc.Accept(&printer);
    return printer.Str();
}

// Ten events: scanned ones at 2, 4 (a cross point) and 7, a construction at 8.
std::vector<Event> TenEvents()
{
    // Events not overwritten below stay "moved". The stepping tests need that: landing on 3 or 9
    // must leave the last scanned event alone.
    std::vector<Event> events(10, Event{"moved", "IET_LEFT_ENDPOINT", 0, {}});
    events[2] = {"scanned", "IET_LEFT_ENDPOINT", 1, {0, 1}};
    events[4] = {"scanned", "IET_CROSS_POINT", 1, {1, 2}};
    events[7] = {"scanned", "IET_RIGHT_ENDPOINT", 2, {}};
    events[8] = {"polyconstructstart", "", -1, {}};
    return events;
}

class PolyDebugTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cursor positions and expected scales in these tests are worked out from 800 x 600,
        // whose middle is (400, 300).
        m_host.m_width = 800;
        m_host.m_height = 600;
    }
    // The same file name is written each time, so a test can rewrite dump.xml and have an open
    // viewer reload it with the L key.
    std::unique_ptr<CPolyDebugGameState> Open(const std::string& text)
    {
        m_dir.Write("dump.xml", text);
        return std::make_unique<CPolyDebugGameState>(&m_host, CParamMap(), m_dir.File("dump.xml"));
    }
    void Press(CPolyDebugGameState& state, int key)
    {
        state.OnKey(key, 0, true, false);
        state.OnKey(key, 0, false, false);
    }

    CTempDir m_dir;
    CHost m_host;
};
} // namespace

TEST_F(PolyDebugTest, AFirstLoadStartsAtTheFirstScannedEvent)
{
    EXPECT_EQ(Open(Dump(3, TenEvents()))->GetCurrentEvent(), 2);
    EXPECT_EQ(Open(Dump(3, TenEvents()))->GetLastScannedEvent(), 2);
    // With no scanned event to start at, the viewer falls back to index 0 and has -1 as its last
    // scanned event.
    auto none = Open(Dump(3, {{"moved", "", 0, {}}, {"moved", "", 0, {}}}));
    EXPECT_EQ(none->GetCurrentEvent(), 0);
    EXPECT_EQ(none->GetLastScannedEvent(), -1) << "no cross-hair";
}

TEST_F(PolyDebugTest, KeysStepThroughTheSweep)
{
    struct Case
    {
        std::vector<int> keys; // pressed from the first load (event 2)
        int current;
        int lastScanned;
    };
    // The last scanned event changes when a key lands on a scanned one, not when it jumps over
    // one: the period key goes from 2 to 9 past the scanned 4 and 7 and leaves it at 2. In the S,
    // S, B case the steps are 2, 4, 7 and then 0, with 7 kept. The Q key is bound to nothing here.
    const Case cases[] = {
        {{SDLK_RIGHTBRACKET}, 3, 2},
        {{SDLK_LEFTBRACKET}, 1, 2}, // stepping back keeps the cross-hair at the scanned event
        {{SDLK_RIGHTBRACKET, SDLK_RIGHTBRACKET}, 4, 4},
        {{SDLK_COMMA}, 0, 2},
        {{SDLK_PERIOD}, 9, 2},
        {{SDLK_s}, 4, 4},
        {{SDLK_x}, 4, 4},
        {{SDLK_x, SDLK_x}, 9, 4}, // past the last cross point: the last event
        {{SDLK_p}, 8, 2},
        {{SDLK_p, SDLK_p}, 9, 2},
        {{SDLK_s, SDLK_s, SDLK_b}, 0, 7},
        {{'q'}, 2, 2},
    };
    for (const Case& c : cases)
    {
        // Each case opens its own viewer, so it starts at event 2 whatever the case before it did.
        auto state = Open(Dump(3, TenEvents()));
        for (int key : c.keys)
            Press(*state, key);
        EXPECT_EQ(state->GetCurrentEvent(), c.current)
            << "after " << c.keys.size() << " keys ending " << c.keys.back();
        EXPECT_EQ(state->GetLastScannedEvent(), c.lastScanned) << "after keys ending " << c.keys.back();
    }
}

TEST_F(PolyDebugTest, ADumpWithoutEventsOrSegmentsStaysUsable)
{
    auto state = Open(Dump(0, {}));
    // These keys search for an event or recentre the view, and here there is no event to find and
    // no segment to centre on.
    for (int key : {SDLK_s, SDLK_x, SDLK_p, SDLK_c})
        Press(*state, key);
    EXPECT_EQ(state->GetCurrentEvent(), 0);
    // The dump still holds its square, so a polygon alone does not set the scale. With one segment
    // the box is 0 wide and 100 high, so the height decides: 600 / 100 = 6, times 0.9 gives 5.4.
    EXPECT_FLOAT_EQ(state->GetScale(), 1.0f) << "nothing to fit";
    // One segment of no length: no box either.
    EXPECT_FLOAT_EQ(Open(Dump(1, {}))->GetScale(), 6.0f * 0.9f) << "100 high in 600";
}

TEST_F(PolyDebugTest, AReloadKeepsItsPlaceAndADamagedFileKeepsTheOldDump)
{
    auto state = Open(Dump(3, TenEvents()));
    // Moving to 9 first tells a kept place from a fresh start, which would be at event 2.
    Press(*state, SDLK_PERIOD);
    ASSERT_EQ(state->GetCurrentEvent(), 9);
    m_dir.Write("dump.xml", Dump(3, TenEvents()));
    Press(*state, SDLK_l);
    EXPECT_EQ(state->GetCurrentEvent(), 9);
    // An unclosed document, an empty file and text that is no XML. After each the ten events of
    // the last good load must still be there.
    for (const char* damaged : {"<CPolyBoolOps><Segment>", "", "just text"})
    {
        m_dir.Write("dump.xml", damaged);
        Press(*state, SDLK_l);
        EXPECT_EQ(state->GetDump().GetEvents().size(), 10u) << damaged;
    }
    // A shorter dump puts the current event back in range.
    m_dir.Write("dump.xml", Dump(3, {{"moved", "", 0, {}}}));
    // Index 9 does not exist among one event, so it becomes 0, and as that event was not scanned
    // the cross-hair goes as well.
    Press(*state, SDLK_l);
    EXPECT_EQ(state->GetCurrentEvent(), 0);
    EXPECT_EQ(state->GetLastScannedEvent(), -1);
}

TEST_F(PolyDebugTest, HoverListsAPolygonOnceAndDraggingPansWithoutZooming)
{
    auto state = Open(Dump(3, TenEvents()));
    // Scale and centre are read before anything moves. A world point lands on the screen at (point
    // - centre) * scale + half the window, and the cursor position below is worked out that way.
    const float scale = state->GetScale();
    const vect2f centre = state->GetViewCentre();
    // The square's corner (50, 50) under the cursor.
    const int x = static_cast<int>((50.0f - centre.x) * scale) + 400;
    const int y = static_cast<int>((50.0f - centre.y) * scale) + 300;
    state->OnMouseMove(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
    state->Update(16);
    // The text is the index of the only polygon. Two of its edges meet at this corner, and still
    // it is listed once.
    EXPECT_EQ(state->GetHoverText(), "0");
    state->OnMouseMove(10, 10);
    state->Update(16);
    EXPECT_EQ(state->GetHoverText(), "");

    // Dragging 100 pixels to the right moves the view centre left by 100 / scale world units, so
    // the picture follows the cursor.
    state->OnMouseButton(1, true, 400, 300);
    state->OnMouseMove(500, 300);
    // The stack resends the mouse position in the step; a test has none to resend.
    state->OnMouseMove(500, 300);
    state->Update(16);
    state->OnMouseButton(1, false, 500, 300);
    EXPECT_FLOAT_EQ(state->GetScale(), scale);
    EXPECT_NEAR(state->GetViewCentre().x, centre.x - 100.0f / scale, 1e-3f);
    // The C key brings back the centre the viewer had after loading.
    Press(*state, SDLK_c);
    EXPECT_FLOAT_EQ(state->GetViewCentre().x, centre.x);
}

TEST_F(PolyDebugTest, IndicesNamingNoSegmentAreCountedAndNeverDrawn)
{
    // The capture has to exist before the dump is loaded, since the message is logged during
    // loading.
    CLogCapture log;
    // Two segments make 0 and 1 the valid indices. The event's own 7 and the sweep's 99 and -4 are
    // bad, which gives 3.
    auto state = Open(Dump(2, {{"scanned", "IET_CROSS_POINT", 7, {0, 99, -4, 1}}}));
    EXPECT_EQ(state->GetDump().GetBadIndexCount(), 3);
    EXPECT_TRUE(log.Contains("3 segment indices name no segment"));
    EXPECT_FALSE(state->GetDump().HasSegment(2));

    CGLTestContext gl;
    ASSERT_TRUE(gl.Create(800, 600)) << gl.Error();
    state->Enter(ENTER_NEW);
    EXPECT_TRUE(state->Draw(16));
    // The red cross-hair of a cross point crosses the screen at the event (5, 5).
    std::vector<unsigned char> pixels(800 * 600 * 4);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // A pixel counts as red when red is above 100 and green and blue are below 40; each true
    // comparison adds 1.
    int red = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        red += pixels[i] > 100 && pixels[i + 1] < 40 && pixels[i + 2] < 40;
    // A line one pixel high across the window gives at most 800 pixels, so a higher count calls
    // for the vertical line too.
    EXPECT_GT(red, 800);
    gl.Destroy();
}

// --- the picture -----------------------------------------------------------------------------------

namespace
{
struct WindowSize
{
    int width;
    int height;
};

// Drawn with the game's fonts, so that the hover text has glyphs.
class PolyDebugDraw : public CGameLookTest, public ::testing::WithParamInterface<WindowSize>
{
protected:
    PolyDebugDraw() : CGameLookTest(GetParam().width, GetParam().height) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
        // The host must report the size of the GL window, because the test turns world points into
        // pixels with that same size.
        m_host.m_width = GetParam().width;
        m_host.m_height = GetParam().height;
    }

    CTempDir m_dir;
    CHost m_host;
};
} // namespace

// The hover text comes before the current event's marks: the red cross-hair
// of a cross point runs over the text's letters, not under them.
TEST_P(PolyDebugDraw, TheCrossHairCoversTheHoverText)
{
    // Without events there is no cross-hair, so the first picture shows the hover text alone and
    // it can be measured.
    m_dir.Write("dump.xml", Dump(3, {}));
    CPolyDebugGameState state(&m_host, CParamMap(), m_dir.File("dump.xml"));
    state.Enter(ENTER_NEW);
    const float scale = state.GetScale();
    const vect2f centre = state.GetViewCentre();
    const float halfWidth = static_cast<float>(GetParam().width / 2);
    const float halfHeight = static_cast<float>(GetParam().height / 2);
    // The square's corner (50, 50) under the cursor.
    state.OnMouseMove(static_cast<uint16_t>((50.0f - centre.x) * scale + halfWidth),
                      static_cast<uint16_t>((50.0f - centre.y) * scale + halfHeight));
    state.Update(16);
    ASSERT_EQ("0", state.GetHoverText());
    m_gl.ResetState();
    state.Draw(16);
    // The text is the only thing at the lower left: its rows and columns.
    constexpr int kCorner = 150;
    // The box starts inside out, with the minimum at 150 and the maximum at -1. The first lit row
    // or column sets both ends, and x1 stays below x0 if nothing is lit.
    int x0 = kCorner, y0 = kCorner, x1 = -1, y1 = -1;
    // The corner is square, so one index serves for both the row and the column being tested.
    for (int i = 0; i < kCorner; ++i)
    {
        if (m_gl.CountLit(0, i, kCorner, i + 1, 1, 200) > 0)
            y0 = std::min(y0, i), y1 = std::max(y1, i);
        if (m_gl.CountLit(i, 0, i + 1, kCorner, 1, 200) > 0)
            x0 = std::min(x0, i), x1 = std::max(x1, i);
    }
    ASSERT_GE(x1, x0) << "no hover text";
    const int row = (y0 + y1) / 2;
    const int lettersOnRow = CountColour(x0, row, x1 + 1, row + 1, 255, 255, 255, 30);
    // Without this check the later count of zero white pixels would pass even if the row had never
    // crossed a letter.
    ASSERT_GT(lettersOnRow, 0);

    // A cross point whose horizontal line runs through the middle of the text.
    const float y = (static_cast<float>(row) + 0.5f - halfHeight) / scale + centre.y;
    // The event is written at y = 5 first and moved afterwards. Its target is the middle of the
    // measured pixel row, hence the added 0.5, turned back into world units with the scale and
    // centre of the first picture.
    std::string dump = Dump(3, {{"scanned", "IET_CROSS_POINT", 1, {}}});
    // Both strings come from the same writer as the dump, so the search matches its number format.
    // The element is linked to no document, so the unique_ptr has to free it.
    auto yText = [](float value)
    {
        std::unique_ptr<TiXmlElement> element(vect2f(5.0f, value).WriteXML());
        return "y=\"" + std::string(element->Attribute("y")) + "\"";
    };
    const std::string at = yText(5.0f);
    // The closing quote is part of the search text, so 5 is not found inside the 50 of a polygon
    // corner.
    dump.replace(dump.find(at), at.size(), yText(y));
    m_dir.Write("dump.xml", dump);
    // The same viewer reloads the file, with the mouse where it was, so the text should be drawn
    // again at the place already measured.
    state.OnKey(SDLK_l, 0, true, false);
    ASSERT_EQ(0, state.GetLastScannedEvent());
    m_gl.ResetState();
    state.Draw(16);
    // A picture is saved only when this variable names a folder, and the size in the file name
    // keeps the two runs apart.
    if (const char* dir = std::getenv("KRELVANE_POLYDEBUG_DIR"))
    {
        const std::string file = std::string(dir) + "/polydebug_" + std::to_string(GetParam().width) + "x" +
                                 std::to_string(GetParam().height) + ".ppm";
        setenv("KRELVANE_POLYDEBUG_FILE", file.c_str(), 1);
        m_gl.SaveScreenshotIfAsked("KRELVANE_POLYDEBUG_FILE");
    }
    EXPECT_EQ(0, CountColour(x0, row, x1 + 1, row + 1, 255, 255, 255, 30)) << "no white letter over the line";
    // The row must hold at least as many red pixels as it had white ones, so the letters were
    // covered and did not just vanish.
    EXPECT_GE(CountColour(x0, row, x1 + 1, row + 1, 255, 77, 77, 30), lettersOnRow)
        << "the line's red over each letter";
}

INSTANTIATE_TEST_SUITE_P(Windows, PolyDebugDraw,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, which "1280x720" keeps to.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });
