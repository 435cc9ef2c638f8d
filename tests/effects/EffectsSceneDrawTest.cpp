#include "effects/BloodSplat.h"
#include "effects/DebrisExplosion.h"
#include "effects/ExplosionGraphic.h"
#include "effects/FireballGraphic.h"
#include "effects/FlameTrail.h"
#include "effects/PlasmaTrail.h"
#include "effects/Ricochet.h"
#include "effects/RibbonTrail.h"
#include "effects/Silhouette.h"

#include "EffectLookTest.h"
#include "support/TestEntity.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kStep = 16;
constexpr int kSize = 512;
// The picture shows 64 x 64 units of a dusty floor, 8 pixels to the unit.
constexpr float kPixelsPerUnit = 8.0f;

// A projectile stand-in the scene moves by hand.
class CFlyer : public CTestEntity
{
public:
    CFlyer(IEntityWorld* world, const vect2f& from, const vect2f& velocity) : CTestEntity(world, from, 0.3f)
    {
        m_vel = velocity;
    }
    void Fly(int dt) { m_pos += m_vel * (dt / 1000.0f); }
};

class EffectsSceneDrawTest : public CEffectLookTest
{
protected:
    EffectsSceneDrawTest() : CEffectLookTest(kSize, kPixelsPerUnit, CColour(0.35f, 0.33f, 0.3f, 1.0f)) {}

    // Pixels of the rectangle (in units) that differ from the floor by more
    // than the tolerance in any channel.
    int Changed(float x0, float y0, float x1, float y1, int tolerance = 24)
    {
        int count = 0;
        for (int y = int(y0 * kPixelsPerUnit); y < int(y1 * kPixelsPerUnit); ++y)
            for (int x = int(x0 * kPixelsPerUnit); x < int(x1 * kPixelsPerUnit); ++x)
            {
                const CGLTestContext::Pixel p = m_gl.ReadPixel(x, y);
                count += std::abs(p.r - 89) > tolerance || std::abs(p.g - 84) > tolerance ||
                         std::abs(p.b - 77) > tolerance;
            }
        return count;
    }
};
} // namespace

// A moment of battle on one floor: a blast with its flash, fireball and
// debris (upper left), blood splashed on the floor (lower left), a spike's
// ribbon and a ricochet where it glanced off (lower right), a blast grenade's
// flame trail and a sap shell's plasma trail (upper right), and the fading
// after-image of a building in the middle. Each lands in its own place.
TEST_F(EffectsSceneDrawTest, ABattleSceneWithEveryEffect)
{
    IEntityWorld* w = Entities();
    CExplosionGraphic flash(w, vect2f(16, 48), 5.0f, "ExplosionPhysical", 500);
    CFireballGraphic fireball(w, vect2f(16, 48), 6.0f);
    CDebrisExplosion debris(w, "StructDebris", vect2f(16, 48), 3.0f, true);
    CBloodSplat splat(w, vect2f(14, 14), 1.6f);

    auto* spike = new CFlyer(w, vect2f(34, 8), vect2f(60, 30));
    auto* grenade = new CFlyer(w, vect2f(36, 36), vect2f(40, 30));
    auto* shell = new CFlyer(w, vect2f(36, 58), vect2f(60, -12));
    for (CEntity* e :
         {static_cast<CEntity*>(spike), static_cast<CEntity*>(grenade), static_cast<CEntity*>(shell)})
        w->AddEntity(e, true);
    CRibbonTrail ribbon(w, spike);
    CFlameTrail flame(w, grenade->GetPos(), grenade->GetVel());
    flame.SetFollowed(grenade->GetHandleKey())->SetLength(60.0f);
    CPlasmaTrail plasma(w, shell->GetPos(), shell->GetVel());
    plasma.SetOwner(shell->GetHandleKey());

    auto* building = new CTestEntity(w, vect2f(32, 32), 3.0f);
    building->SetAnimationByName("CapturePointAlien", true);
    w->AddEntity(building, true);
    CSilhouette image(w, building, 1200);
    image.SetColour(CColour(0.3f, 0.8f, 1.0f, 0.0f));
    image.SetFadeExponent(2.0f);

    for (int t = 0; t < 288; t += kStep)
    {
        for (CFlyer* f : {spike, grenade, shell})
            f->Fly(kStep);
        flash.Update(kStep);
        fireball.Update(kStep);
        debris.Update(kStep);
        splat.Update(kStep);
        ribbon.Update(kStep);
        flame.Update(kStep);
        plasma.Update(kStep);
        image.Update(kStep);
    }
    CRicochet ricochet(w, spike->GetPos().x, spike->GetPos().y, 30.0f, "RicochetNormal");
    ricochet.Update(kStep);

    // In the world's draw order: by layer.
    image.Draw();    // the building's layer
    ribbon.Draw();   // 18
    splat.Draw();    // 19
    ricochet.Draw(); // 21
    flame.Draw();    // 24
    plasma.Draw();   // 24
    flash.Draw();    // 25
    fireball.Draw(); // 25
    debris.Draw();   // 25
    m_gl.SaveScreenshotIfAsked("KRELVANE_EFFECTS_SCENE_SHOT");

    EXPECT_GT(Changed(4, 36, 28, 60), 2000) << "the blast";
    EXPECT_GT(Changed(4, 4, 24, 24), 1000) << "the blood";
    EXPECT_GT(Changed(34, 6, 52, 20), 200) << "the ribbon and the ricochet";
    EXPECT_GT(Changed(36, 36, 50, 46), 150) << "the flame trail";
    EXPECT_GT(Changed(36, 52, 54, 60), 100) << "the plasma trail";
    EXPECT_GT(Changed(29, 29, 35, 35), 200) << "the after-image";
    EXPECT_LT(Changed(56, 22, 64, 30), 10) << "the floor where nothing happens";
}
