/*
 * Checks the text reader, a widget that shows one of several text pages with a page counter, an
 * optional portrait, a fading background flash and buttons for turning pages and hiding. The
 * fixtures install a template for it and build it under a root; tests then add pages and send
 * button texts directly or press the buttons through the root. Page state belongs to the reader
 * and its parts just display it, so paging works even without a template. Layout tests replace the
 * page text with a flowed box, and the last fixture draws into a GL context and reads pixels back.
 */
#include "ui/UIBitmap.h"
#include "ui/UITextReader.h"
#include "ui/UITextRect.h"

#include "engine/ConstantManager.h"
#include "render/Sprite.h"

#include "UITestFonts.h"
#include "UITestSprites.h"
#include "support/AliasScope.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/TextReaderTemplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class TextReaderTest : public uitest::CSpriteTest
{
protected:
    // The base class loads the sprites first, so portrait names can be resolved once the reader
    // exists.
    void SetUp() override
    {
        uitest::CSpriteTest::SetUp();
        m_reader = new CUITextReader(&m_root);
        m_root.AddChild(m_reader, "TutorialTextReader");
    }
    // Reads the text a named part shows, so tests compare what is displayed and not the reader's
    // own state.
    std::string Part(const char* name) { return m_reader->GetChild(name)->ToCUITextRect()->GetText(); }
    std::string Counter() { return Part("PageCount"); }

    // The folder and the root are base class members. They are constructed before these scopes,
    // which need the folder, and destroyed after them.
    CAliasScope m_rootAlias{"ROOT", m_dir.Path()};
    CTextReaderTemplateScope m_template{m_dir};
    CUITextReader* m_reader = nullptr; // owned by m_root
};

TEST_F(TextReaderTest, ANewReaderShowsTheEmptyPage)
{
    ASSERT_NE(nullptr, m_reader->GetChild("PageText")->ToCUITextRect());
    EXPECT_EQ("", Part("PageText"));
    EXPECT_EQ("Page 0/0", Counter());
    EXPECT_EQ(0, m_reader->GetCurrentPage());
}

// The buttons turn pages only within the pages there are; other texts do
// nothing, matched whole.
TEST_F(TextReaderTest, PageButtonsStopAtTheFirstAndLastPage)
{
    // Button texts are matched whole and with case, so "nextpage" and "NextPage:" leave page 3
    // showing. A turn past either end is ignored and does not wrap around.
    struct Step
    {
        const char* event;
        const char* counter;
        const char* text;
    };
    const std::vector<Step> one = {{"NextPage", "Page 1/1", "only"}, {"PrevPage", "Page 1/1", "only"}};
    // The first page added shows at once: NextPage cannot move off a single page, yet the text is
    // already "only" after it.
    m_reader->AddPage("only");
    for (const Step& step : one)
    {
        m_reader->OnUIEvent(step.event, nullptr);
        EXPECT_EQ(step.counter, Counter()) << step.event;
        EXPECT_EQ(step.text, Part("PageText")) << step.event;
    }

    m_reader->ClearPages();
    for (const char* page : {"first", "second", "third"})
        m_reader->AddPage(page);
    EXPECT_EQ("Page 1/3", Counter()) << "adding keeps the current page";
    const Step three[] = {
        {"NextPage", "Page 2/3", "second"}, {"NextPage", "Page 3/3", "third"},
        {"NextPage", "Page 3/3", "third"},  {"nextpage", "Page 3/3", "third"},
        {"NextPage:", "Page 3/3", "third"}, {"PrevPage", "Page 2/3", "second"},
        {"PrevPage", "Page 1/3", "first"},  {"PrevPage", "Page 1/3", "first"},
    };
    int index = 0;
    for (const Step& step : three)
    {
        m_reader->OnUIEvent(step.event, nullptr);
        EXPECT_EQ(step.counter, Counter()) << "step " << index << " " << step.event;
        EXPECT_EQ(step.text, Part("PageText")) << "step " << index;
        ++index;
    }
    EXPECT_TRUE(m_reader->IsVisible());
    m_reader->OnUIEvent("Hide", nullptr);
    EXPECT_FALSE(m_reader->IsVisible());
    EXPECT_EQ("first", Part("PageText")) << "hiding keeps the page";
}

// With two pages the valid indices are 0 and 1. Any other index shows an empty page and the
// counter 0/0, but deletes nothing.
TEST_F(TextReaderTest, APageOutsideThePagesShowsTheEmptyPageButKeepsThem)
{
    for (const char* page : {"a", "b"})
        m_reader->AddPage(page);
    m_reader->ShowPage(1);
    for (int index : {2, -1, 100})
    {
        // Going to page 1 first makes the later check for current page 0 mean something: the zero
        // must come from the bad index and not from an earlier round.
        m_reader->ShowPage(1);
        m_reader->ShowPage(index);
        EXPECT_EQ("Page 0/0", Counter()) << index;
        EXPECT_EQ("", Part("PageText")) << index;
        EXPECT_EQ(0, m_reader->GetCurrentPage()) << index;
        EXPECT_EQ(2, m_reader->GetPageCount()) << index;
    }
    // The bad index left the current page at 0, so the next one is index 1, shown as 2/2, and the
    // first page is skipped.
    m_reader->OnUIEvent("NextPage", nullptr);
    EXPECT_EQ("Page 2/2", Counter()) << "the pages are still there to turn to";
}

// A reader whose page text is flowed into a box 100 wide and 40 high, in a
// font of 10-pixel letters, 5-pixel spaces and 10-pixel lines: a line holds
// two words of four letters ("abcd abcd " is 95 pixels), a page four lines.
class PagedTextReaderTest : public TextReaderTest
{
protected:
    // The base SetUp has already built m_reader from the ordinary template. The changed constant
    // affects the reader created afterwards, so the tests here must use m_paged.
    void SetUp() override
    {
        TextReaderTest::SetUp();
        uitest::RegisterExactFont("PagedReaderFont", 10, uitest::SmallLetter());
        std::string svg = TextReaderTemplate();
        const std::string pointText = "<text inkscape:label=\"PageText\" x=\"110\" y=\"30\">x</text>";
        // The search needs this element exactly as the template writes it. If the template's text
        // part changes, the ASSERT stops here instead of letting the tests run on an unflowed
        // text.
        const size_t at = svg.find(pointText);
        ASSERT_NE(std::string::npos, at);
        svg.replace(at, pointText.size(),
                    "<flowRoot inkscape:label=\"PageText\" qz-fontname=\"PagedReaderFont\">"
                    "<flowRegion><rect x=\"110\" y=\"10\" width=\"100\" height=\"40\"/></flowRegion>"
                    "<flowPara>x</flowPara></flowRoot>");
        m_dir.Write("paged_reader.svg", svg);
        CConstantManager::GetInstance().SetString("TextReaderWidgetFile", "paged_reader.svg");
        m_paged = new CUITextReader(&m_root);
        m_root.AddChild(m_paged, "PagedReader");
    }
    std::string PageText() { return m_paged->GetChild("PageText")->ToCUITextRect()->GetText(); }
    // Counts the lines of the laid-out text mesh, so it includes lines beyond the four that fit
    // the box.
    int PageLines()
    {
        return static_cast<int>(
            m_paged->GetChild("PageText")->ToCUITextRect()->GetTextMesh().GetLineStarts().size());
    }

    CUITextReader* m_paged = nullptr; // owned by m_root
};

// Whatever its length, a text added is one page: the reader does not cut it
// to the lines its box holds.
TEST_F(PagedTextReaderTest, ATextIsOnePageHoweverManyLinesItFills)
{
    // A word of four letters is 40 pixels, two with a space 85, and a third would make 130, over
    // the box's 100. Twenty words therefore fill ten lines, and three words fill two. The last
    // case gets its six lines from its line breaks alone.
    const struct
    {
        const char* name;
        std::string text;
        int lines;
    } cases[] = {
        {"fits", "abcd abcd abcd", 2},
        {"ten lines",
         "w001 w002 w003 w004 w005 w006 w007 w008 w009 w010 w011 w012 w013 w014 w015 w016 w017 w018 w019 "
         "w020",
         10},
        {"line breaks", "one\ntwo\nthree\nfour\nfive\nsix", 6},
    };
    for (const auto& c : cases)
    {
        m_paged->ClearPages();
        m_paged->AddPage(c.text);
        EXPECT_EQ(1, m_paged->GetPageCount()) << c.name;
        EXPECT_EQ(c.text, PageText()) << c.name;
        EXPECT_EQ(c.lines, PageLines()) << c.name;
        EXPECT_EQ("Page 1/1", m_paged->GetChild("PageCount")->ToCUITextRect()->GetText()) << c.name;
        // If the text had been cut into pages, this would turn to the second one and change the
        // counter.
        m_paged->OnUIEvent("NextPage", nullptr);
        EXPECT_EQ("Page 1/1", m_paged->GetChild("PageCount")->ToCUITextRect()->GetText()) << c.name;
    }
}

// Portrait and frame are shown and hidden together. The picture keeps the sprite's own size around
// the centre of the drawn box: 64 wide at x 40 gives 8 to 72, and 32 high at y 50 gives 34 to 66.
TEST_F(TextReaderTest, ThePortraitShowsWithANameAndTakesTheSpritesOwnSize)
{
    CUIElement* frame = m_reader->GetChild("PortraitBackground");
    CUIBitmap* portrait = m_reader->GetChild("Portrait")->ToCUIBitmap();
    ASSERT_NE(nullptr, portrait);

    m_reader->SetPortrait("Wide");
    EXPECT_TRUE(portrait->IsVisible());
    EXPECT_TRUE(frame->IsVisible());
    EXPECT_EQ(CTextureManager::GetInstance().GetSprite("Wide"), portrait->GetSprite());
    // 64 x 32 around the drawn box's centre (40, 50).
    const rectf box = portrait->GetRect();
    EXPECT_FLOAT_EQ(8.0f, box.minX);
    EXPECT_FLOAT_EQ(72.0f, box.maxX);
    EXPECT_FLOAT_EQ(34.0f, box.minY);
    EXPECT_FLOAT_EQ(66.0f, box.maxY);

    m_reader->SetPortrait("");
    EXPECT_FALSE(portrait->IsVisible());
    EXPECT_FALSE(frame->IsVisible());

    // The reader shows what it is told; the dialogue manager decides about
    // names the art lacks.
    m_reader->SetPortrait("NoSuchFace");
    EXPECT_TRUE(portrait->IsVisible());
    EXPECT_TRUE(frame->IsVisible());
    // An unknown name still yields a sprite object, one with no width, so the portrait part stays
    // visible with nothing to draw.
    EXPECT_EQ(0.0f, portrait->GetSprite()->GetRawWidth());
}

// The flash jumps to red at once and fades to blue as the root passes time down. Half of each
// colour after 175 ms fits an even fade of 350 ms. The second update is computed from kFlashMs so
// that both add up to the full duration.
TEST_F(TextReaderTest, TheFlashFadesFromHiliteToNormal)
{
    CUIElement* background = m_reader->GetChild("PageBackground");
    m_reader->FlashBackground();
    EXPECT_FLOAT_EQ(1.0f, background->GetColour().r);
    EXPECT_FLOAT_EQ(0.0f, background->GetColour().b);
    m_root.Update(175);
    EXPECT_NEAR(0.5f, background->GetColour().r, 0.01f);
    EXPECT_NEAR(0.5f, background->GetColour().b, 0.01f);
    m_root.Update(CUITextReader::kFlashMs - 175);
    EXPECT_FLOAT_EQ(0.0f, background->GetColour().r);
    EXPECT_FLOAT_EQ(1.0f, background->GetColour().b);
}

TEST_F(TextReaderTest, ClicksReachTheButtonsAtTheReadersPlaceUnlessHiddenOrMoving)
{
    for (const char* page : {"a", "b"})
        m_reader->AddPage(page);
    m_reader->SetPosition(vect2f(50.0f, 20.0f));
    // The next button lies around (275, 20) in the reader, so with the reader at (50, 20) it is
    // hit at (325, 40). The unshifted point falls on (225, 0) inside the reader and misses.
    const vect2f onNext(50.0f + 275.0f, 20.0f + 20.0f);
    // Where the button would be without the offset: nothing there.
    m_root.DispatchMouseButton(0, vect2f(275.0f, 20.0f), true);
    m_root.DispatchMouseButton(0, vect2f(275.0f, 20.0f), false);
    EXPECT_EQ("Page 1/2", Counter());

    EXPECT_TRUE(m_root.DispatchMouseButton(0, onNext, true));
    m_root.DispatchMouseButton(0, onNext, false);
    EXPECT_EQ("Page 2/2", Counter());

    // Returning to the first page makes a press that slips through visible, because the counter
    // would change to 2/2.
    m_reader->ShowPage(0);
    m_reader->SetIgnoreInput(true);
    EXPECT_FALSE(m_root.DispatchMouseButton(0, onNext, true));
    EXPECT_EQ("Page 1/2", Counter());
    m_reader->SetIgnoreInput(false);

    // Sliding to a named position blocks input until it arrives.
    m_reader->SetNamedPosition("shifted", vect2f(-100.0f, 0.0f));
    m_reader->TransitionTo("shifted", 300, EASE_CUBIC_OUT, 0, true);
    EXPECT_FALSE(m_root.DispatchMouseButton(0, onNext, true));
    m_root.Update(300);
    EXPECT_TRUE(m_root.DispatchMouseButton(0, onNext - vect2f(100.0f, 0.0f), true));
    EXPECT_EQ("Page 2/2", Counter());

    // The hide button lies around (290, 90) in the reader. The press that hides the reader is
    // still taken; the one after it is not.
    EXPECT_TRUE(m_root.DispatchMouseButton(0, vect2f(50.0f - 100.0f + 290.0f, 20.0f + 90.0f), true));
    EXPECT_FALSE(m_reader->IsVisible()) << "the hide button";
    EXPECT_FALSE(m_root.DispatchMouseButton(0, onNext - vect2f(100.0f, 0.0f), true)) << "hidden";
}

// The description in the drawing names the class to create and its named positions. The rect's
// lower edge is 300 from the top of a 600 page, so y becomes 600 - 300 = 300; its upper edge would
// have given 400.
TEST_F(TextReaderTest, ScreensMakeAReaderAtTheElementsLowerLeftCorner)
{
    m_dir.Write("hud.svg",
                "<svg width=\"800\" height=\"600\" xmlns=\"http://www.w3.org/2000/svg\" "
                "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\">\n"
                "  <g inkscape:label=\"Main\" inkscape:groupmode=\"layer\">\n"
                "    <rect inkscape:label=\"Reader\" x=\"100\" y=\"200\" width=\"300\" height=\"100\">"
                "<desc>CUITextReader tpos(normal)={0,0} tpos(shifted)={-50,0}</desc></rect>\n"
                "  </g>\n</svg>\n");
    CUIParent hud(&m_owner);
    hud.LoadSVGUnscaled("ROOT:hud.svg");
    CUITextReader* reader = hud.GetChild("Reader")->ToCUITextReader();
    ASSERT_NE(nullptr, reader);
    // The drawing's box reaches from y 200 to 300 from the top of a 600 page.
    EXPECT_EQ(vect2f(100.0f, 300.0f), reader->GetPosition());
    // The counter part comes from the reader's own template and not from this drawing, so a reader
    // made by a screen loads that template as well.
    EXPECT_EQ("Page 0/0", reader->GetChild("PageCount")->ToCUITextRect()->GetText());
    vect2f shifted;
    EXPECT_TRUE(reader->GetNamedPosition("shifted", shifted));
    EXPECT_EQ(vect2f(-50.0f, 0.0f), shifted);
}

// The calls after construction touch texts, portrait and background that do not exist here; they
// must leave the pages intact. With a single page, NextPage keeps index 0.
TEST_F(TextReaderTest, WithoutItsTemplateTheReaderStillKeepsPages)
{
    CConstantManager::GetInstance().SetString("TextReaderWidgetFile", "");
    CLogCapture log;
    auto* bare = new CUITextReader(&m_root);
    m_root.AddChild(bare, "");
    EXPECT_TRUE(bare->GetChildren().empty());
    bare->AddPage("words");
    bare->SetPortrait("Wide");
    bare->FlashBackground();
    bare->OnUIEvent("NextPage", nullptr);
    EXPECT_EQ(1, bare->GetPageCount());
    EXPECT_EQ(0, bare->GetCurrentPage());
}

// --- drawing ---------------------------------------------------------------------------------------

class TextReaderDraw : public ::testing::Test
{
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.Create(400, 200)) << m_gl.Error();
        uitest::LoadTestSprites(m_dir);
    }
    // The textures are released while the GL context that holds them still exists, so the context
    // is destroyed last.
    void TearDown() override
    {
        CTextureManager::GetInstance().Clear();
        m_gl.Destroy();
    }

    CGLTestContext m_gl;
    CTempDir m_dir;
    CAliasScope m_rootAlias{"ROOT", m_dir.Path()};
    CTextReaderTemplateScope m_template{m_dir};
    CUIParent m_root{nullptr};
};

// The reader sits at (10, 10), so each sample adds 10 to the reader's own coordinates. ResetState
// precedes every draw, since the final count of zero needs the pixels of earlier draws gone.
TEST_F(TextReaderDraw, ThePortraitAndPageDrawAtTheReadersPlace)
{
    auto* reader = new CUITextReader(&m_root);
    m_root.AddChild(reader, "");
    reader->SetPosition(vect2f(10.0f, 10.0f));
    reader->AddPage("words");

    // No portrait: nothing at the left, the blue page at the right.
    m_gl.ResetState();
    m_root.DrawChildren();
    EXPECT_EQ(0, m_gl.CountLit(10, 10, 90, 110));
    const CGLTestContext::Pixel page = m_gl.ReadPixel(10 + 150, 10 + 50);
    EXPECT_EQ(255, page.b);
    EXPECT_EQ(0, page.r);

    // With a portrait: the green frame around the white 64 x 32 sprite,
    // centred at (40, 50) of the reader.
    reader->SetPortrait("Wide");
    m_gl.ResetState();
    m_root.DrawChildren();
    // Red tells the three surfaces apart: the sprite has it, while the frame and the page do not.
    // The frame is sampled at y 90, beyond the sprite, which ends at 66.
    const CGLTestContext::Pixel centre = m_gl.ReadPixel(10 + 40, 10 + 50);
    EXPECT_EQ(255, centre.r);
    EXPECT_EQ(255, centre.g);
    const CGLTestContext::Pixel frame = m_gl.ReadPixel(10 + 40, 10 + 90);
    EXPECT_EQ(0, frame.r);
    EXPECT_EQ(255, frame.g);

    // Hidden: nothing at all.
    reader->SetVisible(false);
    m_gl.ResetState();
    m_root.DrawChildren();
    EXPECT_EQ(0, m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height()));
}
} // namespace
