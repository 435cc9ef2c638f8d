#include "ui/UINoticeList.h"
#include "ui/UITextRect.h"

#include "UITestFonts.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const char* const kFont = "NoticeTestFont";
const CColour kGreen(0.0f, 1.0f, 0.0f, 1.0f);

// Letters stand 7 above the baseline, so a line at height h spans h .. h + 7.
class NoticeListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uitest::RegisterExactFont(kFont, 10, uitest::SmallLetter());
        m_list = new CUINoticeList(&m_root);
        m_list->SetRect(rectf(100.0f, 300.0f, 50.0f, 200.0f));
        m_list->SetFont(kFont);
        m_root.AddChild(m_list, "NoticeList");
    }
    float LineBottom(size_t index) { return m_list->GetLineText(index)->GetBounds().minY; }
    void Run(int updates, int dt)
    {
        for (int i = 0; i < updates; ++i)
            m_root.Update(dt);
    }

    CUIParent m_root{nullptr};
    CUINoticeList* m_list = nullptr;
};

TEST_F(NoticeListTest, LinesStackUpwardAndTheFirstNeverMoves)
{
    m_list->AddNotice("first", "", kGreen);
    m_list->AddNotice("second", "urgent", kGreen);
    EXPECT_FLOAT_EQ(0.0f, LineBottom(0));
    EXPECT_FLOAT_EQ(m_list->GetLineText(0)->GetBounds().maxY + 5.0f, LineBottom(1));
    // Centred across the list's width of 200.
    const rectf first = m_list->GetLineText(0)->GetBounds();
    EXPECT_NEAR(100.0f, (first.minX + first.maxX) / 2.0f, 1.0f);

    // Lines are found by name; the mutation manager's empty names share one.
    EXPECT_EQ(m_list->GetLineText(1), m_list->GetChild("#Note:urgent"));
    EXPECT_EQ(m_list->GetLineText(0), m_list->GetChild("#Note:"));
    m_list->AddNotice("third", "", kGreen);
    EXPECT_EQ(m_list->GetLineText(2), m_list->GetChild("#Note:"));

    Run(15, 250);
    EXPECT_FLOAT_EQ(0.0f, LineBottom(0));
}

// 250 ms steps count the four seconds down exactly.
TEST_F(NoticeListTest, ANoticeHoldsThreeSecondsFadesForOneAndLeaves)
{
    m_list->AddNotice("mutation", "", kGreen);
    const struct
    {
        int updates;
        float alpha;
    } checkpoints[] = {{4, 1.0f}, {12, 1.0f}, {13, 0.75f}, {14, 0.5f}, {15, 0.25f}};
    int done = 0;
    for (const auto& c : checkpoints)
    {
        Run(c.updates - done, 250);
        done = c.updates;
        ASSERT_EQ(1u, m_list->GetLineCount());
        const CColour colour = m_list->GetLineText(0)->GetColour();
        EXPECT_FLOAT_EQ(c.alpha, colour.a) << "after " << c.updates << " updates";
        EXPECT_FLOAT_EQ(c.alpha, colour.g) << "after " << c.updates << " updates";
    }
    CUITextRect* text = m_list->GetLineText(0);
    Run(1, 250);
    EXPECT_EQ(0u, m_list->GetLineCount());
    EXPECT_TRUE(text->IsRemoved());
    Run(1, 250);
    EXPECT_TRUE(m_list->GetChildren().empty());
}

// The younger line falls from rest once the oldest has gone: no move in the
// first update, then dt/10, 2dt/10, ... until its text reaches the base line
// (the text's bounds stand on whole pixels, so the last step passes below).
TEST_F(NoticeListTest, YoungerLinesFallBackWithGrowingSpeed)
{
    m_list->AddNotice("old", "", kGreen);
    Run(125, 16);
    m_list->AddNotice("young", "", kGreen);
    const float start = m_list->GetLineText(1)->GetRect().minY;
    ASSERT_FLOAT_EQ(12.0f, start);
    while (m_list->GetLineCount() > 1)
    {
        m_root.Update(16);
        ASSERT_FLOAT_EQ(start, m_list->GetLineText(m_list->GetLineCount() - 1)->GetRect().minY)
            << "no fall before the oldest leaves";
    }
    std::vector<float> heights;
    for (int i = 0; i < 6; ++i)
    {
        m_root.Update(16);
        heights.push_back(m_list->GetLineText(0)->GetRect().minY);
    }
    const std::vector<float> expected = {12.0f, 10.4f, 7.2f, 2.4f, -4.0f, -4.0f};
    ASSERT_EQ(expected.size(), heights.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], heights[i], 1e-3f) << "update " << i;
}

TEST_F(NoticeListTest, LinesExpiringTogetherLeaveOnePerUpdateWithoutResettingTheFall)
{
    m_list->AddNotice("a", "", kGreen);
    m_list->AddNotice("b", "", kGreen);
    Run(16, 250);
    EXPECT_EQ(1u, m_list->GetLineCount());
    EXPECT_FLOAT_EQ(400.0f, m_list->GetFallSpeed());
    Run(1, 250);
    EXPECT_EQ(0u, m_list->GetLineCount());
    EXPECT_FLOAT_EQ(0.0f, m_list->GetFallSpeed());
}
// A line that waits its turn to leave after its time has run out takes its
// colour times what is left, below 0 as well (GL clamps what it draws).
TEST_F(NoticeListTest, ALineOverItsTimeIsScaledByTheTimeLeftAsItIs)
{
    m_list->AddNotice("a", "", kGreen);
    m_list->AddNotice("b", "", kGreen);
    Run(14, 300); // 4.2 s: both over by 0.2 s, the older gone
    ASSERT_EQ(1u, m_list->GetLineCount());
    EXPECT_NEAR(-0.2f, m_list->GetLineText(0)->GetColour().g, 1e-4f);
    EXPECT_NEAR(-0.2f, m_list->GetLineText(0)->GetColour().a, 1e-4f);
}

// A line whose text is taken away by its name, or by clearing the list,
// leaves with it: nothing steps or recolours a text that is gone.
TEST_F(NoticeListTest, ALineWhoseTextIsTakenAwayLeavesWithIt)
{
    m_list->AddNotice("kept", "", kGreen);
    m_list->AddNotice("taken", "gone", kGreen);
    m_list->AddNotice("last", "", kGreen);
    m_list->GetChild("#Note:gone")->Remove();
    Run(1, 16);
    ASSERT_EQ(2u, m_list->GetLineCount());
    EXPECT_EQ("kept", m_list->GetLineText(0)->GetText());
    EXPECT_EQ("last", m_list->GetLineText(1)->GetText());
    Run(10, 16);

    m_list->Clear();
    EXPECT_EQ(0u, m_list->GetLineCount());
    Run(10, 16);
    m_list->AddNotice("after", "", kGreen);
    EXPECT_FLOAT_EQ(0.0f, LineBottom(0)) << "a new line starts at the base again";
}

// A script adding notices without end: a screen's worth stay on show, each
// one refused is logged, and once the oldest has left there is room again.
TEST_F(NoticeListTest, AtMostAScreensWorthOfLinesIsOnShow)
{
    CLogCapture log;
    for (size_t i = 0; i < CUINoticeList::kMaxLines + 3; ++i)
        EXPECT_EQ(i < CUINoticeList::kMaxLines, m_list->AddNotice("n" + std::to_string(i), "", kGreen)) << i;
    ASSERT_EQ(CUINoticeList::kMaxLines, m_list->GetLineCount());
    EXPECT_EQ("n" + std::to_string(CUINoticeList::kMaxLines - 1),
              m_list->GetLineText(CUINoticeList::kMaxLines - 1)->GetText());
    EXPECT_EQ(3, log.Count("not shown")) << log.Text();
    EXPECT_TRUE(log.Contains("\"n" + std::to_string(CUINoticeList::kMaxLines) + "\" not shown"))
        << log.Text();

    Run(1, 4000);
    ASSERT_EQ(CUINoticeList::kMaxLines - 1, m_list->GetLineCount());
    EXPECT_TRUE(m_list->AddNotice("late", "", kGreen));
    EXPECT_EQ("late", m_list->GetLineText(CUINoticeList::kMaxLines - 1)->GetText());
}
} // namespace
