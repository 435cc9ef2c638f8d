#include "engine/Preferences.h"
#include "render/Animation.h"
#include "render/RawTextureFile.h"
#include "render/ShaderManager.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "support/GLTestContext.h"
#include "support/GameShaders.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "world/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The view: 15 pixels per world unit, so that the base sprite scale (1/15)
// draws a sprite at its own size in pixels.
constexpr float kPixelsPerUnit = 15.0f;

// A world and a 16 x 16 pixel sprite: an opaque square, red on the left half
// and green on the right, so turning and placing show in the read-back.
class EntityDrawTest : public CGLTest
{
protected:
    void SetUp() override
    {
        CGLTest::SetUp();
        m_game = MakeHeadlessWorld();
        m_world = &EntitiesOf(*m_game);
        std::vector<uint8_t> pixels(16 * 16 * 4);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                uint8_t* p = &pixels[(y * 16 + x) * 4];
                p[0] = x < 8 ? 255 : 0;
                p[1] = x < 8 ? 0 : 255;
                p[2] = 0;
                p[3] = 255;
            }
        CRawTextureFile::Write(m_dir.File("square.raw"), 16, 16, pixels.data());
        m_atlas.Load(m_dir.Aliased("square.raw"));
        m_sprite.Setup(0, 0, 16, 16, 1.0f, -8, -8, 16, 16, 8, &m_atlas);
        m_animation.AddFrame(&m_sprite);
        CEntity::SetUseEntityShaders(false);
        CEntity::SetDrawShadows(true);
    }

    CTestEntity* Make(const vect2f& pos)
    {
        auto* entity = new CTestEntity(m_world, pos, 1.0f);
        entity->SetAnimation(&m_animation, true);
        m_world->AddEntity(entity, false);
        return entity;
    }

    // White background, world units scaled to pixels.
    void BeginFrame()
    {
        m_gl.ResetState(1, 1, 1, 1);
        glScalef(kPixelsPerUnit, kPixelsPerUnit, 1.0f);
    }

    static bool Near(uint8_t value, int expected) { return value >= expected - 3 && value <= expected + 3; }

    CTempDir m_dir;
    HeadlessWorld m_game;
    IEntityWorld* m_world = nullptr; // the game's, as its entities see it
    CTexture m_atlas;
    CSprite m_sprite;
    CAnimation m_animation;
};
} // namespace

TEST_F(EntityDrawTest, TheSpriteIsDrawnAtThePositionTurnedAndTinted)
{
    CTestEntity* entity = Make(vect2f(2, 2)); // 30, 30 in pixels
    BeginFrame();
    entity->Draw();
    EXPECT_EQ(m_gl.ReadPixel(26, 30).r, 255);
    EXPECT_EQ(m_gl.ReadPixel(34, 30).g, 255);
    EXPECT_EQ(m_gl.ReadPixel(50, 30).b, 255) << "nothing beyond the sprite";

    entity->SetAngle(180.0f);
    entity->SetColour(CColour(0.5f, 0.5f, 0.5f, 1.0f));
    BeginFrame();
    entity->Draw();
    const CGLTestContext::Pixel left = m_gl.ReadPixel(26, 30);
    EXPECT_TRUE(Near(left.g, 128) && left.r == 0) << int(left.r) << "," << int(left.g);
    EXPECT_TRUE(Near(m_gl.ReadPixel(34, 30).r, 128));
}

TEST_F(EntityDrawTest, TheShaderPathDrawsWhatTheFixedPathDraws)
{
    ASSERT_TRUE(LoadGameShaders());
    CTestEntity* entity = Make(vect2f(4, 4)); // 60, 60
    entity->SetShaderProgram(CShaderManager::GetInstance().GetProgram("Sprite"));
    entity->SetAngle(90.0f);
    std::vector<CGLTestContext::Pixel> fixed;
    std::vector<CGLTestContext::Pixel> shaded;
    for (bool shaders : {false, true})
    {
        CEntity::SetUseEntityShaders(shaders);
        BeginFrame();
        entity->Draw();
        for (int y = 54; y <= 66; y += 4)
            (shaders ? shaded : fixed).push_back(m_gl.ReadPixel(60, y));
    }
    CEntity::SetUseEntityShaders(false);
    ASSERT_EQ(fixed.size(), shaded.size());
    for (size_t i = 0; i < fixed.size(); ++i)
    {
        EXPECT_TRUE(Near(fixed[i].r, shaded[i].r) && Near(fixed[i].g, shaded[i].g) &&
                    Near(fixed[i].b, shaded[i].b))
            << i;
    }
    // Turned a quarter: red now below the centre, green above.
    EXPECT_EQ(fixed.front().r, 255);
    EXPECT_EQ(fixed.back().g, 255);
}

TEST_F(EntityDrawTest, TheShadowFallsDownAndRightAtItsAlpha)
{
    CTestEntity* entity = Make(vect2f(3, 3)); // 45, 45
    entity->SetShadow(1.0f, 0.4f);            // 1 unit diagonal: about 10.6 pixels each way
    BeginFrame();
    entity->DrawShadow();
    // Black at 0.4 over white with premultiplied blending leaves 0.6.
    const CGLTestContext::Pixel shade = m_gl.ReadPixel(45 + 11, 45 - 11);
    EXPECT_TRUE(Near(shade.r, 153) && Near(shade.g, 153)) << int(shade.r);
    EXPECT_EQ(m_gl.ReadPixel(45 - 9, 45 + 9).r, 255) << "nothing on the far side";

    CEntity::SetDrawShadows(false);
    BeginFrame();
    entity->DrawShadow();
    EXPECT_EQ(m_gl.ReadPixel(45 + 11, 45 - 11).r, 255);
    CEntity::SetDrawShadows(true);
}

TEST_F(EntityDrawTest, OverlaysShowOnlyOnNotableEntitiesAndTheShieldRingsTheSprite)
{
    CTestEntity* entity = Make(vect2f(4, 4));
    entity->ApplyInvulnerability(2000);
    BeginFrame();
    entity->DrawStatusOverlays();
    EXPECT_EQ(m_gl.CountLit(0, 0, 128, 128, 0, 250), 128 * 128) << "not notable: nothing drawn";

    // The unknown colours of a bare colour table are opaque black, so the
    // shield shows as a dark disc of radius ring + w + 1.5 (1 - w) units.
    entity->SetNotable(true);
    BeginFrame();
    entity->DrawStatusOverlays();
    const float ring = entity->GetSelectionRadius();
    EXPECT_GT(ring, 0.0f);
    const int edge = static_cast<int>((ring + 1.0f) * kPixelsPerUnit) - 2;
    EXPECT_LT(m_gl.ReadPixel(60 + edge, 60).r, 40) << "inside the shield";
    const int outside = static_cast<int>((ring + 1.5f) * kPixelsPerUnit) + 3;
    EXPECT_EQ(m_gl.ReadPixel(60 + outside, 60).r, 255) << "beyond the shield";
}

TEST_F(EntityDrawTest, AnEntityWithoutFramesDrawsNothing)
{
    auto* bare = new CTestEntity(m_world, vect2f(4, 4), 1.0f);
    m_world->AddEntity(bare, false);
    bare->SetShadow(1.0f, 1.0f);
    BeginFrame();
    bare->Draw();
    bare->DrawShadow();
    EXPECT_EQ(m_gl.CountLit(0, 0, 128, 128, 0, 250), 128 * 128);
}

TEST_F(EntityDrawTest, AScreenOfEntitiesWithShadowsAndAShield)
{
    // The picture to look at: three entities with shadows, one turned, one tinted, one shielded.
    CTestEntity* plain = Make(vect2f(2, 2));
    CTestEntity* turned = Make(vect2f(5.5f, 2.5f));
    CTestEntity* shielded = Make(vect2f(4, 6));
    for (CTestEntity* entity : {plain, turned, shielded})
        entity->SetShadow(0.4f, 0.4f);
    turned->SetAngle(45.0f);
    turned->SetColour(CColour(0.6f, 0.6f, 1.0f, 1.0f));
    shielded->SetNotable(true);
    shielded->ApplyInvulnerability(2000);
    BeginFrame();
    for (CTestEntity* entity : {plain, turned, shielded})
        entity->DrawShadow();
    shielded->DrawStatusOverlays();
    for (CTestEntity* entity : {plain, turned, shielded})
        entity->Draw();
    m_gl.SaveScreenshotIfAsked("KRELVANE_WORLD_SCREENSHOT");
    EXPECT_EQ(m_gl.ReadPixel(26, 30).r, 255);
    EXPECT_LT(m_gl.ReadPixel(60, 90 + 12).r, 40) << "the shield around the third";
}
