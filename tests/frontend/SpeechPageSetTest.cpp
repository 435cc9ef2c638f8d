#include "frontend/SpeechPageSet.h"

#include "render/Font.h"
#include "render/FlatTexGenerator.h"
#include "render/FontManager.h"

#include "support/AliasScope.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
struct Line
{
    std::string speaker;
    std::string text;
    bool operator==(const Line& other) const { return speaker == other.speaker && text == other.text; }
};

void PrintTo(const Line& line, std::ostream* out)
{
    *out << "'" << line.speaker << "': '" << line.text << "'";
}

std::vector<std::vector<Line>> Contents(const SpeechPageSet& set)
{
    std::vector<std::vector<Line>> pages;
    for (const auto& page : set.GetPages())
    {
        pages.emplace_back();
        for (const auto& line : page->GetLines())
            pages.back().push_back({line->GetSpeaker(), line->GetText()});
    }
    return pages;
}

TEST(SpeechPageSetTest, PagesAndLinesAreReadInDocumentOrder)
{
    struct Case
    {
        const char* xml;
        std::vector<std::vector<Line>> pages;
    };
    const Case cases[] = {
        {"<C/>", {}},
        {"<C><Page/></C>", {{}}},
        {"<C><Page><Speech name=\"Sarge\">Move.</Speech><Speech>Static.</Speech></Page>"
         "<Note/><Page><Speech name=\"Scout\">Copy.</Speech></Page></C>",
         {{{"Sarge", "Move."}, {"", "Static."}}, {{"Scout", "Copy."}}}},
        // Only "Page" and "Speech" count, exactly; a line without text is empty.
        {"<C><page><Speech>lost</Speech></page><Page><Line>lost</Line><Speech name=\"Sarge\"/>"
         "<Speech name=\"\">Who?</Speech></Page></C>",
         {{{"Sarge", ""}, {"", "Who?"}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        TiXmlDocument document;
        document.Parse(c.xml);
        ASSERT_FALSE(document.Error());
        SpeechPageSet set;
        set.Load(*document.RootElement());
        EXPECT_EQ(c.pages, Contents(set));
    }
}

TEST(SpeechPageSetTest, LoadingAppendsAndClearingStartsOver)
{
    TiXmlDocument document;
    document.Parse("<C><Page><Speech>a</Speech></Page></C>");
    SpeechPageSet set;
    set.Load(*document.RootElement());
    set.Load(*document.RootElement());
    set.SetCurrentPage(1);
    EXPECT_EQ(2u, set.GetPages().size());
    set.Clear();
    EXPECT_TRUE(set.GetPages().empty());
    EXPECT_EQ(0, set.GetCurrentPage());
}

TEST(SpeechPageSetTest, ALineKeepsItsSpeakerWhenTheElementNamesNone)
{
    TiXmlDocument document;
    document.Parse("<Speech>Over.</Speech>");
    SpeechLine line("Sarge", "old");
    line.Load(*document.RootElement());
    EXPECT_EQ("Sarge", line.GetSpeaker());
    EXPECT_EQ("Over.", line.GetText());
    EXPECT_EQ("Sarge:\nOver.", line.GetDrawnText());
    EXPECT_EQ("Over.", SpeechLine("", "Over.").GetDrawnText());
}

TEST(SpeechPageSetTest, AFileThatCannotBeReadAddsNothingAndSaysWhich)
{
    CTempDir dir;
    CAliasScope data("DATA", dir.Path());
    dir.Write("talk.xml", "<C><Page><Speech name=\"Sarge\">Go.</Speech></Page></C>");
    dir.Write("broken.xml", "<C><Page><Speech>unclosed</Page>");
    dir.Write("empty.xml", "");
    // A conversation padded past the cap: refused before its parse tree
    // (many times its bytes) is built.
    const std::string page = "<Page><Speech name=\"Sarge\">Go.</Speech></Page>";
    std::string huge = "<C>";
    while (huge.size() <= SpeechPageSet::kMaxFileBytes)
        huge += page;
    dir.Write("huge.xml", huge + "</C>");

    SpeechPageSet set;
    EXPECT_TRUE(set.LoadFile("DATA:talk.xml"));
    EXPECT_EQ(1u, set.GetPages().size());
    for (const char* name : {"DATA:missing.xml", "DATA:broken.xml", "DATA:empty.xml", "DATA:huge.xml"})
    {
        CLogCapture log;
        EXPECT_FALSE(set.LoadFile(name)) << name;
        EXPECT_EQ(1, log.Count(std::string("Speech pages: cannot read \"") + name + "\"")) << name;
        EXPECT_EQ(1u, set.GetPages().size()) << name;
    }
}

// --- drawing ---------------------------------------------------------------------------------------

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The prompt's ink stays below this row.
constexpr int kPromptTop = 100;

class SpeechPageDraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.Create(kWidth, kHeight)) << m_gl.Error();
        CFlatTexGenerator generator;
        m_font = CFontManager::GetInstance().CreateFont("ROOT:Data/fonts/DejaVuSans.ttf", 16.0f, "SystemFont",
                                                        generator, false);
        ASSERT_NE(nullptr, m_font);
    }
    void TearDown() override
    {
        CFontManager::GetInstance().Shutdown();
        m_gl.Destroy();
    }
    // Draws the set on black and says whether anything at all was lit.
    bool DrawLitsAnything(const SpeechPageSet& set)
    {
        m_gl.ResetState();
        set.Draw(kWidth, kHeight);
        return m_gl.CountLit(0, 0, kWidth, kHeight) > 0;
    }
    // Rows of white ink (red channel) between the columns, above the prompt.
    std::vector<int> InkRows(int x0, int x1)
    {
        std::vector<int> rows;
        for (int y = kPromptTop; y < kHeight; ++y)
            if (m_gl.CountLit(x0, y, x1, y + 1, 0, 100) > 0)
                rows.push_back(y);
        return rows;
    }

    CGLTestContext m_gl;
    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CFont* m_font = nullptr;
};

TEST_F(SpeechPageDraw, NoPageToShowDrawsNothing)
{
    SpeechPageSet set;
    EXPECT_FALSE(DrawLitsAnything(set));
    auto page = std::make_unique<SpeechPage>();
    page->AddLine(std::make_unique<SpeechLine>("Sarge", "Go."));
    set.AddPage(std::move(page));
    EXPECT_TRUE(DrawLitsAnything(set));
    for (int index : {1, 5, -1})
    {
        set.SetCurrentPage(index);
        EXPECT_FALSE(DrawLitsAnything(set)) << index;
    }
}

// The panel darkens the window inside a 50 pixel margin; the prompt sits
// centred at the bottom; lines alternate 100 apart sideways and a long one
// pushes the next down by all it drew plus 100. Set
// KRELVANE_SPEECH_SCREENSHOT to a file to look at it.
TEST_F(SpeechPageDraw, APageDrawsItsPanelLinesAndPrompt)
{
    const std::string longText(60, 'w');
    SpeechPageSet set;
    auto page = std::make_unique<SpeechPage>();
    page->AddLine(std::make_unique<SpeechLine>("Sarge", longText));
    page->AddLine(std::make_unique<SpeechLine>("", "ok"));
    set.AddPage(std::move(page));

    // How tall the first line is at the page's wrap width, drawn alone.
    m_gl.ResetState();
    const int firstHeight = SpeechLine("Sarge", longText).Draw(kWidth - SpeechPage::kWrapInset);
    EXPECT_GE(firstHeight, 4 * m_font->GetLineHeight()) << "the heading and at least three wrapped rows";

    m_gl.ResetState();
    set.Draw(kWidth, kHeight);
    m_gl.SaveScreenshotIfAsked("KRELVANE_SPEECH_SCREENSHOT");
    // The panel: black at 0.7 inside the margin, nothing outside.
    EXPECT_NEAR(178, m_gl.ReadPixel(60, 200).a, 2);
    EXPECT_EQ(0, m_gl.ReadPixel(40, 200).a);
    EXPECT_EQ(0, m_gl.ReadPixel(kWidth - 40, kHeight - 40).a);

    // The prompt: centred about the middle, its ink round y 70.
    int left = kWidth, right = 0;
    for (int x = 0; x < kWidth; ++x)
        if (m_gl.CountLit(x, 60, x + 1, 90, 0, 100) > 0)
        {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    ASSERT_LT(left, right);
    EXPECT_NEAR(kWidth / 2, (left + right) / 2, 3);

    // The first line starts at x 130, the second at 230: nothing of the
    // second is left of 230, and its ink lies below the first's full height
    // plus the gap.
    const int firstTop = kHeight - SpeechPage::kFirstLineDrop + m_font->GetLineHeight();
    const int secondBaseline = kHeight - SpeechPage::kFirstLineDrop - firstHeight - SpeechPage::kLineGap;
    const std::vector<int> secondRows = InkRows(230, 300);
    ASSERT_FALSE(secondRows.empty());
    const std::vector<int> leftRows = InkRows(120, 229);
    ASSERT_FALSE(leftRows.empty());
    for (int y : leftRows)
        EXPECT_GT(y, secondBaseline + m_font->GetLineHeight()) << "left of 230 only the first line";
    EXPECT_LE(leftRows.back(), firstTop);
    // The second line's letters stand on its baseline, the lowest ink above
    // the prompt.
    EXPECT_NEAR(secondBaseline, secondRows.front(), 4);
}
} // namespace
