#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "engine/Preferences.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/ReadBackFile.h"
#include "support/TempDir.h"
#include "world/MissionFakes.h"
#include "world/core/EHandle.h"
#include "world/core/Entity.h"
#include "world/draw/WorldCamera.h"
#include "world/level/GameWorld.h"
#include "world/contracts/SquadSlot.h"
#include "world/squad/WorldSquad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// A marine as a player sees him when a lesson or mission opens, at the zoom
// the level starts with: big enough to make out, plainly marked once picked,
// and picked by a click that lands a little off him. Played at the highest
// world detail setting, whose camera comes closest to the ground least (the
// start zoom must hold there too). Each marine is measured by what changes
// on the screen when he alone steps away, or is picked. Set
// KRELVANE_SIZES_DIR to a folder to get the pictures as
// marine_<level>_<width>x<height>.ppm, and
// picked as marine_<level>_<width>x<height>_picked.ppm.

namespace
{
struct MarineLook
{
    const char* level; // under DATA:levels/, without ".lua"
    int width;
    int height;
};

void PrintTo(const MarineLook& look, std::ostream* out)
{
    *out << look.level << " at " << look.width << " x " << look.height;
}

std::string MarineLookName(const ::testing::TestParamInfo<MarineLook>& info)
{
    std::string name = info.param.level;
    std::replace(name.begin(), name.end(), '/', '_');
    return name + "_" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

constexpr int kFrameMs = 16;
// Long enough for the opening glide of the camera to end.
constexpr int kSettleFrames = 120;
// The world detail whose camera limit is the lowest.
constexpr int kLowestZoomDetail = 4;
// The window pixels round a marine's centre that are looked at (half a side).
constexpr int kAround = 40;
// What a person makes out at a glance and can aim at on a busy floor: a
// figure of about 8 x 8 pixels, helmet, body and gun told apart. A figure
// of 4 x 5 pixels (24 or so with its shadow) is a speck among the debris,
// which is how the marines looked before their art was drawn to fill the
// ground they stand on.
constexpr int kMarinePixels = 64;
// Picking a marine changes at least this many pixels round him: a lit disc
// some 16 pixels across, plainly wider than he is, that a person sees
// without looking for it. A thin ring of a pixel or two (40 or so) is
// missed among four marines.
constexpr int kSelectionPixels = 200;
// How far off a marine's centre a person's click may land and still pick
// him (screen pixels): a hand aiming at a moving figure.
constexpr float kClickSlackPixels = 5.0f;

class MarineLookTest : public CGameLookTest, public ::testing::WithParamInterface<MarineLook>
{
protected:
    MarineLookTest() : CGameLookTest(GetParam().width, GetParam().height) {}

    void SetUp() override
    {
        CGameLookTest::SetUp();
        Preferences& preferences = Preferences::GetInstance();
        m_previousDetail = preferences.GetWorldDetail();
        preferences.SetWorldDetail(kLowestZoomDetail);
    }
    void TearDown() override
    {
        m_level = nullptr;
        m_host.reset();
        Preferences::GetInstance().SetWorldDetail(m_previousDetail);
        CGameLookTest::TearDown();
    }
    void Launch(const std::string& level)
    {
        m_host = std::make_unique<CStackHost>(std::set<std::string>{}, GetParam().width, GetParam().height);
        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", "DATA:levels/" + level + ".lua");
        params.SetParam("MissionName", level + ".lua");
        ASSERT_NO_FATAL_FAILURE(EnterLevel(*m_host, params, m_level, m_world));
        m_level->OnMouseMove(GetParam().width / 2, GetParam().height / 2);
    }
    // One paused frame drawn: the marines stand still while they are measured.
    void Frame()
    {
        SetPausedOf(*m_world, true);
        m_level->Update(kFrameMs);
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        glAlphaFunc(GL_GREATER, 0.3f);
        m_level->Draw(kFrameMs);
    }
    // A marine of the squad standing well inside the view, away from the
    // panels along its sides; null when none does.
    CEntity* MarineInTheMiddle()
    {
        const CWorldCamera& camera = CameraOf(*m_world);
        const float width = static_cast<float>(GetParam().width);
        const float height = static_cast<float>(GetParam().height);
        for (const SquadSlot& slot : SquadOf(*m_world).GetSlots())
            if (CEntity* marine = SquadOf(*m_world).GetSquadMarine(slot))
            {
                const vect2f at = camera.WorldToScreen(marine->GetPos());
                if (at.x > width * 0.2f && at.x < width * 0.8f && at.y > height * 0.25f &&
                    at.y < height * 0.75f)
                    return marine;
            }
        return nullptr;
    }
    std::vector<CGLTestContext::Pixel> Around(int cx, int cy)
    {
        std::vector<CGLTestContext::Pixel> pixels;
        for (int y = cy - kAround; y < cy + kAround; ++y)
            for (int x = cx - kAround; x < cx + kAround; ++x)
                pixels.push_back(m_gl.ReadPixel(x, y));
        return pixels;
    }
    static int Changed(const std::vector<CGLTestContext::Pixel>& a,
                       const std::vector<CGLTestContext::Pixel>& b)
    {
        int changed = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b) > 30)
                ++changed;
        return changed;
    }
    // With KRELVANE_SIZES_DIR set, the frame just drawn as
    // marine_<level>_<width>x<height><suffix>.ppm.
    void SavePicture(const std::string& suffix)
    {
        const char* dir = std::getenv("KRELVANE_SIZES_DIR");
        if (!dir)
            return;
        std::string name = GetParam().level;
        std::replace(name.begin(), name.end(), '/', '_');
        SaveReadBuffer(std::string(dir) + "/marine_" + name + "_" + std::to_string(GetParam().width) + "x" +
                           std::to_string(GetParam().height) + suffix + ".ppm",
                       GetParam().width, GetParam().height);
    }
    // A left click at the window pixel, through the world's input.
    void ClickAt(int x, int y)
    {
        m_level->OnMouseMove(x, y);
        Frame();
        m_level->OnMouseButton(1, true, x, y);
        Frame();
        m_level->OnMouseButton(1, false, x, y);
        Frame();
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    std::unique_ptr<CStackHost> m_host;
    CGameState* m_level = nullptr;
    CGameWorld* m_world = nullptr; // m_level as the world it is
    int m_previousDetail = 0;
};

TEST_P(MarineLookTest, AMarineIsPlainToSeeAndToPick)
{
    const MarineLook look = GetParam();
    ASSERT_NO_FATAL_FAILURE(Launch(look.level));
    for (int i = 0; i < kSettleFrames; ++i)
        Frame();
    const CWorldCamera& camera = CameraOf(*m_world);
    CEntity* marine = MarineInTheMiddle();
    ASSERT_NE(nullptr, marine) << "no marine of the squad stands in the view's middle";
    SelectionOf(*m_world).clear();
    Frame();
    SavePicture("");
    const vect2f at = camera.WorldToScreen(marine->GetPos());
    const int cx = static_cast<int>(at.x);
    const int cy = static_cast<int>(at.y);
    const std::vector<CGLTestContext::Pixel> standing = Around(cx, cy);

    // Picked: the ring and marks round him.
    SelectionOf(*m_world).push_back(EHandle<>(marine));
    Frame();
    const std::vector<CGLTestContext::Pixel> picked = Around(cx, cy);
    SavePicture("_picked");
    SelectionOf(*m_world).clear();

    // Gone: the floor where he stood.
    const vect2f home = marine->GetPos();
    marine->SetPos(home + vect2f(camera.ScreenToWorldLength(look.width * 2.0f), 0.0f));
    Frame();
    const std::vector<CGLTestContext::Pixel> floor = Around(cx, cy);
    marine->SetPos(home);
    Frame();

    const int marinePixels = Changed(standing, floor);
    EXPECT_GE(marinePixels, kMarinePixels)
        << "a marine covers " << marinePixels << " pixels at zoom " << camera.GetScale();
    const int selectionPixels = Changed(standing, picked);
    EXPECT_GE(selectionPixels, kSelectionPixels)
        << "picking a marine changes " << selectionPixels << " pixels";

    // A click a few pixels beside him, below and to the left, picks him.
    ClickAt(cx - static_cast<int>(kClickSlackPixels * 0.6f), cy - static_cast<int>(kClickSlackPixels * 0.8f));
    const std::vector<EHandle<>>& selection = SelectionOf(*m_world);
    EXPECT_EQ(1u, selection.size());
    EXPECT_TRUE(std::find(selection.begin(), selection.end(), EHandle<>(marine)) != selection.end())
        << "a click " << kClickSlackPixels << " pixels off the marine at zoom " << camera.GetScale()
        << " does not pick him";
}

const MarineLook kLooks[] = {
    {"tutorials/tutorial_basics", 1280, 720},   {"tutorials/tutorial_combat", 1280, 720},
    {"tutorials/tutorial_grenades", 1280, 720}, {"missions/mission1", 1280, 720},
    {"tutorials/tutorial_basics", 1920, 1080},  {"missions/mission1", 1920, 1080},
};
INSTANTIATE_TEST_SUITE_P(Levels, MarineLookTest, ::testing::ValuesIn(kLooks), MarineLookName);
} // namespace
