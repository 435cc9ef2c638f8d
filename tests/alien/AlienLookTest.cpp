// What a player sees of the mobile aliens: each kind in its own shape and
// colour, the sand king far larger than the rest, the walk moving its legs.

#include "alien/BruteZombie.h"
#include "alien/SandKing.h"
#include "alien/Spitter.h"
#include "alien/SuicideZombie.h"
#include "alien/Zombie.h"
#include "support/HeadlessWorld.h"
#include "support/WorldLookTest.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int kWidth = 960;
constexpr int kHeight = 320;
constexpr float kZoom = 40.0f;
const vect2f kCentre(100.0f, 100.0f);

class AlienLookTest : public CWorldLookTest
{
protected:
    AlienLookTest() : CWorldLookTest(kWidth, kHeight, kZoom, kCentre) {}
    template <class Kind> Kind* Place(float x)
    {
        auto* alien = new Kind(&EntitiesOf(*m_world), kCentre + vect2f(x, 0.0f));
        alien->SetAngle(0.0f);
        EntitiesOf(*m_world).AddEntity(alien, true);
        return alien;
    }
    // Pixels unlike the floor in a square of the half side (units) at pos,
    // and their sum of colour, to tell pictures apart.
    int CountDrawn(const vect2f& pos, float halfSide, long* signature = nullptr)
    {
        const int x = static_cast<int>(kWidth / 2.0f + (pos.x - kCentre.x) * kZoom);
        const int y = static_cast<int>(kHeight / 2.0f + (pos.y - kCentre.y) * kZoom);
        const int half = static_cast<int>(halfSide * kZoom);
        int drawn = 0;
        long sum = 0;
        for (int py = y - half; py < y + half; ++py)
            for (int px = x - half; px < x + half; ++px)
            {
                if (px < 0 || py < 0 || px >= kWidth || py >= kHeight)
                    continue;
                const CGLTestContext::Pixel p = m_gl.ReadPixel(px, py);
                if (std::abs(p.r - 31) + std::abs(p.g - 31) + std::abs(p.b - 36) > 40)
                {
                    ++drawn;
                    sum += p.r * 3 + p.g * 5 + p.b * 7 + px * 11 + py * 13;
                }
            }
        if (signature)
            *signature = sum;
        return drawn;
    }
};

TEST_F(AlienLookTest, EachKindShowsItsOwnShapeAndTheWalkMovesItsLegs)
{
    m_world = MakeHeadlessWorld(200.0f, 200.0f);
    CZombie* zombie = Place<CZombie>(-9.0f);
    CSpitter* spitter = Place<CSpitter>(-5.0f);
    CSuicideZombie* enraged = Place<CSuicideZombie>(-1.0f);
    CBruteZombie* brute = Place<CBruteZombie>(3.5f);
    CSandKing* king = Place<CSandKing>(9.0f);
    king->SetHPFraction(1.0f);
    MergePendingEntitiesOf(*m_world);
    const std::vector<CEntity*> all{zombie, spitter, enraged, brute, king};
    for (CEntity* alien : all)
        ASSERT_TRUE(alien->GetAnimationPlayer().HasFrames()) << "the aliens' drawings are in the atlases";

    Draw(all);
    std::vector<int> drawn;
    for (CEntity* alien : all)
        drawn.push_back(CountDrawn(alien->GetPos(), 1.9f));
    for (size_t i = 0; i < drawn.size(); ++i)
        EXPECT_GT(drawn[i], 30) << "kind " << i << " shows";
    EXPECT_GT(drawn[3], drawn[0]) << "a brute is bigger than a basic alien";
    EXPECT_GT(drawn[4], drawn[3] + drawn[3] / 2) << "and a sand king bigger still";
    m_gl.SaveScreenshotIfAsked("KRELVANE_ALIEN_LOOK_SCREENSHOT");

    // Walking: the legs swing from frame to frame.
    zombie->SetAnimationByName("NormalZombieWalk", true);
    Draw({zombie});
    long first = 0;
    CountDrawn(zombie->GetPos(), 1.0f, &first);
    const int frame = zombie->GetAnimationPlayer().GetFrame();
    zombie->CEntity::Update(120); // the animation only, not the walk
    ASSERT_NE(zombie->GetAnimationPlayer().GetFrame(), frame);
    Draw({zombie});
    long second = 0;
    CountDrawn(zombie->GetPos(), 1.0f, &second);
    EXPECT_NE(first, second) << "the next frame of the walk differs";
}
} // namespace
