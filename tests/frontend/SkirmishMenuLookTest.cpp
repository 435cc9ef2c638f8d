// The skirmish menu as a player sees it, on its shipped screen file in the
// game's fonts, at the window sizes players use: every skirmish the game
// ships has a button of its own, inside the window, clear of the others and
// with its name drawn on it. Set KRELVANE_SKIRMISH_MENU_DIR to a folder to
// get each picture there (skirmish-menu-<width>x<height>.ppm).
#include "frontend/SkirmishMenuGameState.h"

#include "ui/UIElement.h"
#include "ui/UIInplaceButton.h"
#include "ui/UITextRect.h"

#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/TempDir.h"

#include "OptionsScreenFixture.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace
{
struct WindowSize
{
    int width;
    int height;
};

const std::string kStartRandom = "StartRandomLevel:";

// The scripts a skirmish button may start: every difficulty script in the
// shipped folder but the custom game's own, which its set-up screen starts.
std::set<std::string> ShippedSkirmishScripts()
{
    std::set<std::string> scripts;
    const boost::filesystem::path folder = boost::filesystem::path(KRELVANE_GAME_DIR) / "Data/levels/random";
    for (const auto& entry : boost::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".lua" && name.compare(0, 6, "custom") != 0)
            scripts.insert(name);
    }
    return scripts;
}

class SkirmishMenuLookTest : public CGameLookTest, public ::testing::WithParamInterface<WindowSize>
{
protected:
    SkirmishMenuLookTest() : CGameLookTest(GetParam().width, GetParam().height) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
        m_host.m_width = GetParam().width;
        m_host.m_height = GetParam().height;
        m_host.m_stack.PushAndSwitch(GS_MENU);
        m_host.Step();
    }
    void TearDown() override
    {
        m_host.m_stack.DeleteAllStates();
        CGameLookTest::TearDown();
    }
    void SaveIfAsked()
    {
        const char* folder = std::getenv("KRELVANE_SKIRMISH_MENU_DIR");
        if (folder == nullptr || *folder == '\0')
            return;
        const std::string file = std::string(folder) + "/skirmish-menu-" + std::to_string(GetParam().width) +
                                 "x" + std::to_string(GetParam().height) + ".ppm";
        setenv("KRELVANE_SKIRMISH_MENU_FILE", file.c_str(), 1);
        m_gl.SaveScreenshotIfAsked("KRELVANE_SKIRMISH_MENU_FILE");
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_dir;
    CAliasScope m_user{"USER", m_dir.Path()};
    frontendtest::CDisplayHost m_host;
};
} // namespace

TEST_P(SkirmishMenuLookTest, EveryShippedSkirmishHasANamedButtonInsideTheWindow)
{
    auto* menu =
        m_host.Push(GS_SKIRMISH_MENU, std::make_unique<CSkirmishMenuGameState>(&m_host, CParamMap()));
    // Slid in.
    for (int i = 0; i < 60; ++i)
        m_host.Step();
    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    menu->Draw(CGameStateStack::kStepMs);
    SaveIfAsked();

    const float width = static_cast<float>(GetParam().width);
    const float height = static_cast<float>(GetParam().height);
    std::map<std::string, rectf> offered; // script, window rectangle of its button
    std::set<std::string> names;
    for (CUIElement* element : menu->GetUI().GetChildren())
    {
        const std::string handler = element->GetEventHandler(UIE_ONCLICK);
        if (handler.compare(0, kStartRandom.size(), kStartRandom) != 0)
            continue;
        const std::string script = handler.substr(kStartRandom.size());
        EXPECT_EQ(0u, offered.count(script)) << script << " is offered twice";
        const rectf box = menu->GetUI().RectToOuter(element->GetBounds());
        offered[script] = box;
        EXPECT_GE(box.minX, 0.0f) << script;
        EXPECT_GE(box.minY, 0.0f) << script;
        EXPECT_LE(box.maxX, width) << script;
        EXPECT_LE(box.maxY, height) << script;
        // The button's light lettering is drawn on it.
        EXPECT_GT(
            CountColour(int(box.minX), int(box.minY), int(box.maxX), int(box.maxY), 0xc8, 0xd2, 0xdc, 30), 40)
            << script << " shows no name";
        // A name a player reads, not the file's.
        CUIInplaceButton* button = element->ToCUIInplaceButton();
        ASSERT_NE(nullptr, button) << script;
        CUITextRect* text = button->GetChild("Text")->ToCUITextRect();
        ASSERT_NE(nullptr, text) << script;
        const std::string name = text->GetText();
        EXPECT_FALSE(name.empty()) << script;
        EXPECT_EQ(std::string::npos, name.find(".lua")) << script;
        EXPECT_TRUE(names.insert(name).second) << "two skirmishes are called " << name;
    }

    std::set<std::string> scripts;
    for (const auto& entry : offered)
        scripts.insert(entry.first);
    EXPECT_EQ(ShippedSkirmishScripts(), scripts);

    for (auto a = offered.begin(); a != offered.end(); ++a)
        for (auto b = std::next(a); b != offered.end(); ++b)
        {
            const rectf& p = a->second;
            const rectf& q = b->second;
            const bool apart = p.maxX <= q.minX || q.maxX <= p.minX || p.maxY <= q.minY || q.maxY <= p.minY;
            EXPECT_TRUE(apart) << a->first << " and " << b->first << " overlap";
        }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SkirmishMenuLookTest,
    ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}, WindowSize{1024, 768}),
    [](const ::testing::TestParamInfo<WindowSize>& info)
    { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });
