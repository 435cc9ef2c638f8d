#include "render/Animation.h"
#include "render/AnimationPlayer.h"
#include "render/Sprite.h"
#include "render/Texture.h"

#include "RenderTestData.h"
#include "support/GLTestContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

// An animation drawn every 16 ms step shows each frame for its frame length
// (rounded up to whole steps), read back from the screen.
class AnimationDrawTest : public CGLTest
{
};

TEST_F(AnimationDrawTest, DrawnFrameAdvancesAtTheFrameLength)
{
    CTempDir dir;
    // Three frames side by side in one atlas: red, green, blue.
    const auto pixels = rendertest::MakePixels(
        12, 4,
        [](int x, int)
        {
            const int frame = x / 4;
            return std::vector<int>{frame == 0 ? 255 : 0, frame == 1 ? 255 : 0, frame == 2 ? 255 : 0, 255};
        });
    CRawTextureFile::Write(dir.File("frames.raw"), 12, 4, pixels.data());
    CTexture atlas;
    atlas.Load(dir.Aliased("frames.raw"));
    CSprite frames[3];
    CAnimation animation;
    animation.SetFrameLength(50); // four 16 ms steps: 16, 32, 48, then 64 passes it
    animation.SetLoop(true);
    for (int i = 0; i < 3; ++i)
    {
        frames[i].Setup(float(4 * i), 0, 4, 4, 4.0f, -2, -2, 4, 4, 2, &atlas);
        animation.AddFrame(&frames[i]);
    }
    CAnimationPlayer player;
    player.SetAnimation(&animation);

    std::string shown;
    for (int step = 0; step < 14; ++step)
    {
        m_gl.ResetState();
        glTranslatef(64.0f, 64.0f, 0.0f);
        player.DrawScaled(1.0f);
        const CGLTestContext::Pixel p = m_gl.ReadPixel(64, 64);
        shown += p.r > 200 ? 'R' : (p.g > 200 ? 'G' : (p.b > 200 ? 'B' : '.'));
        player.Update(16);
    }
    EXPECT_EQ("RRRRGGGGBBBBRR", shown);
}
