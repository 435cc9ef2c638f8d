// The camera against the map's edges, driven through the world's own input:
// the pointer resting at the window's edges, held scroll keys and the wheel,
// step after step, live and in a replay. However long the player pushes, the
// camera's centre stays inside the map's rectangle (walls and fit margin
// included) and the view shows as much of the map as it can hold: a view
// smaller than the map stops where the map ends, a larger one keeps all of
// the map in sight.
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

#include <algorithm>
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

// The view may look this share of the window's height past a map side,
// to bring what stands there out from under the HUD.
constexpr float kOverscanShare = 1.0f / 3.0f;

// The length of [low, high] inside [0, extent].
float Inside(float low, float high, float extent)
{
    return std::max(0.0f, std::min(high, extent) - std::max(low, 0.0f));
}

::testing::AssertionResult CentreOnMap(const CGameWorld& world, int step)
{
    const vect2f pos = world.GetCamera().GetPos();
    const float width = world.GetVectorMap().GetWidth();
    const float height = world.GetVectorMap().GetHeight();
    if (!(pos.x >= 0.0f && pos.x <= width && pos.y >= 0.0f && pos.y <= height))
        return ::testing::AssertionFailure() << "step " << step << ": the centre (" << pos.x << ", " << pos.y
                                             << ") left the map of " << width << " x " << height;
    // However the camera stands, the map fills the view or the view holds
    // the whole map, along both sides, but for the room the view may look
    // past a side.
    const CWorldCamera& camera = world.GetCamera();
    const rectf view = camera.GetViewRect();
    const float tolerance = camera.ScreenToWorldLength(kOverscanShare * camera.GetScreenHeight()) +
                            1e-3f * std::max(width, height);
    const float seenX = Inside(view.minX, view.maxX, width);
    const float seenY = Inside(view.minY, view.maxY, height);
    if (seenX < std::min(view.GetWidth(), width) - tolerance ||
        seenY < std::min(view.maxY - view.minY, height) - tolerance)
        return ::testing::AssertionFailure()
               << "step " << step << ": the view (" << view.minX << ", " << view.minY << ")-(" << view.maxX
               << ", " << view.maxY << ") looks past the map of " << width << " x " << height
               << " where it could show more of it";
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
                // Pushed all the way: the view's side reaches the map's side
                // it was pushed towards (or passes it, when the view is the
                // larger).
                const CWorldCamera& camera = world->GetCamera();
                const rectf view = camera.GetViewRect();
                const float width = world->GetVectorMap().GetWidth();
                const float height = world->GetVectorMap().GetHeight();
                constexpr float kSlack = 1e-3f;
                if (corner.endX == 0.0f)
                    EXPECT_LE(view.minX, kSlack);
                else
                    EXPECT_GE(view.maxX, width - kSlack);
                if (corner.endY == 0.0f)
                    EXPECT_LE(view.minY, kSlack);
                else
                    EXPECT_GE(view.maxY, height - kSlack);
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
// zooming about a pointer near the edge) ends where the view meets the map's
// edge, and a shake there does not push it past either. At scale 10 the
// screen sees 128 x 72 units, and may look 24 past a side (a third of the
// window's height): the centre stops 40 units from a side and 12 from the
// top or bottom.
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
        {"far lower left, gliding a share", vect2f(-900.0f, -900.0f), false, vect2f(40.0f, 12.0f)},
        {"far right, gliding linearly", vect2f(5000.0f, 90.0f), true, vect2f(300.0f - 40.0f, 90.0f)},
        {"above the top", vect2f(150.0f, 1000.0f), false, vect2f(150.0f, 180.0f - 12.0f)},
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
