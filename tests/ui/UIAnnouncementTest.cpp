#include "ui/UIAnnouncement.h"
#include "ui/UIParent.h"

#include "audio/AudioEngine.h"

#include "UITestFonts.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const char* const kFont = "AnnouncementTestFont";
// The middle of the band is at x 200, y 120.
const rectf kRect(0.0f, 400.0f, 100.0f, 140.0f);
constexpr int kStep = 16;

class AnnouncementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { m_sounds.push_back(name); });
    }
    void TearDown() override { CAudioEngine::GetInstance().SetPlayObserver(nullptr); }

    // Steps until the state changes (or a limit passes); the number of steps taken.
    int StepsInState()
    {
        const int state = m_banner.GetState();
        int steps = 0;
        while (m_banner.GetState() == state && steps < 10000)
        {
            m_banner.Update(kStep);
            ++steps;
        }
        return steps;
    }

    // Registered before the banner is built: it looks its font up then.
    struct FontFirst
    {
        FontFirst() { uitest::RegisterExactFont(kFont, 10, uitest::SmallLetter()); }
    } m_fontFirst;
    CUIParent m_root{nullptr};
    CUIAnnouncement m_banner{&m_root, kRect, kFont};
    std::vector<std::string> m_sounds;
};

TEST_F(AnnouncementTest, LinesShowInCapitalsLettersOnly)
{
    m_banner.AddAnnouncement("Hive 3 lost! (west)");
    ASSERT_EQ(1u, m_banner.GetQueue().size());
    EXPECT_EQ("HIVE 3 LOST! (WEST)", m_banner.GetQueue().front());
}

// One line from the call to its removal: in on the next update, to the middle,
// a full hold, out to the left, then idle with the line gone.
TEST_F(AnnouncementTest, ALineSlidesInHoldsTwoSecondsAndLeaves)
{
    EXPECT_FALSE(m_banner.IsBusy());
    m_banner.AddAnnouncement("Point captured");
    EXPECT_TRUE(m_banner.IsBusy());

    m_banner.Update(kStep);
    ASSERT_EQ(CUIAnnouncement::STATE_SLIDING_IN, m_banner.GetState());
    EXPECT_GT(m_banner.GetTextPosition().x, kRect.maxX) << "starts beyond the right edge";
    EXPECT_FLOAT_EQ(120.0f, m_banner.GetTextPosition().y);
    EXPECT_EQ((std::vector<std::string>{"NewAnnouncement"}), m_sounds);

    StepsInState();
    ASSERT_EQ(CUIAnnouncement::STATE_HOLDING, m_banner.GetState());
    EXPECT_LE(m_banner.GetTextPosition().x, 201.0f);
    EXPECT_GT(m_banner.GetTextPosition().x, 195.0f);
    const float middle = m_banner.GetTextPosition().x;

    // 2000 ms at 16 ms a step: the 125th step ends the hold, the text standing still.
    EXPECT_EQ(125, StepsInState());
    EXPECT_FLOAT_EQ(middle, m_banner.GetTextPosition().x);
    ASSERT_EQ(CUIAnnouncement::STATE_SLIDING_OUT, m_banner.GetState());
    EXPECT_TRUE(m_banner.IsBusy());

    StepsInState();
    EXPECT_EQ(CUIAnnouncement::STATE_IDLE, m_banner.GetState());
    EXPECT_LT(m_banner.GetTextPosition().x, kRect.minX);
    EXPECT_TRUE(m_banner.GetQueue().empty());
    EXPECT_FALSE(m_banner.IsBusy());
    EXPECT_EQ(1u, m_sounds.size());
}

TEST_F(AnnouncementTest, ABacklogOfMoreThanTwoCutsTheHold)
{
    const struct
    {
        int queued;
        int holdSteps;
    } cases[] = {{1, 125}, {2, 125}, {3, 1}, {5, 1}};
    for (const auto& c : cases)
    {
        CUIAnnouncement banner(&m_root, kRect, kFont);
        for (int i = 0; i < c.queued; ++i)
            banner.AddAnnouncement("line " + std::to_string(i));
        while (banner.GetState() != CUIAnnouncement::STATE_HOLDING)
            banner.Update(kStep);
        int steps = 0;
        while (banner.GetState() == CUIAnnouncement::STATE_HOLDING)
        {
            banner.Update(kStep);
            ++steps;
        }
        EXPECT_EQ(c.holdSteps, steps) << c.queued << " queued";
    }
}

TEST_F(AnnouncementTest, FlushKeepsOnlyTheLineOnShow)
{
    // Idle and empty: nothing to keep, nothing happens.
    m_banner.Flush();
    EXPECT_FALSE(m_banner.IsBusy());

    for (const char* text : {"one", "two", "three", "four"})
        m_banner.AddAnnouncement(text);
    m_banner.Update(kStep);
    ASSERT_EQ(CUIAnnouncement::STATE_SLIDING_IN, m_banner.GetState());
    m_banner.Flush();
    EXPECT_EQ((std::deque<std::string>{"ONE"}), m_banner.GetQueue());

    // Lines queued but none started yet: the next to show stays.
    CUIAnnouncement waiting(&m_root, kRect, kFont);
    waiting.AddAnnouncement("first");
    waiting.AddAnnouncement("second");
    waiting.Flush();
    EXPECT_EQ((std::deque<std::string>{"FIRST"}), waiting.GetQueue());
}

TEST_F(AnnouncementTest, TheBandFadesWithThePendingLinesAndEasesToEachLinesHeight)
{
    m_banner.AddAnnouncement("one");
    m_banner.Update(kStep);
    // A band that starts from nothing takes the first line's height at once.
    const float oneLine = m_banner.GetBandHeight();
    EXPECT_GT(oneLine, 0.0f);
    for (int i = 0; i < 20; ++i)
        m_banner.Update(kStep);
    EXPECT_FLOAT_EQ(0.5f, m_banner.GetBandAlpha());

    // A taller line while the band shows: it grows 8 units per 16 ms step.
    m_banner.AddAnnouncement("four\nlines\nof\ntext");
    while (m_banner.GetQueue().size() > 1)
        m_banner.Update(kStep);
    while (m_banner.GetState() != CUIAnnouncement::STATE_SLIDING_IN)
        m_banner.Update(kStep);
    EXPECT_FLOAT_EQ(oneLine + 8.0f, m_banner.GetBandHeight());
    m_banner.Update(kStep);
    EXPECT_FLOAT_EQ(oneLine + 16.0f, m_banner.GetBandHeight());

    while (m_banner.IsBusy())
        m_banner.Update(kStep);
    // The queue emptied on this step; 300 ms later the band is gone.
    EXPECT_GT(m_banner.GetBandAlpha(), 0.0f);
    for (int i = 0; i < 19; ++i)
        m_banner.Update(kStep);
    EXPECT_FLOAT_EQ(0.0f, m_banner.GetBandAlpha());
}

// A script queueing announcements without end: the banner keeps a bounded
// backlog (the end of a mission waits for it), logs each line it refuses,
// and takes lines again once one has left.
TEST_F(AnnouncementTest, TheQueueHoldsABoundedBacklog)
{
    CLogCapture log;
    for (size_t i = 0; i < CUIAnnouncement::kMaxQueued + 2; ++i)
        EXPECT_EQ(i < CUIAnnouncement::kMaxQueued, m_banner.AddLine("line " + std::to_string(i))) << i;
    ASSERT_EQ(CUIAnnouncement::kMaxQueued, m_banner.GetQueue().size());
    EXPECT_EQ("LINE " + std::to_string(CUIAnnouncement::kMaxQueued - 1), m_banner.GetQueue().back());
    EXPECT_EQ(2, log.Count("not shown")) << log.Text();

    while (m_banner.GetQueue().size() == CUIAnnouncement::kMaxQueued)
        m_banner.Update(kStep);
    EXPECT_TRUE(m_banner.AddLine("late"));
    EXPECT_EQ("LATE", m_banner.GetQueue().back());
    // The end of a mission empties the backlog first, so its outcome is
    // never the line refused.
    for (int i = 0; i < 3; ++i)
        m_banner.AddLine("again");
    m_banner.Flush();
    EXPECT_TRUE(m_banner.AddLine("Mission Won"));
}
} // namespace
