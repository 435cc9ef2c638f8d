// What a player sees of the marines: every weapon class in its own colour,
// a blow with the weapon's butt that lunges ahead, and a marine that walks
// is drawn where it went.

#include "human/Human.h"
#include "render/Animation.h"
#include "render/TextureManager.h"
#include "support/HeadlessWorld.h"
#include "support/WorldLookTest.h"
#include "world/contracts/Commandable.h"
#include "world/core/EntityWorld.h"
#include "world/core/WeaponType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 960;
constexpr int kHeight = 320;
constexpr float kZoom = 40.0f;
const vect2f kCentre(100.0f, 100.0f);

class MarineLookTest : public CWorldLookTest
{
protected:
    MarineLookTest() : CWorldLookTest(kWidth, kHeight, kZoom, kCentre) {}
    CHuman* Place(const vect2f& at, int weaponType)
    {
        auto* marine = new CHuman(&EntitiesOf(*m_world), at);
        marine->SetWeaponType(weaponType);
        marine->SetAngle(0.0f);
        EntitiesOf(*m_world).AddEntity(marine, true);
        return marine;
    }
    void Draw(const std::vector<CHuman*>& marines) { CWorldLookTest::Draw({marines.begin(), marines.end()}); }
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
                    sum += p.r * 3 + p.g * 5 + p.b * 7 + (px - x) * 11 + (py - y) * 13;
                }
            }
        if (signature)
            *signature = sum;
        return drawn;
    }
    // The rightmost column unlike the floor in a square of the half side
    // (units) at pos; -1 when nothing is drawn there.
    int RightmostDrawn(const vect2f& pos, float halfSide)
    {
        const int x = static_cast<int>(kWidth / 2.0f + (pos.x - kCentre.x) * kZoom);
        const int y = static_cast<int>(kHeight / 2.0f + (pos.y - kCentre.y) * kZoom);
        const int half = static_cast<int>(halfSide * kZoom);
        for (int px = std::min(x + half, kWidth - 1); px >= std::max(x - half, 0); --px)
            for (int py = std::max(y - half, 0); py < std::min(y + half, kHeight); ++py)
            {
                const CGLTestContext::Pixel p = m_gl.ReadPixel(px, py);
                if (std::abs(p.r - 31) + std::abs(p.g - 31) + std::abs(p.b - 36) > 40)
                    return px;
            }
        return -1;
    }
};

TEST_F(MarineLookTest, EveryClassShowsInItsOwnColours)
{
    m_world = MakeHeadlessWorld(200.0f, 200.0f);
    std::vector<CHuman*> squad;
    for (int type = WT_AUTORIFLE; type <= WT_OFFICER; ++type)
        squad.push_back(Place(kCentre + vect2f(-10.5f + 3.0f * (type - 1), 0.0f), type));
    MergePendingEntitiesOf(*m_world);
    for (CHuman* marine : squad)
        ASSERT_TRUE(marine->GetAnimationPlayer().HasFrames()) << "the marines' drawings are in the atlases";

    Draw(squad);
    std::set<long> signatures;
    for (CHuman* marine : squad)
    {
        long signature = 0;
        EXPECT_GT(CountDrawn(marine->GetPos(), 1.4f, &signature), 30) << "class " << marine->GetWeaponType();
        signatures.insert(signature);
    }
    EXPECT_EQ(signatures.size(), squad.size()) << "no two classes look alike";
    m_gl.SaveScreenshotIfAsked("KRELVANE_MARINE_LOOK_SCREENSHOT");
}

// A marine facing right strikes in two frames: the wind-up, then the blow
// that reaches past where its idle drawing ends. The armed flag is always
// cleared before a strike, so only the fighting ("A") name is asked for.
TEST_F(MarineLookTest, EveryClassStrikesWithALungeAhead)
{
    m_world = MakeHeadlessWorld(200.0f, 200.0f);
    for (int type = WT_AUTORIFLE; type <= WT_OFFICER; ++type)
    {
        SCOPED_TRACE(type);
        CHuman* marine = Place(kCentre, type);
        MergePendingEntitiesOf(*m_world);
        Draw({marine});
        const int idleRight = RightmostDrawn(kCentre, 2.0f);
        ASSERT_GT(idleRight, 0);

        marine->SetAnimationByName(std::string(CHuman::GetAnimPrefix(type)) + "StrikeA", true);
        ASSERT_EQ(2, marine->GetAnimationPlayer().GetAnimation()->GetFrameCount())
            << "the strike is in the atlases";
        // The entity's own clock alone, so no order or target of the
        // marine's changes its animation meanwhile.
        marine->CEntity::Update(100);
        ASSERT_EQ(1, marine->GetAnimationPlayer().GetFrame());
        Draw({marine});
        if (type == WT_AUTORIFLE)
            m_gl.SaveScreenshotIfAsked("KRELVANE_MARINE_STRIKE_SCREENSHOT");
        EXPECT_GT(RightmostDrawn(kCentre, 2.0f), idleRight + 4) << "the blow lunges ahead";
        marine->Kill();
        MergePendingEntitiesOf(*m_world);
    }
}

TEST_F(MarineLookTest, AMovedMarineIsDrawnWhereItWent)
{
    m_world = MakeHeadlessWorld(200.0f, 200.0f);
    SetGamePhaseOf(*m_world, GS_RUNNING);
    const vect2f start = kCentre + vect2f(-8.0f, 0.0f);
    const vect2f goal = kCentre + vect2f(8.0f, 0.0f);
    CHuman* marine = Place(start, WT_AUTORIFLE);
    MergePendingEntitiesOf(*m_world);
    Draw({marine});
    ASSERT_GT(CountDrawn(start, 1.4f), 30);
    EXPECT_EQ(CountDrawn(goal, 1.4f), 0);

    marine->GetCommandable()->IssueCommandAt(ICommandable::CT_MOVE, goal, nullptr, false);
    for (int t = 0; t < 10000 && !marine->GetIsIdle(); t += 16)
        StepWorld(*m_world, 16);
    ASSERT_TRUE(marine->GetIsIdle());
    Draw({marine});
    EXPECT_EQ(CountDrawn(start, 1.4f), 0);
    EXPECT_GT(CountDrawn(goal, 1.4f), 30);
}
} // namespace

// A blow plays once. A marine that stands when it ends takes up its idle
// drawing again at once, rather than holding the blow's last frame until
// something else moves it.
TEST_F(MarineLookTest, AStandingMarineTakesUpItsIdleDrawingWhenABlowEnds)
{
    m_world = MakeHeadlessWorld(200.0f, 200.0f);
    SetGamePhaseOf(*m_world, GS_RUNNING);
    CHuman* marine = Place(kCentre, WT_AUTORIFLE);
    MergePendingEntitiesOf(*m_world);
    marine->SetAnimationByName("RifleStrikeA", true);
    const CAnimation* strike = marine->GetAnimationPlayer().GetAnimation();
    ASSERT_TRUE(strike && !strike->GetLoop()) << "the blow is in the atlases and plays once";
    // The blow's last frame, reaching ahead.
    marine->CEntity::Update(100);
    Draw({marine});
    const int blowRight = RightmostDrawn(kCentre, 2.0f);
    ASSERT_GT(blowRight, 0);

    for (int t = 0; t < 3000 && marine->GetAnimationPlayer().GetAnimation() == strike; t += 16)
        marine->Update(16);
    const std::string idle = std::string("RifleIdle") + (marine->GetIsEnabled() ? "P" : "A");
    EXPECT_EQ(marine->GetAnimationPlayer().GetAnimation(), CTextureManager::GetInstance().GetAnimation(idle));
    Draw({marine});
    m_gl.SaveScreenshotIfAsked("KRELVANE_MARINE_BLOW_ENDED_SCREENSHOT");
    EXPECT_LT(RightmostDrawn(kCentre, 2.0f), blowRight - 4) << "the blow no longer reaches ahead";
}
