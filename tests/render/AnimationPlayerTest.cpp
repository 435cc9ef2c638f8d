/*
 * Drives a CAnimationPlayer with updates of known length and compares its frame, time left and
 * finished flag with values worked out by hand; nothing is drawn. The tests build animations over
 * sprites of their own, and RunSteps turns a run of 16 ms updates into a trace that is checked
 * step by step. The default frame of 33 ms is no multiple of 16, so a frame takes three updates,
 * and the time by which the third overshoots is dropped, not carried into the next frame.
 */
#include "render/AnimationPlayer.h"

#include "render/Animation.h"
#include "render/Sprite.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// An animation over distinct sprites, so frames can be told apart by pointer.
struct AnimationFixture
{
    // The animation keeps the addresses of the sprites, so the vector has its full size before the
    // first AddFrame and must not grow later: a reallocation would leave the animation pointing at
    // freed sprites.
    explicit AnimationFixture(int frames, bool loop, int frameLength = 33) : sprites(size_t(frames))
    {
        animation.SetLoop(loop);
        animation.SetFrameLength(frameLength);
        for (CSprite& sprite : sprites)
        {
            animation.AddFrame(&sprite);
        }
    }
    std::vector<CSprite> sprites;
    CAnimation animation;
};

struct Step
{
    int frame;
    bool finished;
};

// Runs 16 ms updates and records the frame and finished flag after each.
std::vector<Step> RunSteps(CAnimationPlayer& player, int steps)
{
    std::vector<Step> trace;
    for (int i = 0; i < steps; ++i)
    {
        player.Update(16);
        trace.push_back({player.GetFrame(), player.IsFinished()});
    }
    return trace;
}
} // namespace

TEST(AnimationPlayerTest, OneShotShowsEachFrameThreeStepsAndStopsFinishedOnTheLast)
{
    AnimationFixture fixture(3, false);
    CAnimationPlayer player;
    player.SetAnimation(&fixture.animation);
    EXPECT_FALSE(player.IsFinished());

    const std::vector<Step> trace = RunSteps(player, 9);
    // The time left goes 33, 17, 1 and runs out at the third update, which shows the next frame
    // with a full 33 ms. The changes therefore fall on steps 3 and 6.
    const int expectedFrames[9] = {0, 0, 1, 1, 1, 2, 2, 2, 2};
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(expectedFrames[i], trace[size_t(i)].frame) << "after step " << i + 1;
        // Reaching the last frame leaves no time: finished from that step on.
        EXPECT_EQ(i >= 5, trace[size_t(i)].finished) << "after step " << i + 1;
    }
    EXPECT_EQ(&fixture.sprites[2], player.GetCurrentSprite());
}

TEST(AnimationPlayerTest, LoopingAnimationWrapsAndNeverFinishes)
{
    AnimationFixture fixture(3, true);
    CAnimationPlayer player;
    player.SetAnimation(&fixture.animation);
    const std::vector<Step> trace = RunSteps(player, 12);
    // The wrap is an ordinary frame change: steps 3, 6, 9 and 12 each move on by one, and step 9
    // goes from frame 2 to frame 0.
    const int expectedFrames[12] = {0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 1};
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(expectedFrames[i], trace[size_t(i)].frame) << "after step " << i + 1;
        EXPECT_FALSE(trace[size_t(i)].finished);
    }
}

TEST(AnimationPlayerTest, LargeUpdateAdvancesOneFrameAndDropsTheOvershoot)
{
    AnimationFixture fixture(4, false);
    CAnimationPlayer player;
    player.SetAnimation(&fixture.animation);
    // 1000 ms would cover all four frames, yet the one call moves on a single frame, which starts
    // with its whole 33 ms.
    player.Update(1000);
    EXPECT_EQ(1, player.GetFrame());
    EXPECT_EQ(33, player.GetTimeLeft());
}

TEST(AnimationPlayerTest, FrozenPlayerKeepsItsFrameAndIsNeverFinished)
{
    AnimationFixture fixture(2, false);
    CAnimationPlayer player;
    // Freezing comes first, so this also checks that SetAnimation does not thaw the player.
    player.Freeze();
    player.SetAnimation(&fixture.animation);
    for (int i = 0; i < 20; ++i)
    {
        player.Update(16);
        EXPECT_EQ(0, player.GetFrame());
        EXPECT_FALSE(player.IsFinished());
    }
}

TEST(AnimationPlayerTest, ProgressAndSeeking)
{
    AnimationFixture fixture(4, false);
    CAnimationPlayer player;
    player.SetAnimation(&fixture.animation);
    EXPECT_FLOAT_EQ(0.0f, player.GetProgress());

    struct Case
    {
        float fraction;
        int frame;
    };
    // The frame is the whole part of fraction x 4, held within 0 to 3: 0.74 gives 2.96 and so
    // frame 2, while 1.0 gives 4 and is held at 3.
    const Case cases[] = {{0.0f, 0}, {0.5f, 2}, {0.74f, 2}, {1.0f, 3}, {7.0f, 3}, {-0.5f, 0}};
    for (const Case& c : cases)
    {
        player.SetProgress(c.fraction);
        EXPECT_EQ(c.frame, player.GetFrame()) << "fraction " << c.fraction;
        EXPECT_EQ(33, player.GetTimeLeft());
    }

    AnimationFixture even(4, false, 32);
    player.SetAnimation(&even.animation);
    player.SetProgress(0.25f);
    player.Update(16); // middle of the second frame
    // One whole frame and 16 of the 32 ms of the second: (1 + 0.5) / 4 = 0.375.
    EXPECT_FLOAT_EQ(0.375f, player.GetProgress());
}

TEST(AnimationPlayerTest, JumpToEndAndRestart)
{
    AnimationFixture fixture(5, false);
    CAnimationPlayer player;
    player.SetAnimation(&fixture.animation);
    player.JumpToEnd();
    EXPECT_EQ(4, player.GetFrame());
    EXPECT_FALSE(player.IsFinished()) << "the last frame gets its time after a jump";
    // Three updates make 48 ms, more than the 33 ms the last frame is given by the jump.
    RunSteps(player, 3);
    EXPECT_TRUE(player.IsFinished());
    player.Restart();
    EXPECT_EQ(0, player.GetFrame());
    EXPECT_FALSE(player.IsFinished());
}

TEST(AnimationPlayerTest, NoAnimationOrNoFrames)
{
    CAnimationPlayer player;
    EXPECT_TRUE(player.IsFinished());
    EXPECT_FALSE(player.HasFrames());
    player.Update(16);
    EXPECT_EQ(nullptr, player.GetAnimation());

    CAnimation empty;
    player.SetAnimation(&empty);
    EXPECT_FALSE(player.HasFrames());
    // 80 ms pass, more than two default frames, and the index must stay 0 because there is no
    // frame to move to.
    for (int i = 0; i < 5; ++i)
    {
        player.Update(16);
        EXPECT_EQ(0, player.GetFrame());
    }
    EXPECT_EQ(nullptr, player.GetCurrentSprite());
}
