#include "LevelPlans.h"
#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/WindowSize.h"
#include "support/HeadlessWorld.h"
#include "support/ReadBackFile.h"
#include "support/ScriptedPlayer.h"
#include "support/TempDir.h"
#include "support/TextProbe.h"
#include "ui/UIElement.h"
#include "ui/UIObjectiveLine.h"
#include "ui/UIObjectivesList.h"
#include "ui/UIParent.h"
#include "ui/UIPointerPane.h"
#include "world/MissionFakes.h"
#include "mission/CapturePoint.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/draw/WorldCamera.h"
#include "world/hud/WorldHudLink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// The operations after Ridge Line as a player meets them, in the two window
// sizes the campaign is played in most: each launched as the campaign
// launches it and played by its own plan up to the moment its words say
// what loses it, then drawn with the game's art, fonts and HUD. What the
// player must read and follow is checked on the picture: the words that say
// what loses the level and every objective line are drawn inside the
// window, and every arrow that marks what to do shows (the picture changes
// where it stands when the arrows are left out). Set
// KRELVANE_OPERATIONS_LOOK_DIR to a folder to get each picture there, as
// <mission>_<width>x<height>.ppm.

namespace
{
struct Operation
{
    const char* mission;
    // Into play when the picture is taken: while the words that say what
    // loses the level are on screen.
    int ms;
    // Words of that line, as drawn (in the reader or the objectives list).
    const char* lossWords;
    // The point whose loss loses the level, or null for none.
    const char* foothold;
};

void PrintTo(const std::tuple<WindowSize, Operation>& c, std::ostream* out)
{
    *out << std::get<1>(c).mission << " at " << std::get<0>(c).width << " x " << std::get<0>(c).height;
}

constexpr int kStep = 16;
constexpr int kTurnMs = 3000;
// A pixel whose colour channels move by more than this in sum changed.
constexpr int kPixelChange = 30;
// Half the side of the square round an arrow's place looked at: about the
// arrow's own length.
constexpr int kArrowBox = 16;
// The arrows are white: a pixel of one drawn in the open is at least this
// bright in every channel (one under a panel is a dim grey).
constexpr int kArrowWhite = 200;
// Below this contrast ratio a text is hard to make out on its ground.
constexpr float kReadableContrast = 2.0f;

const Operation kOperations[] = {
    {"mission2", 14000, "every one of them, we are finished", "Landing_Point"},
    {"mission3", 14000, "if the swarm takes it, we are finished", "Landing_Point"},
    {"mission4", 14000, "if they take it, the relay is lost", "Relay"},
    {"mission5", 20000, "if the swarm takes it, we are finished", "Landing_Point"},
    {"mission6", 14000, "If the swarm takes it, we are finished", "Landing_Point"},
    {"mission7", 3000, "Do not lose the firebase", "Firebase_Point"},
    {"mission8", 26000, "If the swarm takes it, we are finished", "Landing_Point"},
    {"mission9", 8000, "before the lamps of the descent fail", nullptr},
};

class OperationsLookTest : public CGameLookTest,
                           public ::testing::WithParamInterface<std::tuple<WindowSize, Operation>>
{
protected:
    OperationsLookTest() : CGameLookTest(Size().width, Size().height) {}
    static const WindowSize& Size() { return std::get<0>(GetParam()); }
    static const Operation& Op() { return std::get<1>(GetParam()); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
    }
    void TearDown() override
    {
        m_level = nullptr;
        m_host.reset();
        CGameLookTest::TearDown();
    }

    // The operation as the campaign screen launches it, played by its plan
    // to the moment.
    void PlayToTheMoment()
    {
        const std::string level = std::string("missions/") + Op().mission + ".lua";
        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", "DATA:levels/" + level);
        params.SetParam("MissionName", Op().mission);
        params.SetParam("LockAllUnsetUpgrades", "Yes");
        ASSERT_NO_FATAL_FAILURE(EnterLevel(*m_host, params, m_level, m_world));
        std::unique_ptr<CLevelPlan> plan = MakeLevelPlan(level);
        ASSERT_NE(nullptr, plan);
        CScriptedPlayer player(*m_level, *m_world, kStep);
        IEntityWorld& entities = EntitiesOf(*m_world);
        while (player.GetSteps() * kStep < Op().ms && !entities.GetIsGameOver())
        {
            plan->Turn(player);
            const long turnEnd = player.GetSteps() + kTurnMs / kStep;
            while (player.GetSteps() < turnEnd && player.GetSteps() * kStep < Op().ms &&
                   !entities.GetIsGameOver())
                player.Step();
        }
        ASSERT_FALSE(entities.GetIsGameOver()) << "the picture is of play, not of its end";
        // The pointer rests mid-screen: at an edge it would scroll the view.
        m_level->OnMouseMove(Size().width / 2, Size().height / 2);
        player.Step();
    }

    // Launched as PlayToTheMoment does, and left to settle a moment with
    // nobody at the controls.
    void Launch(int ms)
    {
        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", std::string("DATA:levels/missions/") + Op().mission + ".lua");
        params.SetParam("MissionName", Op().mission);
        params.SetParam("LockAllUnsetUpgrades", "Yes");
        ASSERT_NO_FATAL_FAILURE(EnterLevel(*m_host, params, m_level, m_world));
        m_level->OnMouseMove(Size().width / 2, Size().height / 2);
        CScriptedPlayer(*m_level, *m_world, kStep).Step(ms / kStep);
    }

    void Draw(bool arrows)
    {
        Pane().SetVisible(arrows);
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        glAlphaFunc(GL_GREATER, 0.3f);
        m_level->Draw(0);
        Pane().SetVisible(true);
    }
    // The frame with the HUD's panels or without any of them; the reader
    // is left out of both (a line of words is closed with its cross), the
    // arrows kept in both (one may stand by the point).
    void DrawHud(bool panels)
    {
        std::vector<CUIElement*> hidden;
        for (CUIElement* element : Hud().GetChildren())
            if (element->IsVisible() && element != Hud().GetChild("pointer_pane") &&
                (!panels || element == Hud().GetChild("TutorialTextReader")))
            {
                element->SetVisible(false);
                hidden.push_back(element);
            }
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        glAlphaFunc(GL_GREATER, 0.3f);
        m_level->Draw(0);
        for (CUIElement* element : hidden)
            element->SetVisible(true);
    }

    CUIParent& Hud() { return *HudLinkOf(*m_world).GetRoot(); }
    CUIPointerPane& Pane() { return *Hud().GetChild("pointer_pane")->ToCUIPointerPane(); }
    // A point of the HUD (y up, as the window's) in window pixels.
    vect2f OnWindow(const vect2f& p) { return p * Hud().GetScale() + Hud().GetOffset(); }
    // A place of the level in window pixels, y up.
    vect2f OnWindowFromWorld(const vect2f& p)
    {
        const vect2f screen = CameraOf(*m_world).WorldToScreen(p);
        return vect2f(screen.x, static_cast<float>(Size().height) - screen.y);
    }
    // The training arrows the pane shows now, in window pixels.
    std::vector<vect2f> Arrows()
    {
        std::vector<vect2f> arrows;
        for (const CUIPointerPane::PointerView& pointer : Pane().GetPointers())
            if (pointer.kind == CUIPointerPane::kTrainingArrowKind &&
                pointer.state != CUIPointerPane::PS_LEAVING)
                arrows.push_back(OnWindow(pointer.pos));
        return arrows;
    }
    // The objective lines the list holds.
    std::vector<std::string> ObjectiveTexts()
    {
        std::vector<std::string> texts;
        CUIElement* element = Hud().GetChild("Objectives");
        CUIObjectivesList* list = Hud().IsPlaceholder(element) ? nullptr : element->ToCUIObjectivesList();
        if (list)
            for (CUIElement* child : list->GetChildren())
                if (const CUIObjectiveLine* line = child->ToCUIObjectiveLine())
                    texts.push_back(line->ComposeText());
        return texts;
    }
    std::vector<CGLTestContext::Pixel> PixelsAround(const vect2f& at, int half = kArrowBox)
    {
        std::vector<CGLTestContext::Pixel> pixels;
        for (int y = static_cast<int>(at.y) - half; y < static_cast<int>(at.y) + half; ++y)
            for (int x = static_cast<int>(at.x) - half; x < static_cast<int>(at.x) + half; ++x)
                if (x >= 0 && y >= 0 && x < Size().width && y < Size().height)
                    pixels.push_back(m_gl.ReadPixel(x, y));
        return pixels;
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    std::unique_ptr<CStackHost> m_host =
        std::make_unique<CStackHost>(std::set<std::string>{}, Size().width, Size().height);
    CGameState* m_level = nullptr;
    CGameWorld* m_world = nullptr;
};

// The pixels of two lists that differ.
int Changed(const std::vector<CGLTestContext::Pixel>& a, const std::vector<CGLTestContext::Pixel>& b)
{
    int changed = 0;
    for (size_t p = 0; p < a.size() && p < b.size(); ++p)
        if (std::abs(a[p].r - b[p].r) + std::abs(a[p].g - b[p].g) + std::abs(a[p].b - b[p].b) > kPixelChange)
            ++changed;
    return changed;
}

std::string OperationName(const ::testing::TestParamInfo<std::tuple<WindowSize, Operation>>& info)
{
    return std::string(std::get<1>(info.param).mission) + "_" +
           std::to_string(std::get<0>(info.param).width) + "x" +
           std::to_string(std::get<0>(info.param).height);
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Campaign, OperationsLookTest,
                         ::testing::Combine(::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}),
                                            ::testing::ValuesIn(kOperations)),
                         OperationName);

TEST_P(OperationsLookTest, TheWordsThatLoseItTheObjectivesAndTheArrowsShow)
{
    ASSERT_NO_FATAL_FAILURE(PlayToTheMoment());
    const std::string what = OperationName({GetParam(), 0});

    CTextProbe probe;
    Draw(true);
    if (const char* dir = std::getenv("KRELVANE_OPERATIONS_LOOK_DIR"))
        SaveReadBuffer(std::string(dir) + "/" + what + ".ppm", Size().width, Size().height);
    probe.ExpectInsideWindow(Size().width, Size().height, what);
    probe.ExpectContrast(kReadableContrast, what);
    const auto drawn = [&](const std::string& words)
    {
        for (const CTextProbe::DrawnText& text : probe.Texts())
            if (text.text.find(words) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(drawn(Op().lossWords)) << "\"" << Op().lossWords << "\" is not on screen";
    const std::vector<std::string> objectives = ObjectiveTexts();
    EXPECT_FALSE(objectives.empty()) << "no objectives";
    for (const std::string& line : objectives)
        EXPECT_TRUE(drawn(line)) << "the objective \"" << line << "\" is not on screen";

    // Each arrow stands inside the window, and nothing drawn over it hides
    // it: with the arrows left out the picture changes where it stands.
    const std::vector<vect2f> arrows = Arrows();
    EXPECT_FALSE(arrows.empty()) << "nothing is marked to do";
    std::vector<std::vector<CGLTestContext::Pixel>> with;
    for (const vect2f& arrow : arrows)
    {
        EXPECT_TRUE(arrow.x >= 0.0f && arrow.y >= 0.0f && arrow.x < Size().width && arrow.y < Size().height)
            << "an arrow stands off the window at (" << arrow.x << ", " << arrow.y << ")";
        with.push_back(PixelsAround(arrow));
    }
    Draw(false);
    for (size_t i = 0; i < arrows.size(); ++i)
    {
        EXPECT_GT(Changed(with[i], PixelsAround(arrows[i])), kArrowBox)
            << "the arrow at (" << arrows[i].x << ", " << arrows[i].y << ") does not show";
        // Drawn in its own white, not dimmed under a panel.
        int white = 0;
        for (const CGLTestContext::Pixel& p : with[i])
            white += p.r >= kArrowWhite && p.g >= kArrowWhite && p.b >= kArrowWhite ? 1 : 0;
        EXPECT_GT(white, kArrowBox) << "the arrow at (" << arrows[i].x << ", " << arrows[i].y
                                    << ") lies dimmed under a panel";
    }
}

// The point whose loss loses the level, looked at as a person brings the
// view round to it (as far as the map lets the view go), shows clear of the
// HUD's panels: where its ring is lost, so is the warning it pulses when the
// swarm takes it. Ridge Line's landing pad lay half under the orders panel.
TEST_P(OperationsLookTest, TheGroundThatLosesItShowsClearOfTheHud)
{
    if (!Op().foothold)
        GTEST_SKIP() << "no point loses " << Op().mission;
    // Past the landing and the first words.
    constexpr int kSettleMs = 1500;
    // The ring's reach round the point's centre: its radius and the pulse.
    constexpr float kRingUnits = CCapturePoint::kRadius + 4.0f;
    ASSERT_NO_FATAL_FAILURE(Launch(kSettleMs));
    CScriptedPlayer player(*m_level, *m_world, kStep);
    const CEntity* point = player.Find(Op().foothold);
    ASSERT_NE(nullptr, point);
    player.LookAt(point->GetPos());
    player.Step();
    const vect2f at = OnWindowFromWorld(point->GetPos());
    const int half = static_cast<int>(CameraOf(*m_world).WorldToScreenLength(kRingUnits));
    DrawHud(true);
    const std::string what = OperationName({GetParam(), 0});
    if (const char* dir = std::getenv("KRELVANE_OPERATIONS_LOOK_DIR"))
        SaveReadBuffer(std::string(dir) + "/" + what + "_foothold.ppm", Size().width, Size().height);
    const std::vector<CGLTestContext::Pixel> with = PixelsAround(at, half);
    DrawHud(false);
    EXPECT_EQ(0, Changed(with, PixelsAround(at, half)))
        << Op().foothold << " at (" << at.x << ", " << at.y << ") lies under the HUD";
}
