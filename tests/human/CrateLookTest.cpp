// What a player sees of the crates lying in a level: each one its own
// colours, so that a build-point crate, a weapon, an upgrade, a prop and a
// supply crate tell apart at a glance.

#include "human/APCrate.h"
#include "human/BPCrate.h"
#include "human/PropCrate.h"
#include "human/UPCrate.h"
#include "human/UpgradeCrate.h"
#include "human/WeaponCrate.h"
#include "support/HeadlessWorld.h"
#include "support/WorldLookTest.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
constexpr int kWidth = 800;
constexpr int kHeight = 320;
// Pixels per world unit in the picture.
constexpr float kZoom = 24.0f;
const vect2f kCentre(100.0f, 100.0f);

using Pixel = CGLTestContext::Pixel;

class CrateLookTest : public CWorldLookTest
{
protected:
    CrateLookTest() : CWorldLookTest(kWidth, kHeight, kZoom, kCentre) { m_placeAtZeroAngle = true; }
};

// The marks each crate is drawn with.
bool IsCyanCore(const Pixel& p)
{
    return p.b > 200 && p.g > 180 && p.r < 180;
}
bool IsGunOrange(const Pixel& p)
{
    return p.r > 225 && p.g > 110 && p.g < 150 && p.b < 70;
}
bool IsArrowGreen(const Pixel& p)
{
    return p.g > 200 && p.r > 150 && p.r < 220 && p.b < 140;
}
bool IsSupplyRed(const Pixel& p)
{
    return p.r > 170 && p.g < 90 && p.b < 80;
}
bool IsPropGold(const Pixel& p)
{
    return p.r > 170 && p.r < 225 && p.g > 145 && p.g < 180 && p.b > 40 && p.b < 100;
}

TEST_F(CrateLookTest, EachCrateShowsItsOwnMark)
{
    m_world = MakeHeadlessWorld(200.0f, 200.0f);
    IEntityWorld& entities = EntitiesOf(*m_world);
    struct Spot
    {
        CEntity* crate;
        std::function<bool(const Pixel&)> mark;
        const char* name;
    };
    const float y = kCentre.y;
    std::vector<Spot> spots = {
        {Place(new CBPCrate(&entities, vect2f(88.0f, y))), IsCyanCore, "build-point crate"},
        {Place(new CWeaponCrate(&entities, vect2f(94.0f, y))), IsGunOrange, "weapon crate"},
        {Place(new CUpgradeCrate(&entities, vect2f(100.0f, y))), IsArrowGreen, "upgrade crate"},
        {Place(new CPropCrate(&entities, vect2f(106.0f, y))), IsPropGold, "prop crate"},
        {Place(new CUPCrate(&entities, vect2f(113.0f, y))), IsSupplyRed, "supply crate"},
    };
    std::vector<CEntity*> all;
    for (const Spot& spot : spots)
    {
        spot.crate->SetAngle(0.0f);
        ASSERT_TRUE(spot.crate->GetAnimationPlayer().HasFrames()) << spot.name << " has its drawing";
        all.push_back(spot.crate);
    }
    all.push_back(Place(new CAPCrate(&entities, vect2f(100.0f, y - 5.0f))));
    Draw(all);
    for (size_t i = 0; i < spots.size(); ++i)
    {
        EXPECT_GT(Count(spots[i].crate->GetPos(), 1.5f, spots[i].mark), 10) << spots[i].name;
        // Only that crate carries its mark: the neighbours do not.
        for (size_t j = 0; j < spots.size(); ++j)
            if (j != i)
            {
                EXPECT_EQ(Count(spots[j].crate->GetPos(), 1.0f, spots[i].mark), 0)
                    << spots[i].name << " mark on the " << spots[j].name;
            }
    }
    m_gl.SaveScreenshotIfAsked("KRELVANE_CRATE_LOOK_SCREENSHOT");
}
} // namespace
