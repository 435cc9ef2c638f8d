// The camera against the map's edges, driven through the world's own input:
// the pointer resting at the window's edges, held scroll keys and the wheel,
// step after step, live and in a replay. However long the player pushes, the
// camera's centre stays inside the map's rectangle (walls and fit margin
// included), and pushed into a side it stops on that side.
#include "engine/KeyBindings.h"
#include "map/VectorMap.h"
#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "world/draw/WorldCamera.h"
#include "world/level/GameWorld.h"
#include "world/replay/WorldReplay.h"

#include "support/fakes/FakeGameStateHost.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kStep = 16;
// Half a minute of pushing: far more than any map needs to reach its edge.
constexpr int kLongPushSteps = 30000 / kStep;
// The headless world's screen.
constexpr uint16_t kRight = 1279;
constexpr uint16_t kTop = 719;

struct Corner
{
    const char* name;
    // The pointer's place, screen y counted up from the bottom.
    uint16_t mouseX;
    uint16_t mouseY;
    int32_t keyX;
    int32_t keyY;
    // Where the camera's centre ends, as a share of the map's sides.
    float endX;
    float endY;
};

const Corner kCorners[] = {
    {"lower left", 0, 0, SDLK_LEFT, SDLK_DOWN, 0.0f, 0.0f},
    {"lower right", kRight, 0, SDLK_RIGHT, SDLK_DOWN, 1.0f, 0.0f},
    {"upper left", 0, kTop, SDLK_LEFT, SDLK_UP, 0.0f, 1.0f},
    {"upper right", kRight, kTop, SDLK_RIGHT, SDLK_UP, 1.0f, 1.0f},
};

// The player's arrow keys as scroll keys (held events, no repeat).
void BindScrollKeys(CKeyBindings& keys)
{
    keys.AddBinding(SDLK_LEFT, "ScrollLeft", "", "", false);
    keys.AddBinding(SDLK_RIGHT, "ScrollRight", "", "", false);
    keys.AddBinding(SDLK_DOWN, "ScrollDown", "", "", false);
    keys.AddBinding(SDLK_UP, "ScrollUp", "", "", false);
}

::testing::AssertionResult CentreOnMap(const CGameWorld& world, int step)
{
    const vect2f pos = world.GetCamera().GetPos();
    const float width = world.GetVectorMap().GetWidth();
    const float height = world.GetVectorMap().GetHeight();
    if (!(pos.x >= 0.0f && pos.x <= width && pos.y >= 0.0f && pos.y <= height))
        return ::testing::AssertionFailure() << "step " << step << ": the centre (" << pos.x << ", " << pos.y
                                             << ") left the map of " << width << " x " << height;
    return ::testing::AssertionSuccess();
}

enum Push
{
    PUSH_MOUSE,
    PUSH_KEYS,
};

// Wheel notches before the push: all the way out, none, all the way in. The
// zoom glides on while the camera scrolls.
const int kZooms[] = {-20, 0, 20};
} // namespace

TEST(WorldCameraScroll, TheCentreStaysOnTheMapWhenPushedIntoEachCornerAtEveryZoom)
{
    for (const Corner& corner : kCorners)
        for (const Push push : {PUSH_MOUSE, PUSH_KEYS})
            for (const int notches : kZooms)
            {
                SCOPED_TRACE(std::string(corner.name) + (push == PUSH_MOUSE ? ", mouse" : ", keys") +
                             ", wheel " + std::to_string(notches));
                // Not square, so that a swapped axis would show.
                auto world = MakeHeadlessWorld(300.0f, 180.0f);
                BindScrollKeys(world->GetKeyBindings());
                world->OnMouseMove(640, 360);
                world->Update(kStep);
                if (notches != 0)
                    world->OnMouseWheel(0, static_cast<int16_t>(notches));
                if (push == PUSH_MOUSE)
                    world->OnMouseMove(corner.mouseX, corner.mouseY);
                else
                {
                    world->OnKey(corner.keyX, 0, true, false);
                    world->OnKey(corner.keyY, 0, true, false);
                }
                for (int step = 0; step < kLongPushSteps; ++step)
                {
                    world->Update(kStep);
                    ASSERT_TRUE(CentreOnMap(*world, step));
                }
                // Pushed all the way: the centre stands on the corner, at any
                // zoom, the view reaching past the map's sides around it.
                const CWorldCamera& camera = world->GetCamera();
                EXPECT_EQ(camera.GetPos(), vect2f(corner.endX * world->GetVectorMap().GetWidth(),
                                                  corner.endY * world->GetVectorMap().GetHeight()));
                if (notches < 0)
                {
                    EXPECT_FLOAT_EQ(camera.GetScale(), camera.GetMinScale());
                }
                if (notches > 0)
                {
                    EXPECT_FLOAT_EQ(camera.GetScale(), camera.GetMaxScale());
                }
            }
}

// A glide to a point off the map (a level script's camera move, the wheel
// zooming about a pointer near the edge) ends with the centre on the map's
// edge, and a shake there does not push it past either.
TEST(WorldCameraScroll, AGlideTowardsAPointOffTheMapStopsAtItsEdge)
{
    struct Case
    {
        const char* name;
        vect2f target;
        bool linear;
        vect2f end;
    };
    const Case cases[] = {
        {"far lower left, gliding a share", vect2f(-900.0f, -900.0f), false, vect2f(0.0f, 0.0f)},
        {"far right, gliding linearly", vect2f(5000.0f, 90.0f), true, vect2f(300.0f, 90.0f)},
        {"above the top", vect2f(150.0f, 1000.0f), false, vect2f(150.0f, 180.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto world = MakeHeadlessWorld(300.0f, 180.0f);
        world->OnMouseMove(640, 360);
        CWorldCamera& camera = world->GetCamera();
        constexpr float kScale = 10.0f;
        camera.Set(vect2f(150.0f, 90.0f), kScale);
        camera.MoveTo(c.target, kScale, 20.0f, c.linear);
        for (int step = 0; step < kLongPushSteps; ++step)
        {
            if (step == kLongPushSteps / 2)
                for (int i = 0; i < 50; ++i)
                    camera.AddShake(vect2f(i % 2 ? 40.0f : -40.0f, 0.0f));
            world->Update(kStep);
            ASSERT_TRUE(CentreOnMap(*world, step));
        }
        EXPECT_FLOAT_EQ(camera.GetPos().x, c.end.x);
        EXPECT_FLOAT_EQ(camera.GetPos().y, c.end.y);
    }
}

// A recorded session that pushes into every corner in turn, by mouse and by
// keys, plays back with the camera on the map and where it was recorded. (A
// replay keeps no wheel values, so the session zooms with the keys' scale
// only: the level's own.)
TEST(WorldCameraScroll, AReplayOfPushingIntoTheCornersKeepsTheCentreOnTheMap)
{
    CTempDir dir;
    CAliasScope user("USER", dir.Path());
    constexpr int kPushSteps = 400;
    const int steps = kPushSteps * 8;
    auto drive = [&](CGameWorld& world, int step)
    {
        const int phase = step / kPushSteps;
        const Corner& corner = kCorners[phase % 4];
        if (step % kPushSteps != 0)
            return;
        // Let go of the previous phase's keys, then push this phase's way.
        for (const int32_t key : {SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN, SDLK_UP})
            world.OnKey(key, 0, false, false);
        if (phase < 4)
            world.OnMouseMove(corner.mouseX, corner.mouseY);
        else
        {
            world.OnMouseMove(640, 360);
            world.OnKey(corner.keyX, 0, true, false);
            world.OnKey(corner.keyY, 0, true, false);
        }
    };

    std::vector<vect2f> recorded;
    {
        CFakeGameStateHost host({"record"});
        auto recorder = MakeHeadlessWorld(300.0f, 180.0f, &host);
        ASSERT_EQ(recorder->GetReplay().GetMode(), RM_RECORDING);
        BindScrollKeys(recorder->GetKeyBindings());
        for (int step = 0; step < steps; ++step)
        {
            drive(*recorder, step);
            recorder->Update(kStep);
            ASSERT_TRUE(CentreOnMap(*recorder, step));
            recorded.push_back(recorder->GetCamera().GetPos());
        }
    }

    CFakeGameStateHost host;
    CParamMap params;
    params.SetParam("Replay", "replay.dat");
    auto player = MakeHeadlessWorld(300.0f, 180.0f, &host, params);
    ASSERT_EQ(player->GetReplay().GetMode(), RM_PLAYING);
    BindScrollKeys(player->GetKeyBindings());
    for (int step = 0; step < steps; ++step)
    {
        player->Update(kStep);
        ASSERT_TRUE(CentreOnMap(*player, step));
        ASSERT_EQ(player->GetCamera().GetPos(), recorded[step]) << "step " << step;
    }
}
