// The front-end screens as the player sees them: the built game folder's
// data, loaded by the resource loader itself, drawn at 1280 x 720 and read
// back. Set KRELVANE_SCREEN_<NAME>=file.ppm to keep a picture of a screen.
#include "FrontEndTestSupport.h"

#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/FileHashChecker.h"
#include "engine/PathAliases.h"
#include "engine/Preferences.h"
#include "engine/XmlFile.h"
#include "frontend/CreditsGameState.h"
#include "frontend/IntroGameState.h"
#include "frontend/LoadingGameState.h"
#include "frontend/MenuGameState.h"
#include "frontend/ProfileMenuState.h"
#include "frontend/RecLoadGameState.h"
#include "render/Font.h"
#include "render/FontManager.h"
#include "render/TextMesh.h"
#include "render/TextureManager.h"
#include "ui/UIGroup.h"
#include "ui/UIListItem.h"
#include "ui/UITextRect.h"
#include "support/AliasScope.h"
#include "support/GLTestContext.h"
#include "support/GameShaders.h"
#include "support/TempDir.h"
#include "platform/SteamRemoteStorage.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

using namespace frontendtest;

namespace
{
const int kWidth = 1280;
const int kHeight = 720;
const int kStep = CGameStateStack::kStepMs;

class ShippedScreensTest : public ::testing::Test
{
protected:
    ShippedScreensTest(int width = kWidth, int height = kHeight) : m_width(width), m_height(height) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_gl.Create(m_width, m_height)) << m_gl.Error();
        // Screens scale themselves down by the window size the preferences name.
        Preferences& preferences = Preferences::GetInstance();
        m_previousWindow = {preferences.GetWidth(), preferences.GetHeight()};
        preferences.SetWidth(m_width);
        preferences.SetHeight(m_height);
        m_root = std::make_unique<CAliasScope>("ROOT", KRELVANE_GAME_DIR);
        m_data = std::make_unique<CAliasScope>("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
        FileHashChecker::GetInstance().ClearCache();
        // Fonts and atlases of an earlier test name textures of its context,
        // which mean nothing in this one: start from none, as a run does.
        CFontManager::GetInstance().Shutdown();
        CTextureManager::GetInstance().Clear();
        CTextMesh::ForgetProgram();
        ASSERT_TRUE(LoadGameShaders());
        // What the application reads before the first screen: constants,
        // colours and the preload atlas.
        TiXmlDocument preload;
        ASSERT_TRUE(LoadXmlDataFile("DATA:preload.xml", preload));
        const TiXmlElement* root = preload.RootElement();
        CConstantManager::GetInstance().Initialize(root->FirstChildElement("constants"));
        CColourManager::GetInstance().Initialize(root->FirstChildElement("colours"));
        TiXmlDocument atlases;
        ASSERT_TRUE(LoadXmlFile("ROOT:Data/atlases_preload/atlases.xml", atlases));
        CTextureManager& textures = CTextureManager::GetInstance();
        textures.SetWindowSize(m_width, m_height);
        ASSERT_TRUE(textures.LoadAtlases(atlases.RootElement(), "ROOT:Data/atlases_preload"));
        m_host.m_width = m_width;
        m_host.m_height = m_height;
    }
    void TearDown() override
    {
        Preferences::GetInstance().SetWidth(m_previousWindow.first);
        Preferences::GetInstance().SetHeight(m_previousWindow.second);
        m_host.m_stack.DeleteAllStates();
        FileHashChecker::GetInstance().ClearCache();
        m_gl.Destroy();
    }
    // The resource loader, run to its end: everything the later screens use
    // is loaded the way the game loads it.
    void LoadResources()
    {
        CRecLoadGameState* loader =
            m_host.Push(GS_RESOURCE_LOADING, std::make_unique<CRecLoadGameState>(&m_host, CParamMap()));
        m_host.StepUntil([this]() { return m_host.m_createdKinds.size() >= 2 || m_host.m_quits != 0; });
        ASSERT_TRUE(loader->IsDone());
    }
    // The main menu with its entries slid in, as the player first sees it
    // once the loader is done.
    std::unique_ptr<CMenuGameState> SlideInMainMenu()
    {
        m_host.m_stack.DeleteAllStates();
        auto menu = std::make_unique<CMenuGameState>(&m_host, CParamMap());
        menu->Enter(ENTER_NEW);
        for (int t = 0; t < CFrontEndState::kSlideInCountdownMs; t += kStep)
            menu->Update(kStep);
        return menu;
    }
    struct PixelRect
    {
        int x0;
        int y0;
        int x1;
        int y1;
    };
    // A widget's bounds in window pixels (whole pixels that it touches): small
    // windows scale the whole screen.
    static PixelRect InWindow(const CUIParent& ui, const rectf& bounds)
    {
        const float scale = ui.GetScale();
        return {static_cast<int>(bounds.minX * scale), static_cast<int>(bounds.minY * scale),
                static_cast<int>(bounds.maxX * scale) + 1, static_cast<int>(bounds.maxY * scale) + 1};
    }
    void Draw(CGameState& state, const char* screenshotVariable)
    {
        m_gl.ResetState(1.0f, 0.0f, 1.0f, 1.0f); // magenta shows what a screen leaves undrawn
        state.Enter(ENTER_NEW);
        glClear(GL_COLOR_BUFFER_BIT);
        state.Draw(kStep);
        m_gl.SaveScreenshotIfAsked(screenshotVariable);
    }
    // How many pixels of the rectangle differ from the colour by more than a little.
    int CountUnlike(int x0, int y0, int x1, int y1, int r, int g, int b)
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const CGLTestContext::Pixel p = m_gl.ReadPixel(x, y);
                if (std::abs(p.r - r) > 3 || std::abs(p.g - g) > 3 || std::abs(p.b - b) > 3)
                    ++count;
            }
        return count;
    }
    void ExpectPixel(int x, int y, int r, int g, int b, const char* what)
    {
        const CGLTestContext::Pixel p = m_gl.ReadPixel(x, y);
        EXPECT_NEAR(p.r, r, 3) << what;
        EXPECT_NEAR(p.g, g, 3) << what;
        EXPECT_NEAR(p.b, b, 3) << what;
    }

    const int m_width;
    const int m_height;
    std::pair<int, int> m_previousWindow;
    CGLTestContext m_gl;
    std::unique_ptr<CAliasScope> m_root;
    std::unique_ptr<CAliasScope> m_data;
    CFakeFrontEndSoundSink m_sounds;
    CHost m_host;
};

struct WindowSize
{
    int width;
    int height;
};

// The screens in other windows than the drawing's: the game's first window
// (1024 x 768), a wide one, a tall one and one small enough to scale the
// screen down.
class ShippedScreensInAWindowTest : public ShippedScreensTest,
                                    public ::testing::WithParamInterface<WindowSize>
{
protected:
    ShippedScreensInAWindowTest() : ShippedScreensTest(GetParam().width, GetParam().height) {}
};

void PrintTo(const WindowSize& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}

std::string WindowSizeName(const ::testing::TestParamInfo<WindowSize>& info)
{
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Windows, ShippedScreensInAWindowTest,
                         ::testing::Values(WindowSize{1024, 768}, WindowSize{1280, 720},
                                           WindowSize{1280, 1024}, WindowSize{800, 600}),
                         WindowSizeName);

TEST_F(ShippedScreensTest, TheResourceLoadingScreenShowsItsBar)
{
    CRecLoadGameState loader(&m_host, CParamMap());
    Draw(loader, "KRELVANE_SCREEN_RECLOAD");
    // The backdrop fills the window, the bar's frame sits in the middle.
    ExpectPixel(5, 5, 0x0b, 0x0f, 0x14, "backdrop");
    ExpectPixel(kWidth - 5, kHeight - 5, 0x0b, 0x0f, 0x14, "backdrop");
    ExpectPixel(kWidth / 2, kHeight / 2 - 90, 0x14, 0x1a, 0x22, "bar background");
    // Its pips, all dim (the back colour, bluish grey): nothing is loaded yet.
    const int barLeft = kWidth / 2 - 300;
    const int barRight = kWidth / 2 + 300;
    const int barLow = kHeight / 2 - 100;
    const int barHigh = kHeight / 2 - 80;
    EXPECT_GT(m_gl.CountLit(barLeft, barLow, barRight, barHigh, 2, 0x30), 1000);
    EXPECT_EQ(m_gl.CountLit(barLeft, barLow, barRight, barHigh, 2, 0x40), 0);
    EXPECT_EQ(m_gl.CountLit(0, 0, kWidth, kHeight, 0, 250), 0) << "nothing of the magenta left";
}

TEST_F(ShippedScreensTest, TheCreditsSlideInWithTheirText)
{
    LoadResources();
    m_host.m_stack.DeleteAllStates();
    CCreditsGameState credits(&m_host, CParamMap());
    credits.Enter(ENTER_NEW);
    for (int t = 0; t < CFrontEndState::kSlideInCountdownMs; t += kStep)
        credits.Update(kStep);
    Draw(credits, "KRELVANE_SCREEN_CREDITS");
    ExpectPixel(5, 5, 0x0b, 0x0f, 0x14, "backdrop");
    // The panel's middle, between the lines of text.
    const CGLTestContext::Pixel panel = m_gl.ReadPixel(kWidth / 2 + 250, kHeight / 2 - 30);
    EXPECT_NEAR(panel.b, 0x21, 4);
    // The title, in light letters, on the top of the panel.
    EXPECT_GT(m_gl.CountLit(kWidth / 2 - 200, kHeight - 200, kWidth / 2 + 200, kHeight - 60, 0, 200), 500);
    // The back button at the bottom.
    EXPECT_GT(CountUnlike(kWidth / 2 - 60, 60, kWidth / 2 + 60, 160, 0x14, 0x1a, 0x22), 1000);
}

TEST_F(ShippedScreensTest, TheLevelLoadingScreenShowsAHintAndTheJournal)
{
    LoadResources();
    m_host.m_stack.DeleteAllStates();
    CParamMap params;
    params.SetParam("JournalPortrait", "Sergeant");
    params.SetParam("JournalDate", "DAY 3, 0400 HOURS");
    params.SetParam("JournalText", "The hives along the river have gone quiet. We go in at first light.");
    CLoadingGameState loading(&m_host, params);
    Draw(loading, "KRELVANE_SCREEN_LOADING");
    ExpectPixel(5, 5, 0x0b, 0x0f, 0x14, "backdrop");
    // Light text: the journal's lines right of the portrait, the hint below the bar.
    EXPECT_GT(m_gl.CountLit(kWidth / 2 - 120, kHeight / 2, kWidth / 2 + 400, kHeight - 60, 0, 150), 300);
    EXPECT_GT(m_gl.CountLit(kWidth / 2 - 500, 60, kWidth / 2 + 500, 200, 0, 120), 300);
    // The portrait, our own drawing of the sergeant, fills the middle of its
    // frame instead of leaving the frame's plain colour.
    EXPECT_GT(CountUnlike(250, 500, 330, 580, 0x14, 0x1a, 0x22), 2000);
}

// Each portrait the campaign's missions name is in the atlases; without its
// sprite the journal would show an empty frame.
TEST_F(ShippedScreensTest, TheJournalShowsEveryShippedPortrait)
{
    LoadResources();
    m_host.m_stack.DeleteAllStates();
    for (const char* portrait : {"Sergeant", "Scout"})
    {
        SCOPED_TRACE(portrait);
        CParamMap params;
        params.SetParam("JournalPortrait", portrait);
        CLoadingGameState loading(&m_host, params);
        Draw(loading, "");
        EXPECT_GT(CountUnlike(250, 500, 330, 580, 0x14, 0x1a, 0x22), 2000);
    }
}

TEST_F(ShippedScreensTest, TheMainMenuSwaysItsSplashUnderTheEntries)
{
    LoadResources();
    m_host.m_stack.DeleteAllStates();
    CMenuGameState menu(&m_host, CParamMap());
    EXPECT_EQ(menu.GetSplashLayerCount(), 3u);
    menu.Enter(ENTER_NEW);
    for (int t = 0; t < CFrontEndState::kSlideInCountdownMs; t += kStep)
        menu.Update(kStep);
    Draw(menu, "KRELVANE_SCREEN_MAINMENU");
    EXPECT_EQ(m_gl.CountLit(0, 0, kWidth, kHeight, 0, 250), 0) << "the splash covers the window";
    // Light letters of the entries down the left side.
    EXPECT_GT(m_gl.CountLit(60, 100, 300, 480, 0, 180), 500);
    // A row across the middle of the splash, now and a quarter swing later:
    // the picture has moved.
    std::vector<CGLTestContext::Pixel> before;
    for (int x = 400; x < kWidth; x += 4)
        before.push_back(m_gl.ReadPixel(x, kHeight / 2));
    for (int t = 0; t < 6250; t += kStep)
        menu.Update(kStep);
    glClear(GL_COLOR_BUFFER_BIT);
    menu.Draw(kStep);
    int moved = 0;
    for (int x = 400, i = 0; x < kWidth; x += 4, ++i)
    {
        const CGLTestContext::Pixel p = m_gl.ReadPixel(x, kHeight / 2);
        if (std::abs(p.r - before[i].r) + std::abs(p.g - before[i].g) + std::abs(p.b - before[i].b) > 12)
            ++moved;
    }
    EXPECT_GT(moved, 10);
}

TEST_F(ShippedScreensTest, TheProfileScreenListsInsideItsPanel)
{
    LoadResources();
    m_host.m_stack.DeleteAllStates();
    CTempDir cloud;
    // A user folder that takes files: no notice covers the screen.
    CAliasScope user("USER", cloud.Path());
    const std::string previous = SteamRemoteStorage().GetFolder();
    SteamRemoteStorage().SetFolder(cloud.Path());
    SteamRemoteStorage().FileWrite("dummy.txt", "DEADBEEF", 8);
    CProfileMenuState profiles(&m_host, CParamMap());
    profiles.Enter(ENTER_NEW);
    for (int t = 0; t < CFrontEndState::kSlideInCountdownMs; t += kStep)
        profiles.Update(kStep);
    Draw(profiles, "KRELVANE_SCREEN_PROFILES");
    SteamRemoteStorage().SetFolder(previous);
    ExpectPixel(5, 5, 0x0b, 0x0f, 0x14, "backdrop");
    // The one list item, "NEW PROFILE", at the top of the list: its dark
    // background and light text, inside the panel's frame.
    const int left = kWidth / 2 - 160;
    const int top = kHeight / 2 + 384 - 222;
    EXPECT_GT(m_gl.CountLit(left + 10, top - 32, left + 200, top, 0, 150), 100);
    EXPECT_EQ(m_gl.CountLit(left + 10, top - 32 * 3, left + 200, top - 40, 0, 150), 0) << "nothing below it";
}

// The splash sways under the menu; wherever the swing takes it, nothing of it
// but sky and specks of stars shows through the title panel (the moon drifted
// across it). The menu's widgets are hidden to see the splash alone.
TEST_P(ShippedScreensInAWindowTest, TheSplashKeepsItsMoonOffTheTitlePanel)
{
    LoadResources();
    std::unique_ptr<CMenuGameState> menu = SlideInMainMenu();
    CUIParent& ui = menu->GetUI();
    const PixelRect title = InWindow(ui, ui.GetChild("TitleGroup")->GetBounds());
    ASSERT_GT(title.x1 - title.x0, 100);
    ASSERT_GT(title.y1 - title.y0, 50);
    for (CUIElement* child : ui.GetChildren())
        child->SetVisible(false);
    m_gl.ResetState();
    // Eight points of the 25-second swing.
    const int kSwingMs = 25000;
    for (int phase = 0; phase < 8; ++phase)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        menu->Draw(kStep);
        if (phase == 0)
            m_gl.SaveScreenshotIfAsked("KRELVANE_SCREEN_MAINMENU_SPLASH");
        // The moon is a pale grey disc hundreds of pixels large; the sky is
        // near black, and a star is a speck of a few pixels.
        const int pale = m_gl.CountLit(title.x0, title.y0, title.x1, title.y1, 2, 90);
        EXPECT_LT(pale, 150) << "at " << phase * kSwingMs / 8 << " ms";
        for (int t = 0; t < kSwingMs / 8; t += kStep)
            menu->Update(kStep);
    }
}

// The first campaign's dialog: its toggle carries the label beside it, and
// nothing of the toggle itself is printed over the label, ticked or not (the
// toggle's own caption was printed over "SKIP").
TEST_P(ShippedScreensInAWindowTest, TheCampaignDialogPrintsNothingOverItsToggleLabel)
{
    LoadResources();
    std::unique_ptr<CMenuGameState> menu = SlideInMainMenu();
    CUIParent& ui = menu->GetUI();
    CUIGroup* dialog = ui.GetChild("CampaignStartDialog")->ToCUIGroup();
    ASSERT_NE(dialog, nullptr);
    dialog->SetVisible(true);
    CUIElement* label = dialog->GetChild("IntroSkipLabel");
    CUIListItem* toggle = dialog->GetChild("IntroSkipToggle")->ToCUIListItem();
    ASSERT_NE(toggle, nullptr);
    const PixelRect r = InWindow(ui, label->GetBounds());
    ASSERT_GT(r.x1 - r.x0, 100) << "the label is laid out";
    m_gl.ResetState();
    for (const bool ticked : {false, true})
    {
        SCOPED_TRACE(ticked ? "ticked" : "not ticked");
        toggle->SetSelected(ticked);
        label->SetVisible(true);
        glClear(GL_COLOR_BUFFER_BIT);
        menu->Draw(kStep);
        m_gl.SaveScreenshotIfAsked(ticked ? "KRELVANE_SCREEN_CAMPAIGN_TICKED" : "KRELVANE_SCREEN_CAMPAIGN");
        EXPECT_GT(m_gl.CountLit(r.x0, r.y0, r.x1, r.y1, 0, 150), 100) << "the label's light letters";
        // Without the label nothing light is left there, and the ground the
        // label stands on is dark, ticked or not.
        label->SetVisible(false);
        glClear(GL_COLOR_BUFFER_BIT);
        menu->Draw(kStep);
        EXPECT_EQ(m_gl.CountLit(r.x0, r.y0, r.x1, r.y1, 0, 150), 0);
        EXPECT_EQ(m_gl.CountLit(r.x0, r.y0, r.x1, r.y1, 0, 60), 0) << "a dark ground";
    }
}

namespace
{
// The text of that name anywhere below the container, or null.
CUITextRect* FindText(CUIParent& parent, const std::string& name)
{
    if (CUITextRect* text = parent.GetChild(name)->ToCUITextRect())
        return text;
    for (CUIElement* child : parent.GetChildren())
        if (CUIGroup* group = child->ToCUIGroup())
            if (CUITextRect* text = FindText(*group, name))
                return text;
    return nullptr;
}
} // namespace

// A value the custom game screen writes in later starts as an empty line,
// which lays out as flowed text hanging from its element's top. Filled in,
// it must still print on the baseline of the label beside it, whatever the
// two fonts.
TEST_F(ShippedScreensTest, TheCustomGameValuesPrintOnTheirLabelsBaselines)
{
    LoadResources();
    CUIParent ui(nullptr);
    ui.LoadSVG("DATA:ui/custom.svg", static_cast<float>(kWidth), static_cast<float>(kHeight));
    const struct
    {
        const char* value;
        const char* label;
    } kPairs[] = {
        {"MapSizeText", "MapSizeScrollLabel"},
        {"MapFeaturesText", "MapFeaturesScrollLabel"},
        {"HiveCount", "HiveCountLabel"},
        {"HiveTowers", "HiveTowersLabel"},
        {"HiveClusteringText", "HiveClusteringScrollLabel"},
        {"HiveRespawnText", "HiveRespawnScrollLabel"},
        {"HordeFlowText", "HordeFlowScrollLabel"},
        {"ExtraDefenseText", "ExtraDefenseScrollLabel"},
        {"MutationCount", "MutationCountLabel"},
        {"StartMutations", "StartMutationsLabel"},
        {"TeamSize", "TeamSizeLabel"},
    };
    for (const auto& pair : kPairs)
    {
        SCOPED_TRACE(pair.value);
        CUITextRect* value = FindText(ui, pair.value);
        CUITextRect* label = FindText(ui, pair.label);
        ASSERT_NE(value, nullptr);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ("", value->GetText());
        EXPECT_EQ(CUITextRect::VALIGN_ORIGIN_TOP, value->GetVerticalAlign());
        value->SetText("42");
        ASSERT_NE(value->GetTextMesh().GetFont(), nullptr) << "the value's font is loaded";
        ASSERT_NE(label->GetTextMesh().GetFont(), nullptr) << "the label's font is loaded";
        const int valueLine = value->GetTextMesh().GetFont()->GetLineHeight();
        const int labelLine = label->GetTextMesh().GetFont()->GetLineHeight();
        ASSERT_NE(valueLine, labelLine) << "the two fonts differ";
        // The first baseline lies one line height below a text's origin.
        EXPECT_FLOAT_EQ(label->GetTextOrigin().y - labelLine, value->GetTextOrigin().y - valueLine);
    }
}
