// What a player sees of static sparks on a saboteur: the sparks keep it
// seen, so it is drawn as itself among its sparks, where a saboteur beside it
// shows the cloak's silhouette. Set KRELVANE_SPARKS_LOOK_DIR to a folder to get
// the pictures there.

#include "effects/StaticSparks.h"
#include "render/GL.h"
#include "human/Human.h"
#include "support/HeadlessWorld.h"
#include "support/WorldLookTest.h"
#include "world/core/EntityWorld.h"
#include "world/core/WeaponType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
struct WindowSize
{
    int width;
    int height;
};

constexpr float kZoom = 40.0f;
const vect2f kCentre(100.0f, 100.0f);
constexpr int kStep = 16;
// The sparks' first tenth and a few steps more: the saboteur beside them has
// cloaked, the sparked one is kept in sight.
constexpr int kSettleMs = 200;

class SparksLookTest : public CWorldLookTest, public ::testing::WithParamInterface<WindowSize>
{
protected:
    SparksLookTest() : CWorldLookTest(GetParam().width, GetParam().height, kZoom, kCentre) {}

    CHuman* PlaceSaboteur(const vect2f& at)
    {
        auto* marine = Place(new CHuman(&EntitiesOf(*m_world), at));
        marine->SetWeaponType(WT_SABOTEUR);
        marine->SetAngle(0.0f);
        return marine;
    }
    // As the level draws them: shadow, body and the status overlays (the cloak's silhouette).
    void DrawAsTheLevelDoes(const std::vector<CEntity*>& entities)
    {
        Draw({}, kDarkFloor);
        glPushMatrix();
        glTranslatef(GetParam().width / 2.0f, GetParam().height / 2.0f, 0.0f);
        glScalef(kZoom, kZoom, 1.0f);
        glTranslatef(-kCentre.x, -kCentre.y, 0.0f);
        for (CEntity* entity : entities)
        {
            entity->DrawShadow();
            entity->Draw();
            entity->DrawStatusOverlays();
        }
        glPopMatrix();
    }
    // Pixels of the marine's own coloured body: the sparks, the floor and the
    // cloak's silhouette are all grey.
    int BodyPixels(const vect2f& at)
    {
        return Count(at, 1.0f,
                     [](const Pixel& p)
                     {
                         const int high = std::max({p.r, p.g, p.b});
                         const int low = std::min({p.r, p.g, p.b});
                         return high > 60 && high - low > 30;
                     });
    }
};
} // namespace

TEST_P(SparksLookTest, ASparkedSaboteurIsDrawnAsItselfBesideACloakedOne)
{
    MakeRunningWorld();
    CHuman* cloaked = PlaceSaboteur(vect2f(94.0f, 100.0f));
    CHuman* sparked = PlaceSaboteur(vect2f(106.0f, 100.0f));
    auto* sparks =
        (new CStaticSparks(&EntitiesOf(*m_world), sparked->GetPos()))->SetLifetime(1000)->AttachTo(sparked);
    Place(sparks);
    for (int t = 0; t < kSettleMs; t += kStep)
        StepWorld(*m_world, kStep);
    ASSERT_TRUE(cloaked->GetIsInvisible());
    ASSERT_FALSE(sparked->GetIsInvisible());

    DrawAsTheLevelDoes({cloaked, sparked, sparks});
    if (const char* dir = std::getenv("KRELVANE_SPARKS_LOOK_DIR"))
    {
        const std::string file = std::string(dir) + "/sparks_" + std::to_string(GetParam().width) + "x" +
                                 std::to_string(GetParam().height) + ".ppm";
        setenv("KRELVANE_SPARKS_LOOK_FILE", file.c_str(), 1);
        m_gl.SaveScreenshotIfAsked("KRELVANE_SPARKS_LOOK_FILE");
    }
    const int cloakedBody = BodyPixels(cloaked->GetPos());
    const int sparkedBody = BodyPixels(sparked->GetPos());
    EXPECT_GT(sparkedBody, 100);
    EXPECT_GT(sparkedBody, 4 * cloakedBody) << "the cloak's silhouette covers the other";
}

INSTANTIATE_TEST_SUITE_P(Windows, SparksLookTest,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });
