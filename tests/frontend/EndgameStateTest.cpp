// The end pages: the cover's fades, turning pages by click or key, and the
// way out after the last page.
#include "FrontEndTestSupport.h"

#include "engine/ConstantManager.h"
#include "frontend/EndgameState.h"
#include "ui/UIParent.h"

#include "support/AliasScope.h"
#include "support/GLTestContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace frontendtest;

namespace
{
const int kStep = CGameStateStack::kStepMs;

std::string Page(int number)
{
    return "    <rect inkscape:label=\"Page" + std::to_string(number) +
           "\" x=\"0\" y=\"0\" width=\"400\" height=\"300\" "
           "style=\"fill:#00ff00\"><desc>visible=false</desc></rect>\n";
}

// The cover's swatch is red so that its scaling reads off each channel.
std::string Screen(int pages)
{
    std::string widgets;
    for (int page = 1; page <= pages; ++page)
        widgets += Page(page);
    return SmallScreen(widgets +
                       "    <rect inkscape:label=\"Cover\" x=\"0\" y=\"0\" width=\"400\" height=\"300\" "
                       "style=\"fill:#000000\"/>\n"
                       "  </g>\n"
                       "  <g inkscape:label=\"Swatches\" inkscape:groupmode=\"layer\">\n"
                       "    <rect inkscape:label=\"Cover\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" "
                       "style=\"fill:#ff0000\"/>\n");
}

class EndgameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.Create(400, 300)) << m_gl.Error();
        m_alias = std::make_unique<CAliasScope>("FETEST", m_dir.Path());
        m_host.m_width = 400;
        m_host.m_height = 300;
        // The campaign screen opened the pages.
        m_host.m_stack.PushAndSwitch(GS_CAMPAIGN);
    }
    void TearDown() override
    {
        m_host.m_stack.DeleteAllStates();
        CConstantManager::GetInstance().SetString(CEndgameState::kScreenConstant, "");
        m_gl.Destroy();
    }
    void Open(int pages)
    {
        // A name per screen: screen files are cached by name.
        const std::string name = "endgame" + std::to_string(pages) + ".svg";
        m_dir.Write(name, Screen(pages));
        CConstantManager::GetInstance().SetString(CEndgameState::kScreenConstant, "FETEST:" + name);
        m_pages = m_host.Push(GS_ENDGAME, std::make_unique<CEndgameState>(&m_host, CParamMap()));
        m_host.Step(); // entered and updated once
    }
    void Steps(int ms)
    {
        for (int i = 0; i < ms / kStep; ++i)
            m_host.Step();
    }
    float CoverRed() { return m_pages->GetUI().GetChild("Cover")->GetColour().r; }
    bool Shown(int page) { return m_pages->GetUI().GetChild("Page" + std::to_string(page))->IsVisible(); }
    int CurrentKind() const
    {
        const auto* next = dynamic_cast<CStandInState*>(m_host.m_stack.GetCurrentState());
        return next ? next->GetKind() : -1;
    }

    CGLTestContext m_gl;
    CTempDir m_dir;
    std::unique_ptr<CAliasScope> m_alias;
    CHost m_host;
    CEndgameState* m_pages = nullptr;
};
} // namespace

TEST_F(EndgameTest, TheFirstPageIsUncoveredAndEachInputTurnsOnePage)
{
    Open(2);
    // The first update turned to page 1 at once under the full cover.
    EXPECT_EQ(m_pages->GetPhase(), CEndgameState::PHASE_REVEALING);
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Shown(2));
    EXPECT_FLOAT_EQ(CoverRed(), 1.0f);
    Steps(256);
    EXPECT_NEAR(CoverRed(), 0.5f, 0.05f);

    // A click while the cover fades out is ignored.
    m_pages->OnMouseButton(1, true, 10, 10);
    EXPECT_EQ(m_pages->GetPhase(), CEndgameState::PHASE_REVEALING);
    Steps(256);
    EXPECT_EQ(m_pages->GetPhase(), CEndgameState::PHASE_SHOWING);
    EXPECT_EQ(m_pages->GetPage(), 1);

    // Pressed and released: the release arrives during the fade, so one page.
    m_pages->OnKey(' ', 0, true, false);
    m_pages->OnKey(' ', 0, false, false);
    EXPECT_EQ(m_pages->GetPhase(), CEndgameState::PHASE_COVERING);
    EXPECT_EQ(m_pages->GetFade().GetValue(), CEndgameState::kCoverInMs);
    m_host.Step();
    EXPECT_NEAR(CoverRed(), 0.0f, 0.001f) << "the cover starts clear";
    Steps(496);
    EXPECT_NEAR(CoverRed(), 0.5f, 0.05f);
    EXPECT_TRUE(Shown(1));
    Steps(512);
    EXPECT_FALSE(Shown(1));
    EXPECT_TRUE(Shown(2));
    EXPECT_EQ(m_pages->GetPage(), 2);
    Steps(CEndgameState::kCoverOutMs + kStep);
    EXPECT_EQ(m_pages->GetPhase(), CEndgameState::PHASE_SHOWING);
}

TEST_F(EndgameTest, AfterTheLastPageTheCampaignComesBack)
{
    Open(1);
    Steps(CEndgameState::kCoverOutMs + kStep);
    ASSERT_EQ(m_pages->GetPhase(), CEndgameState::PHASE_SHOWING);
    m_pages->OnMouseButton(3, false, 0, 0); // any button, pressed or not
    Steps(CEndgameState::kCoverInMs);
    EXPECT_EQ(m_host.m_stack.GetCurrentState(), m_pages) << "one step short of the end of the fade";
    m_host.Step(); // no page 2: the pages pop themselves
    m_host.Step();
    EXPECT_EQ(CurrentKind(), GS_CAMPAIGN);
    EXPECT_EQ(m_host.m_stack.GetStateCount(), 1);
}

TEST_F(EndgameTest, AScreenWithoutAFirstPageLeavesAtItsFirstUpdate)
{
    Open(0);
    m_host.Step();
    EXPECT_EQ(CurrentKind(), GS_CAMPAIGN);
}
