#include "engine/GameState.h"
#include "engine/MathUtil.h"
#include "engine/ParamMap.h"
#include "map/VectorMap.h"
#include "render/Font.h"
#include "render/FontManager.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/WindowSize.h"
#include "support/HeadlessWorld.h"
#include "support/ReadBackFile.h"
#include "support/TempDir.h"
#include "support/TestEntity.h"
#include "ui/UICounterDisplay.h"
#include "ui/UIElement.h"
#include "ui/UIGroup.h"
#include "ui/UIImageWave.h"
#include "ui/UIParent.h"
#include "world/MissionFakes.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/draw/DebugView.h"
#include "world/draw/WorldCamera.h"
#include "world/draw/WorldDrawing.h"
#include "world/hud/GameHud.h"
#include "world/hud/WorldHudLink.h"
#include "world/level/GameWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The marks the world draws over a lesson, as a recruit sees them in the
// common window sizes: the glow under a selected unit, the ammunition pips
// once research has changed, the event indicator's wave, the statistics
// overlay and the tooltip box the level's frame leaves out. Each is read back
// as what its own drawing changes in the frame. Set KRELVANE_SIZES_DIR to a
// folder to get the pictures as marks_<what>_<width>x<height>.ppm.

namespace
{
constexpr int kFrameMs = 16;
// Past the lesson's first words and the panels' slide.
constexpr int kSettleFrames = 60;

// A unit that draws nothing of its own: only the marks round it show.
class CBareUnit : public CTestEntity
{
public:
    CBareUnit(IEntityWorld* world, const vect2f& pos, float selectionRadius) : CTestEntity(world, pos)
    {
        m_ringRadius = selectionRadius;
    }
};

// The pixels two frames differ in, as window positions.
struct Change
{
    int x;
    int y;
};

class WorldMarksLook : public CGameLookTest, public ::testing::WithParamInterface<WindowSize>
{
protected:
    WorldMarksLook() : CGameLookTest(GetParam().width, GetParam().height) {}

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
    void Launch()
    {
        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", "DATA:levels/tutorials/tutorial_basics.lua");
        params.SetParam("MissionName", "tutorials/tutorial_basics.lua");
        ASSERT_NO_FATAL_FAILURE(EnterLevel(*m_host, params, m_level, m_world));
        // The pointer rests mid-screen: at an edge it would scroll the view.
        m_level->OnMouseMove(GetParam().width / 2, GetParam().height / 2);
        for (int i = 0; i < kSettleFrames; ++i)
            Frame();
    }
    // One paused step and its picture.
    void Frame(int dt = kFrameMs)
    {
        SetPausedOf(*m_world, true);
        m_level->Update(dt);
        Draw();
    }
    void Draw()
    {
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        glAlphaFunc(GL_GREATER, 0.3f);
        m_level->Draw(kFrameMs);
    }
    std::vector<CGLTestContext::Pixel> Picture()
    {
        std::vector<CGLTestContext::Pixel> pixels;
        pixels.reserve(static_cast<size_t>(GetParam().width * GetParam().height));
        for (int y = 0; y < GetParam().height; ++y)
            for (int x = 0; x < GetParam().width; ++x)
                pixels.push_back(m_gl.ReadPixel(x, y));
        return pixels;
    }
    // What the frame drawn now shows that the given picture does not.
    std::vector<Change> ChangesFrom(const std::vector<CGLTestContext::Pixel>& before)
    {
        std::vector<Change> changes;
        const std::vector<CGLTestContext::Pixel> now = Picture();
        for (size_t i = 0; i < now.size(); ++i)
        {
            const CGLTestContext::Pixel& a = before[i];
            const CGLTestContext::Pixel& b = now[i];
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6)
                changes.push_back(
                    {static_cast<int>(i) % GetParam().width, static_cast<int>(i) / GetParam().width});
        }
        return changes;
    }
    void Save(const std::string& what)
    {
        if (const char* dir = std::getenv("KRELVANE_SIZES_DIR"))
            SaveReadBuffer(std::string(dir) + "/marks_" + what + "_" + std::to_string(GetParam().width) +
                               "x" + std::to_string(GetParam().height) + ".ppm",
                           GetParam().width, GetParam().height);
    }
    CUIParent& Hud() { return *HudLinkOf(*m_world).GetRoot(); }
    // A HUD rectangle in window pixels.
    rectf ToWindow(const rectf& r)
    {
        const float s = Hud().GetScale();
        const vect2f o = Hud().GetOffset();
        return rectf(r.minX * s + o.x, r.maxX * s + o.x, r.minY * s + o.y, r.maxY * s + o.y);
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    std::unique_ptr<CStackHost> m_host =
        std::make_unique<CStackHost>(std::set<std::string>{}, GetParam().width, GetParam().height);
    CGameState* m_level = nullptr;
    CGameWorld* m_world = nullptr; // m_level as the world it is
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Windows, WorldMarksLook,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}), WindowSizeName);

// The glow under a selected unit fills its selection radius, with a soft rim
// two pixels wide, and reaches no further.
TEST_P(WorldMarksLook, TheSelectionGlowFillsTheSelectionRadius)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    const CWorldCamera& camera = CameraOf(*m_world);
    const float radius = 3.0f;
    // Open floor in view, clear of the squad and of walls (the glow lies
    // under both).
    const CVectorMap& map = EntitiesOf(*m_world).GetVectorMap();
    vect2f spot;
    bool found = false;
    // Outwards from the middle of the view, away from the HUD's panels.
    for (float d = 10.0f; d < 40.0f && !found; d += 2.0f)
        for (int a = 0; a < 16 && !found; ++a)
        {
            const vect2f p = camera.GetPos() + MakePolar(d, a * TWO_PI / 16.0f);
            if (map.IsInsideWall(p) || map.GetWallDistance(p, 3.0f * radius) < 3.0f * radius)
                continue;
            bool clear = true;
            for (CEntity* entity : m_world->GetEntities())
                if (entity->DistanceSqTo(p) < 100.0f)
                    clear = false;
            if (clear)
            {
                spot = p;
                found = true;
            }
        }
    ASSERT_TRUE(found) << "no open floor in view";
    auto* unit = new CBareUnit(&EntitiesOf(*m_world), spot, radius);
    EntitiesOf(*m_world).AddEntity(unit, false);
    MergePendingEntitiesOf(*m_world);
    Frame();
    const std::vector<CGLTestContext::Pixel> unselected = Picture();
    m_world->GetSelection().emplace_back(unit);
    Draw();
    Save("glow");
    const std::vector<Change> glow = ChangesFrom(unselected);
    ASSERT_FALSE(glow.empty()) << "no glow under the selected unit";
    const vect2f at = camera.WorldToScreen(unit->GetPos());
    float farthest = 0.0f;
    for (const Change& c : glow)
        farthest = std::max(farthest, std::hypot(c.x + 0.5f - at.x, c.y + 0.5f - at.y));
    const float rim = camera.WorldToScreenLength(radius);
    EXPECT_LE(farthest, rim + 2.0f + 1.5f)
        << "the glow reaches past its selection radius of " << rim << " px";
    EXPECT_GE(farthest, rim - 1.5f) << "the glow stops short of its selection radius of " << rim << " px";
}

// Once research changes, the ammunition meter of a ten-point maximum takes
// the large pips at 0.55 of a pip's width apart: the row of pips is drawn
// shorter than the screen file lays it out.
TEST_P(WorldMarksLook, ResearchGivesTheAmmunitionPipsTheirSpacing)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    CUIElement* group = Hud().GetChild("ResourceGroup");
    ASSERT_NE(group->ToCUIGroup(), nullptr);
    CUIElement* meter = group->ToCUIGroup()->GetChild("ammo_counter");
    ASSERT_NE(meter->ToCUICounterDisplay(), nullptr);
    // The pips' extent in the window, measured against a frame without them.
    auto drawnPips = [&]
    {
        Frame();
        const std::vector<CGLTestContext::Pixel> with = Picture();
        meter->SetVisible(false);
        Draw();
        const std::vector<Change> pips = ChangesFrom(with);
        meter->SetVisible(true);
        Draw();
        int left = GetParam().width;
        int right = -1;
        for (const Change& c : pips)
        {
            left = std::min(left, c.x);
            right = std::max(right, c.x);
        }
        return std::make_pair(left, right);
    };
    const auto laidOut = drawnPips();
    ASSERT_GE(laidOut.second, laidOut.first) << "no pips drawn";

    GameHudOf(*m_world).RefreshResearchButtons(MU_TURRET);
    EXPECT_FLOAT_EQ(meter->ToCUICounterDisplay()->GetSpacing(), 0.55f);
    const auto researched = drawnPips();
    Save("pips");
    ASSERT_GE(researched.second, researched.first) << "no pips drawn";
    EXPECT_EQ(researched.first, laidOut.first) << "the row starts where it did";
    EXPECT_LT(researched.second - researched.first, laidOut.second - laidOut.first)
        << "the pips did not close up";
}

// The world's event wave rises from a ring 1.2 times the indicator's
// diagonal round it; nothing of it lies on the indicator itself.
TEST_P(WorldMarksLook, TheEventWaveRisesFromARingRoundTheIndicator)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    // The wave shows while its indicator and the prompt round it do: the
    // squad picked and an assault order pressed, the prompt asks where.
    m_world->OnUIEvent("MarineSelect:All", nullptr);
    m_world->OnUIEvent("Command:AttackMove", nullptr);
    HudLinkOf(*m_world).SetEventIndicator("Press T for the tutorial");
    Frame();
    CUIElement* prompt = Hud().GetChild("commandPromptGroup");
    ASSERT_NE(prompt->ToCUIGroup(), nullptr);
    CUIElement* indicator = prompt->ToCUIGroup()->GetChild("EventIndicator");
    ASSERT_TRUE(indicator->IsVisible());
    const rectf bounds = ToWindow(prompt->ToCUIGroup()->RectToOuter(indicator->GetBounds()));
    const vect2f centre = bounds.GetCentre();
    const float diagonal = std::hypot(bounds.GetWidth(), bounds.maxY - bounds.minY);

    HudLinkOf(*m_world).ShowEventWave();
    CUIImageWave* wave = nullptr;
    for (CUIElement* child : Hud().GetChildren())
        if (CUIImageWave* found = child->ToCUIImageWave())
            wave = found;
    ASSERT_NE(wave, nullptr);
    // A few steps in: the ring has spread a little and is still strong.
    for (int i = 0; i < 5; ++i)
        Frame();
    ASSERT_TRUE(wave->IsTargetShown()) << "the prompt or its indicator is hidden";
    Save("wave");
    const std::vector<CGLTestContext::Pixel> with = Picture();
    wave->SetVisible(false);
    Draw();
    const std::vector<Change> ring = ChangesFrom(with);
    ASSERT_FALSE(ring.empty()) << "no wave drawn";
    float nearest = 1e9f;
    for (const Change& c : ring)
        nearest = std::min(nearest, std::hypot(c.x + 0.5f - centre.x, c.y + 0.5f - centre.y));
    EXPECT_GE(nearest, 1.2f * diagonal - 2.0f) << "the wave comes inside its ring of " << 1.2f * diagonal;
}

// The statistics overlay prints its list in one column from the left and
// the mutation scores from x = 200: in a window too low for every line the
// list runs off the bottom edge.
TEST_P(WorldMarksLook, TheStatisticsOverlayKeepsItsColumns)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    Frame();
    const std::vector<CGLTestContext::Pixel> plain = Picture();
    DrawingOf(*m_world).SetDebugView(DV_STATS);
    Draw();
    Save("stats");
    const std::vector<Change> text = ChangesFrom(plain);
    ASSERT_FALSE(text.empty());
    const CFont* font = CFontManager::GetInstance().GetFont("SystemFontSmall");
    ASSERT_TRUE(font->IsValid());
    const int step = font->GetLineHeight() + 2;
    const int top = GetParam().height - 130;
    int lowest = GetParam().height;
    int highest = -1;
    for (const Change& c : text)
        if (c.x >= 10 && c.x < 200)
        {
            lowest = std::min(lowest, c.y);
            highest = std::max(highest, c.y);
        }
    EXPECT_LE(highest, top);
    // 52 lines of the first column: down to the window's bottom edge when
    // they do not fit.
    EXPECT_LE(lowest, std::max(2, top - 51 * step));
}

// The level's frame is the map, the HUD and the debug views: a tooltip box
// shown in the middle of the view changes nothing of it.
TEST_P(WorldMarksLook, TheLevelsFrameDrawsNoTooltipBox)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    Frame();
    const std::vector<CGLTestContext::Pixel> plain = Picture();
    HudLinkOf(*m_world).ShowTooltip("Build points buy turrets, mines and more.",
                                    vect2f(GetParam().width / 2.0f, GetParam().height / 2.0f));
    Frame(0);
    Save("tooltip");
    EXPECT_TRUE(ChangesFrom(plain).empty());
}
