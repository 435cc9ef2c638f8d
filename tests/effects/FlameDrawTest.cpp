#include "effects/Flame.h"

#include "engine/ColourManager.h"
#include "engine/RandomGenerator.h"
#include "render/GL.h"
#include "render/RawTextureFile.h"
#include "render/TextureManager.h"
#include "support/GLTestContext.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int kStep = 16;
constexpr int kSize = 128; // the test context's side
// The flame sits at the middle of the picture, 20 pixels to the unit.
constexpr float kPixelsPerUnit = 20.0f;
const vect2f kMiddle(3.2f, 3.2f);

// A flame drawn from a plain white square puff, in colours easy to tell apart:
// white heat, then green, then a dim blue.
class FlameDrawTest : public CGLTest
{
protected:
    void SetUp() override
    {
        CGLTest::SetUp();
        std::vector<uint8_t> white(32 * 32 * 4, 255);
        ASSERT_TRUE(CRawTextureFile::Write(m_dir.File("puff.raw"), 32, 32, white.data()));
        TiXmlDocument atlas;
        atlas.Parse(R"(<assets><atlases><atlas id="0" filename="puff.raw">
  <sprite id="0" tx="0" ty="0" width="32" height="32" offset_x="-16" offset_y="-16" raw_width="32" raw_height="32"/>
  </atlas></atlases><names><animation name="BWPuff" framelen="100" loop="true"><id>0</id><id>0</id></animation></names></assets>)");
        ASSERT_FALSE(atlas.Error()) << atlas.ErrorDesc();
        CTextureManager::GetInstance().Clear();
        ASSERT_TRUE(CTextureManager::GetInstance().LoadAtlases(atlas.RootElement(), m_dir.Aliased("")));
        TiXmlDocument colours;
        colours.Parse(R"(<colours><colour id="Flame1" color="#ffffff"/><colour id="Flame2" color="#00ff00"/>
            <colour id="Flame3" color="#00008080"/></colours>)");
        CColourManager::GetInstance().Initialize(colours.RootElement());
        world = MakeHeadlessWorld();
        CRandomGenerator::GetInstance().Seed(37);
        m_gl.ResetState();
        glScalef(kPixelsPerUnit, kPixelsPerUnit, 1.0f);
    }
    void TearDown() override
    {
        world.reset();
        CTextureManager::GetInstance().Clear();
        CColourManager::GetInstance().Clear();
        CGLTest::TearDown();
    }

    CTempDir m_dir;
    HeadlessWorld world;
};
} // namespace

// The puff starts small and white-hot and ends larger, green going to blue,
// spinning two full turns on the way; it is drawn where the flame is.
TEST_F(FlameDrawTest, APuffGrowsAndCoolsAsItFlies)
{
    IEntityWorld& entities = EntitiesOf(*world);
    const float base = entities.GetBaseSpriteScale();
    // Along the y axis, so a quarter turn of the square does not change its box.
    CFlame flame(&entities, 0, TEAM_BLUE, kMiddle, kMiddle + vect2f(0, 10), 30.0f, 0.0f, 0);
    flame.Draw();
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY));
    EXPECT_NEAR(maxX - minX + 1, 32 * base * 0.4f * kPixelsPerUnit, 1.5f) << "0.4 of the puff at the muzzle";
    EXPECT_NEAR((minX + maxX + 1) / 2.0f, kSize / 2.0f, 1.0f);
    const CGLTestContext::Pixel hot = m_gl.ReadPixel(64, 64);
    EXPECT_EQ(hot.r, 255);
    EXPECT_EQ(hot.g, 255);

    // 496 ms: f = 0.992, h = 1.19: almost all the dim blue end.
    for (int t = 0; t < 496; t += kStep)
        flame.Update(kStep);
    ASSERT_FALSE(flame.GetIsDead());
    m_gl.Clear();
    flame.Draw();
    const CGLTestContext::Pixel cool = m_gl.ReadPixel(64, 64);
    EXPECT_LT(cool.r, 10);
    EXPECT_LT(cool.g, 40);
    EXPECT_GT(cool.b, 50);
    ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY));
    const float f = flame.GetTravelled() / 15.0f;
    // Turned by 720 f^2 degrees, the square's box is at most its diagonal.
    const float side = 32 * base * (0.4f + 0.25f * f) * kPixelsPerUnit;
    EXPECT_GE(maxX - minX + 1, side - 1.5f);
    EXPECT_LE(maxX - minX + 1, side * std::sqrt(2.0f) + 1.5f);
}
