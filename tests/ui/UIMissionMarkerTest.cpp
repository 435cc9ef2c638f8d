/*
 * Checks the mission marker against an SVG template generated here: its texts, its colours in each
 * state, the pulse of its flash, the area its input catcher covers, and what it reports and plays.
 * SetUp writes the template and puts its name into the constant manager before it builds the
 * marker, which needs both in place. Each pairing of state and part has its own colour, so a
 * part's colour tells which state is showing. The constant manager and audio engine are singletons
 * that outlive a test, so TearDown undoes what SetUp set in them.
 */
#include "ui/UIMissionMarker.h"
#include "ui/UIRectangle.h"
#include "ui/UITextRect.h"

#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"

#include "UITestSupport.h"
#include "support/AliasScope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace
{
// The index is the state number that Swatch and ExpectPartsIn take: 0 normal, 1 highlighted, 2
// selected, 3 flashing. State and part names joined give a swatch's label, such as
// HighlightedIcon.
const char* const kStates[] = {"Normal", "Highlighted", "Selected", "Flashing"};
const char* const kParts[] = {"Icon", "Header", "MText", "BText", "IconBack", "IconBackStroke"};

// The swatch of state s and part p: the state in red, the part in green.
CColour Swatch(int state, int part)
{
    // Has to agree with the fills written by MarkerTemplate. The largest values, 160 and 180,
    // still fit a byte.
    return CColour((state + 1) * 40, (part + 1) * 30, 0, 255);
}

std::string MarkerTemplate()
{
    std::string out = "<?xml version=\"1.0\"?>\n<svg width=\"200\" height=\"100\" "
                      "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
                      "xmlns=\"http://www.w3.org/2000/svg\">\n"
                      "  <g inkscape:label=\"Swatches\" inkscape:groupmode=\"layer\">\n";
    for (int s = 0; s < 4; ++s)
        for (int p = 0; p < 6; ++p)
        {
            // Room for '#', six hex digits and the ending zero. State 1 and part 2 give 80 and 90,
            // so #505a00 for HighlightedMText.
            char fill[8];
            std::snprintf(fill, sizeof fill, "#%02x%02x00", (s + 1) * 40, (p + 1) * 30);
            out += std::string("    <rect inkscape:label=\"") + kStates[s] + kParts[p] +
                   "\" style=\"fill:" + fill + "\" />\n";
        }
    return out + "  </g>\n  <g inkscape:label=\"Parts\" inkscape:groupmode=\"layer\">\n"
                 "    <rect inkscape:label=\"InputCatcher\" x=\"0\" y=\"0\" width=\"5\" height=\"5\" "
                 "onmouseover=\"MouseOver\" onmouseout=\"MouseOut\" onclick=\"Click\" />\n"
                 "    <rect inkscape:label=\"IconBack\" x=\"0\" y=\"0\" width=\"40\" height=\"40\" "
                 "onmouseover=\"MouseOver\" onmouseout=\"MouseOut\" onclick=\"Click\" />\n"
                 "    <rect inkscape:label=\"IconBackStroke\" x=\"0\" y=\"0\" width=\"40\" height=\"2\" />\n"
                 "    <rect inkscape:label=\"Icon\" x=\"4\" y=\"4\" width=\"32\" height=\"32\">"
                 "<desc>CUIBitmap</desc></rect>\n"
                 "    <text inkscape:label=\"Header\" x=\"50\" y=\"20\"><tspan>-</tspan></text>\n"
                 "    <text inkscape:label=\"MText\" x=\"50\" y=\"40\"><tspan>-</tspan></text>\n"
                 "    <text inkscape:label=\"BText\" x=\"50\" y=\"60\"><tspan>-</tspan></text>\n"
                 "  </g>\n</svg>\n";
}

void ExpectColour(const CColour& expected, const CColour& actual, const std::string& what)
{
    EXPECT_NEAR(expected.r, actual.r, 1e-4f) << what;
    EXPECT_NEAR(expected.g, actual.g, 1e-4f) << what;
    EXPECT_NEAR(expected.b, actual.b, 1e-4f) << what;
}

class MissionMarkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir.Write("campaign_marker.svg", MarkerTemplate());
        CConstantManager::GetInstance().SetString("MissionWidgetFile", "campaign_marker.svg");
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { m_sounds.push_back(name); });
        m_marker = new CUIMissionMarker(&m_root, "");
        m_marker->SetEventHandler(UIE_ONCLICK, "MissionSelected:A");
        m_marker->SetEventHandler(UIE_ONMOUSEOVER, "MissionMouseOver:A");
        m_marker->SetEventHandler(UIE_ONMOUSEOUT, "MissionMouseOut:A");
        m_root.AddChild(m_marker, "m");
    }
    void TearDown() override
    {
        // The observer holds this fixture's address, so it must go before the fixture does.
        CAudioEngine::GetInstance().SetPlayObserver(nullptr);
        m_root.Clear();
        CConstantManager::GetInstance().SetString("MissionWidgetFile", "");
    }
    void ExpectPartsIn(int state, const std::string& what)
    {
        for (int p = 0; p < 6; ++p)
            ExpectColour(Swatch(state, p), m_marker->GetChild(kParts[p])->GetColour(),
                         what + " " + kParts[p]);
    }
    // ToCUITextRect gives null for the placeholder of an unknown name, so part must name a text
    // that the template has.
    std::string Text(const char* part) { return m_marker->GetChild(part)->ToCUITextRect()->GetText(); }

    // Order matters: the alias takes the directory's path and the root takes the owner's address,
    // and destruction runs in reverse, so the root goes while its owner still exists.
    CTempDir m_dir;
    CAliasScope m_rootAlias{"ROOT", m_dir.Path()};
    uitest::CRecordingProxy m_owner;
    CUIParent m_root{&m_owner};
    CUIMissionMarker* m_marker = nullptr;
    std::vector<std::string> m_sounds;
};
} // namespace

TEST_F(MissionMarkerTest, StylesChooseTheirTemplateExactly)
{
    // The match is by case: "Complete" is not "complete" and falls back to the plain template.
    const struct
    {
        const char* style;
        const char* constant;
    } cases[] = {{"", "MissionWidgetFile"},
                 {"complete", "MissionWidgetFile_Complete"},
                 {"Complete", "MissionWidgetFile"},
                 {"alt", "MissionWidgetFileAlt"},
                 {"alt_complete", "MissionWidgetFileAlt_Complete"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.constant, CUIMissionMarker::TemplateConstant(c.style)) << c.style;
}

TEST_F(MissionMarkerTest, HeaderAndPayShowInCapitalsTheBottomTextAsGiven)
{
    m_marker->SetHeader("Night Raid");
    m_marker->SetMText("$1,500 + bonus");
    m_marker->SetBText("Second wave");
    EXPECT_EQ("NIGHT RAID", Text("Header"));
    EXPECT_EQ("$1,500 + BONUS", Text("MText"));
    EXPECT_EQ("Second wave", Text("BText"));
}

TEST_F(MissionMarkerTest, HighlightWinsOverSelectionAndOverTheFlash)
{
    ExpectPartsIn(0, "new");
    m_marker->SetSelected(true);
    ExpectPartsIn(2, "selected");
    m_marker->SetHighlighted(true);
    ExpectPartsIn(1, "selected and highlighted");
    m_marker->SetFlashing(true);
    m_marker->Update(100);
    ExpectPartsIn(1, "flashing under the pointer");
}

TEST_F(MissionMarkerTest, AFlashPulsesFromTheFlashColoursThroughTheStateColours)
{
    m_marker->SetFlashing(true);
    // The flash time counts down from 500, and the share of the flash colour is (cos(2 pi t / 500)
    // + 1) / 2: 1 at 500, 0 at 250, one half at 125.
    m_marker->SetFlashTime(CUIMissionMarker::kFlashPeriodMs);
    m_marker->UpdateState();
    ExpectPartsIn(3, "start of a pulse");
    m_marker->Update(250);
    ExpectPartsIn(0, "half a pulse");
    // A quarter in: cos(pi/2) + 1 halves, so half of each.
    m_marker->Update(125);
    // Only red depends on the state, so for the icon it is (160 + 40) / 2 = 100 while green stays
    // 30.
    for (int p = 0; p < 6; ++p)
        ExpectColour(Swatch(3, p) * 0.5f + Swatch(0, p) * 0.5f, m_marker->GetChild(kParts[p])->GetColour(),
                     kParts[p]);
    m_marker->Update(125); // reaches 0: a new pulse starts full
    ExpectPartsIn(3, "new pulse");
}

TEST_F(MissionMarkerTest, TheInputCatcherCoversTheVisibleTextsWithAMargin)
{
    m_marker->SetHeader("Alpha");
    m_marker->SetMText("$100");
    m_marker->SetBText("b");
    const rectf m = m_marker->GetChild("MText")->GetBounds();
    const rectf b = m_marker->GetChild("BText")->GetBounds();
    m_marker->GetChild("Header")->SetVisible(false);
    // With the header hidden, only the other two texts count; a union of 50..90 across would give
    // a catcher of 40..100.
    m_marker->FitInputCatcher();
    const rectf area = m.Union(b);
    CUIRectangle* catcher = m_marker->GetChild("InputCatcher")->ToCUIRectangle();
    ASSERT_NE(nullptr, catcher);
    const rectf got = catcher->GetBounds();
    EXPECT_FLOAT_EQ(area.minX - 10, got.minX);
    EXPECT_FLOAT_EQ(area.maxX + 10, got.maxX);
    EXPECT_FLOAT_EQ(area.minY - 10, got.minY);
    EXPECT_FLOAT_EQ(area.maxY + 10, got.maxY);
    EXPECT_FLOAT_EQ(0.0f, catcher->GetColour().a) << "never drawn";

    // With no text showing, the union is the empty rectangle at the origin, and the margin alone
    // makes it -10..10.
    m_marker->GetChild("MText")->SetVisible(false);
    m_marker->GetChild("BText")->SetVisible(false);
    m_marker->FitInputCatcher();
    const rectf none = catcher->GetBounds();
    EXPECT_FLOAT_EQ(-10, none.minX);
    EXPECT_FLOAT_EQ(10, none.maxX);
    EXPECT_FLOAT_EQ(-10, none.minY);
    EXPECT_FLOAT_EQ(10, none.maxY);
}

// A template without "BText": the missing part is the container's visible
// placeholder, whose empty rectangle at the origin joins the union.
TEST_F(MissionMarkerTest, AMissingTextPartStretchesTheCatcherToTheOrigin)
{
    std::string drawing = MarkerTemplate();
    // Must match MarkerTemplate's line character for character, or the find fails and the
    // assertion below stops the test.
    const std::string bottom =
        "    <text inkscape:label=\"BText\" x=\"50\" y=\"60\"><tspan>-</tspan></text>\n";
    const size_t at = drawing.find(bottom);
    ASSERT_NE(std::string::npos, at);
    drawing.erase(at, bottom.size());
    m_dir.Write("campaign_marker_short.svg", drawing);
    CConstantManager::GetInstance().SetString("MissionWidgetFileAlt", "campaign_marker_short.svg");
    auto* marker = new CUIMissionMarker(&m_root, "alt");
    m_root.AddChild(marker, "short");
    marker->SetHeader("Alpha");
    marker->SetMText("$100");
    const rectf texts = marker->GetChild("Header")->GetBounds().Union(marker->GetChild("MText")->GetBounds());
    // Without this the -10 expected below would prove nothing: texts starting at 50 would give 40
    // on their own, and only the origin joining in brings it to -10.
    ASSERT_GT(texts.minX, 0.0f) << "the texts stand right of the origin";
    const rectf got = marker->GetChild("InputCatcher")->GetBounds();
    EXPECT_FLOAT_EQ(-10.0f, got.minX);
    EXPECT_FLOAT_EQ(texts.maxX + 10.0f, got.maxX);
    EXPECT_FLOAT_EQ(std::min(texts.minY, 0.0f) - 10.0f, got.minY);
    EXPECT_FLOAT_EQ(std::max(texts.maxY, 0.0f) + 10.0f, got.maxY);
    // TearDown resets only the default template's constant, so this one is emptied here.
    CConstantManager::GetInstance().SetString("MissionWidgetFileAlt", "");
}

TEST_F(MissionMarkerTest, HoverAcrossOverlappingPartsReportsOnceAndClicksReport)
{
    // The marker behaves like a count of parts under the pointer: 1, 2, 1, 0. It reports on
    // leaving 0 and on coming back to it, so the two middle calls stay silent.
    m_marker->OnUIEvent("MouseOver", nullptr);
    m_marker->OnUIEvent("MouseOver", nullptr); // the pointer moves onto a second part
    m_marker->OnUIEvent("MouseOut", nullptr);  // and off the first
    EXPECT_TRUE(m_marker->IsHighlighted());
    m_marker->OnUIEvent("MouseOut", nullptr);
    EXPECT_FALSE(m_marker->IsHighlighted());
    m_marker->OnUIEvent("Click", nullptr);
    // An event text the marker does not know brings neither a report nor a sound.
    m_marker->OnUIEvent("Drag", nullptr);
    EXPECT_EQ((std::vector<std::string>{"MissionMouseOver:A", "MissionMouseOut:A", "MissionSelected:A"}),
              m_owner.Texts());
    // Leaving plays nothing, and the second MouseOver adds no second hover sound.
    EXPECT_EQ((std::vector<std::string>{"UIMenuHover", "UIMenuClick"}), m_sounds);
}
