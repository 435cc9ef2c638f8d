#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "map/VectorMap.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/ReadBackFile.h"
#include "support/TempDir.h"
#include "world/MissionFakes.h"
#include "world/draw/WorldCamera.h"
#include "world/level/GameWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

// A player who rests the pointer on a window edge of a shipped level for a
// few seconds: the camera runs until its centre is on the map's side and
// stops there, in the window sizes players use. Set KRELVANE_SIZES_DIR to a folder to get the
// last picture as edge_<side>_<level>_<width>x<height>.ppm.

namespace
{
struct EdgeCase
{
    const char* level; // under DATA:levels/
    int width;
    int height;
};

void PrintTo(const EdgeCase& c, std::ostream* out)
{
    *out << c.level << " at " << c.width << " x " << c.height;
}

std::string EdgeCaseName(const ::testing::TestParamInfo<EdgeCase>& info)
{
    std::string name = info.param.level;
    for (char& c : name)
        if (c == '/' || c == '.')
            c = '_';
    return name + "_" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

constexpr int kFrameMs = 16;
// Five seconds: at the level's zoom that crosses any shipped map many times.
constexpr int kScrollFrames = 5000 / kFrameMs;

class CameraEdgeScrollTest : public CGameLookTest, public ::testing::WithParamInterface<EdgeCase>
{
protected:
    CameraEdgeScrollTest() : CGameLookTest(GetParam().width, GetParam().height) {}

    void TearDown() override
    {
        m_level = nullptr;
        m_host.reset();
        CGameLookTest::TearDown();
    }
    void Launch()
    {
        const std::string level = GetParam().level;
        CParamMap params;
        if (level.rfind("random/", 0) == 0)
        {
            // As the skirmish menu starts it.
            params.SetParam("GameType", "Random");
            params.SetParam("DifficultyScript", "DATA:levels/" + level);
            params.SetParam("MissionName", "Skirmish");
        }
        else
        {
            params.SetParam("GameType", "CampaignMissionFixed");
            params.SetParam("LevelFile", "DATA:levels/" + level);
            params.SetParam("MissionName", level.substr(level.find('/') + 1));
        }
        ASSERT_NO_FATAL_FAILURE(EnterLevel(*m_host, params, m_level, m_world));
        // Paused: the view still scrolls, and nothing else need run.
        SetPausedOf(*m_world, true);
    }
    // Rests the pointer at a window pixel (y up) for the scroll time, then
    // draws the frame the player ends on.
    void RestPointerAt(int x, int y)
    {
        for (int i = 0; i < kScrollFrames; ++i)
        {
            m_level->OnMouseMove(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
            m_level->Update(kFrameMs);
        }
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        m_level->Draw(kFrameMs);
    }
    void Save(const std::string& side)
    {
        const char* dir = std::getenv("KRELVANE_SIZES_DIR");
        if (!dir)
            return;
        SaveReadBuffer(std::string(dir) + "/edge_" + side + "_" + EdgeCaseName({GetParam(), 0}) + ".ppm",
                       GetParam().width, GetParam().height);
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

INSTANTIATE_TEST_SUITE_P(Levels, CameraEdgeScrollTest,
                         ::testing::Values(EdgeCase{"tutorials/tutorial_basics.lua", 1280, 720},
                                           EdgeCase{"tutorials/tutorial_basics.lua", 1920, 1080},
                                           EdgeCase{"missions/mission1.lua", 1280, 720},
                                           EdgeCase{"missions/mission1.lua", 1920, 1080},
                                           EdgeCase{"random/random3.lua", 1280, 720},
                                           EdgeCase{"random/random3.lua", 1920, 1080}),
                         EdgeCaseName);

// The player pushes the view up, then left, right and down, and each time
// the camera's centre stops on that side of the map: half the view then
// looks past it, so what stands at the very edge can be brought to the
// middle of the screen.
TEST_P(CameraEdgeScrollTest, ThePointerAtAnEdgeStopsTheCentreOnTheMapsSide)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    const CWorldCamera& camera = CameraOf(*m_world);
    const CVectorMap& map = m_world->GetVectorMap();
    const float width = map.GetWidth();
    const float height = map.GetHeight();
    const int right = GetParam().width - 1;
    const int top = GetParam().height - 1;

    RestPointerAt(GetParam().width / 2, top);
    Save("top");
    EXPECT_EQ(camera.GetPos().y, height);
    RestPointerAt(0, GetParam().height / 2);
    EXPECT_EQ(camera.GetPos().x, 0.0f);
    RestPointerAt(right, GetParam().height / 2);
    EXPECT_EQ(camera.GetPos().x, width);
    RestPointerAt(GetParam().width / 2, 0);
    EXPECT_EQ(camera.GetPos().y, 0.0f);
    // Scrolling moves the target with the camera: nothing glides it back.
    EXPECT_EQ(camera.GetTargetPos(), camera.GetPos());
}
