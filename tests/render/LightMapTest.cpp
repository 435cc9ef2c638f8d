#include "render/LightMap.h"

#include "render/TextureManager.h"
#include "support/GLTestContext.h"
#include "support/GameAtlases.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace
{
// Entities by handle key, standing in for the world's handle table.
struct FakeEntities
{
    std::map<int, vect2f> positions;
    CLightMap::EntityPositionLookup Lookup()
    {
        return [this](const int* keys, size_t count, const vect2f** found)
        {
            for (size_t i = 0; i < count; ++i)
            {
                const auto entity = positions.find(keys[i]);
                found[i] = entity == positions.end() ? nullptr : &entity->second;
            }
        };
    }
};
} // namespace

TEST(LightMapLights, TimedLightsFadeAndExpireOnTheirLastUpdate)
{
    CLightMap lights;
    lights.AddLight(vect2f(1, 2), 15.0f, 0, 1000, CColour(1.0f, 0.8f, 0.6f, 1.0f));
    lights.AddLight(vect2f(5, 5), 3.0f, 0, 0, CColour());
    for (int t = 0; t < 500; t += 100)
        lights.Update(100);
    ASSERT_EQ(lights.GetLightCount(), 2);
    EXPECT_EQ(lights.GetLight(0).remaining, 500); // half its colour when drawn now
    for (int t = 0; t < 500; t += 100)
        lights.Update(100);
    // Gone at the update that used its time up; the untimed one stays until Clear.
    ASSERT_EQ(lights.GetLightCount(), 1);
    EXPECT_EQ(lights.GetLight(0).lifetime, 0);
    lights.Update(100000);
    EXPECT_EQ(lights.GetLightCount(), 1);
    lights.Clear();
    EXPECT_EQ(lights.GetLightCount(), 0);
}

TEST(LightMapLights, LightsFollowTheirEntityAndGoWithIt)
{
    FakeEntities entities;
    entities.positions[7] = vect2f(10, 10);
    entities.positions[8] = vect2f(50, 50);
    CLightMap lights(entities.Lookup());
    // A and C follow entity 7; removal moves C into A's slot, and C must still
    // be looked at in the same update.
    lights.AddLight(vect2f(), 3.0f, 7, 0, CColour());    // A
    lights.AddLight(vect2f(), 3.0f, 8, 5000, CColour()); // B
    lights.AddLight(vect2f(), 3.0f, 7, 5000, CColour()); // C
    lights.Update(16);
    ASSERT_EQ(lights.GetLightCount(), 3);
    EXPECT_EQ(lights.GetLight(0).position, vect2f(10, 10));
    EXPECT_EQ(lights.GetLight(1).position, vect2f(50, 50));

    entities.positions[7] = vect2f(12, 11);
    lights.Update(16);
    EXPECT_EQ(lights.GetLight(2).position, vect2f(12, 11));

    entities.positions.erase(7);
    lights.Update(16);
    ASSERT_EQ(lights.GetLightCount(), 1);
    EXPECT_EQ(lights.GetLight(0).entityId, 8);

    lights.AddLight(vect2f(), 3.0f, 8, 0, CColour());
    lights.AddLight(vect2f(), 3.0f, 0, 0, CColour());
    lights.RemoveLightsOf(8);
    ASSERT_EQ(lights.GetLightCount(), 1);
    EXPECT_EQ(lights.GetLight(0).entityId, 0);
}

// More lights than an update looks ahead, some of whose entities go at
// once: every light moved into a freed slot must still follow its own
// entity, and the gone ones' lights go in the same update.
TEST(LightMapLights, ALongListFollowsEachEntityThroughManyRemovals)
{
    constexpr int kLights = 40;
    FakeEntities entities;
    CLightMap lights(entities.Lookup());
    for (int key = 1; key <= kLights; ++key)
    {
        entities.positions[key] = vect2f(static_cast<float>(key), 0.0f);
        lights.AddLight(vect2f(), 2.0f, key, 0, CColour());
    }
    // The first, the last, a run in the middle and every seventh go.
    for (int key = 1; key <= kLights; ++key)
        if (key == 1 || key == kLights || (key >= 18 && key <= 22) || key % 7 == 0)
            entities.positions.erase(key);
    for (auto& entry : entities.positions)
        entry.second = vect2f(entry.second.x, 100.0f + entry.second.x);

    lights.Update(16);

    ASSERT_EQ(lights.GetLightCount(), static_cast<int>(entities.positions.size()));
    std::map<int, int> seen;
    for (int i = 0; i < lights.GetLightCount(); ++i)
    {
        const CLightMap::LightRecord& light = lights.GetLight(i);
        ++seen[light.entityId];
        const auto entity = entities.positions.find(light.entityId);
        ASSERT_NE(entity, entities.positions.end()) << "light of a gone entity " << light.entityId;
        EXPECT_EQ(light.position, entity->second) << "light of entity " << light.entityId;
    }
    for (const auto& entry : entities.positions)
        EXPECT_EQ(seen[entry.first], 1) << "entity " << entry.first;
}

// Shared out in ranges, run in any order (as threads finish), the lights that
// stay keep the order a light-by-light walk leaves: it judges lights in list
// order, and the last light, moved into a freed slot, is judged next.
TEST(LightMapLights, LightsSharedOutInRangesStayInTheOrderOfALightByLightWalk)
{
    // Keys 1 to 6 follow entities, 2 and 3 of which are gone, and key 7's
    // timed light runs out in this update. The walk keeps 1; removes 2, 7
    // moving in; removes 7, 6 moving in and staying; removes 3, 5 moving in
    // and staying; keeps 4.
    const std::vector<int> expected = {1, 6, 5, 4};
    for (const size_t range : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{64}})
    {
        FakeEntities entities;
        CLightMap lights(entities.Lookup());
        for (int key = 1; key <= 6; ++key)
        {
            entities.positions[key] = vect2f(static_cast<float>(key), 1.0f);
            lights.AddLight(vect2f(), 2.0f, key, 0, CColour());
        }
        lights.AddLight(vect2f(), 2.0f, 7, 16, CColour());
        entities.positions[7] = vect2f(7.0f, 1.0f);
        entities.positions.erase(2);
        entities.positions.erase(3);
        size_t ranges = 0;
        if (range != 0) // 0: no sharing, the calling thread walks them all
            lights.SetParallelFor(
                [range, &ranges](size_t count, const CLightMap::RangeWork& work)
                {
                    // The last range first, as a late thread might leave them.
                    for (size_t end = count; end > 0;)
                    {
                        const size_t begin = (end - 1) / range * range;
                        work(begin, end);
                        end = begin;
                        ++ranges;
                    }
                });

        lights.Update(16);

        std::vector<int> kept;
        for (int i = 0; i < lights.GetLightCount(); ++i)
        {
            kept.push_back(lights.GetLight(i).entityId);
            EXPECT_EQ(lights.GetLight(i).position, entities.positions[kept.back()])
                << "ranges of " << range << ": light of entity " << kept.back();
        }
        EXPECT_EQ(kept, expected) << "ranges of " << range;
        if (range != 0)
        {
            EXPECT_EQ(ranges, (7 + range - 1) / range) << "the update was not shared out";
        }
    }
}

class LightMapDraw : public CGLTest
{
protected:
    void SetUp() override
    {
        CGLTest::SetUp();
        ASSERT_TRUE(LoadGameAtlases());
    }
    void TearDown() override
    {
        CTextureManager::GetInstance().Clear();
        CGLTest::TearDown();
    }
};

TEST_F(LightMapDraw, TheTextureIsHalfTheScreenAndMadeOnce)
{
    struct Case
    {
        int screenWidth, screenHeight, width, height;
    };
    for (const Case& c : {Case{1024, 768, 512, 384}, Case{1023, 767, 511, 383}, Case{128, 96, 64, 48}})
    {
        CLightMap lights;
        lights.Init(c.screenWidth, c.screenHeight);
        EXPECT_EQ(lights.GetWidth(), c.width);
        EXPECT_EQ(lights.GetHeight(), c.height);
        ASSERT_NE(lights.GetFramebuffer(), 0u);
        const GLuint texture = lights.GetTexture();
        lights.Init(c.screenWidth, c.screenHeight);
        EXPECT_EQ(lights.GetTexture(), texture);
        lights.Release();
        EXPECT_EQ(lights.GetTexture(), 0u);
        EXPECT_EQ(lights.GetFramebuffer(), 0u);
        lights.Init(c.screenWidth, c.screenHeight);
        EXPECT_NE(lights.GetTexture(), 0u);
    }
}

// The ground is grey 100; a light brightens it where it shines, a fading
// light less so, and the rest of the ground keeps its colour: the map never
// darkens anything.
TEST_F(LightMapDraw, LightsBrightenTheGroundAndLeaveTheRestAsItWas)
{
    const int w = m_gl.Width();
    const int h = m_gl.Height();
    CLightMap lights;
    lights.Init(w, h);
    ASSERT_NE(lights.GetFramebuffer(), 0u);
    lights.AddLight(vect2f(32, 32), 16.0f, 0, 0, CColour(0.4f, 0.4f, 0.4f, 0.4f));
    lights.AddLight(vect2f(96, 96), 16.0f, 0, 1000, CColour(0.4f, 0.4f, 0.4f, 0.4f));
    lights.Update(500);

    m_gl.ResetState(100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1.0f);
    lights.Render(rectf(0, float(w), 0, float(h)));
    // The game's viewport comes back; the ground is still the grey it was.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], w);
    EXPECT_EQ(viewport[3], h);
    EXPECT_EQ(m_gl.ReadPixel(32, 32).r, 100);

    lights.DrawOverlay();
    m_gl.SaveScreenshotIfAsked("KRELVANE_LIGHTMAP_SCREENSHOT");
    const int full = m_gl.ReadPixel(32, 32).r;
    const int half = m_gl.ReadPixel(96, 96).r;
    // Full: 2 x (0.5 + 0.4) x 100 = 180; half strength: 2 x 0.7 x 100 = 140.
    EXPECT_NEAR(full, 180, 6);
    EXPECT_NEAR(half, 140, 6);
    for (const auto& dark : {std::pair<int, int>(64, 64), {5, 120}, {120, 5}, {64, 10}})
        EXPECT_NEAR(m_gl.ReadPixel(dark.first, dark.second).r, 100, 2) << dark.first << ", " << dark.second;
}

TEST_F(LightMapDraw, WithoutGLObjectsNothingIsDrawn)
{
    const int w = m_gl.Width();
    const int h = m_gl.Height();
    CLightMap lights;
    lights.AddLight(vect2f(32, 32), 16.0f, 0, 0, CColour(1.0f, 1.0f, 1.0f, 1.0f));
    m_gl.ResetState(100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1.0f);
    lights.Render(rectf(0, float(w), 0, float(h)));
    lights.DrawOverlay();
    EXPECT_EQ(m_gl.ReadPixel(32, 32).r, 100);
}
