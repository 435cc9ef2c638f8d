#include "effects/EffectServices.h"
#include "effects/Ricochet.h"
#include "effects/Silhouette.h"

#include "TestAnimations.h"
#include "engine/ColourManager.h"
#include "render/TextureManager.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
constexpr int kStep = 16;

class SilhouetteTest : public ::testing::Test
{
protected:
    SilhouetteTest() : game(MakeHeadlessWorld()), world(EntitiesOf(*game))
    {
        LoadTestAnimations();
        source = new CTestEntity(&world, vect2f(30, 40), 2.0f);
        source->SetAnimationByName("TestLoop", true);
        source->SetAngle(35.0f);
        source->SetDrawLayer(12);
        world.AddEntity(source, true);
    }
    ~SilhouetteTest() override { ClearTestAnimations(); }

    HeadlessWorld game;
    IEntityWorld& world;
    CTestEntity* source = nullptr;
};
} // namespace

// The tint falls from the base colour to nothing as (left / total)^exponent.
TEST_F(SilhouetteTest, FadesByItsExponent)
{
    const CColour base(0.8f, 0.4f, 0.2f, 0.6f);
    const struct
    {
        float exponent;
        int elapsed;
        float factor;
    } cases[] = {
        {1.0f, 480, 0.5f}, {2.0f, 480, 0.25f}, {2.0f, 720, 0.0625f}, {0.5f, 720, 0.5f}, {1.0f, 0, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.exponent << " at " << c.elapsed);
        CSilhouette image(&world, source, 960);
        image.SetColour(base);
        image.SetFadeExponent(c.exponent);
        for (int t = 0; t < c.elapsed; t += kStep)
            image.Update(kStep);
        EXPECT_NEAR(image.GetColour().r, base.r * c.factor, 1e-5f);
        EXPECT_NEAR(image.GetColour().a, base.a * c.factor, 1e-5f);
        EXPECT_FALSE(image.GetIsDead());
    }
}

// The tint comes from the base colour at each update; until the first one
// the after-image wears the entity's own tint (its creators set a colour at
// once). Never given a colour, it adds white light (alpha 0) until it fades.
TEST_F(SilhouetteTest, WithoutAColourItGlowsWhite)
{
    CSilhouette image(&world, source, 1000);
    EXPECT_EQ(image.GetColour(), CColour(1.0f, 1.0f, 1.0f, 1.0f)) << "the entity's own tint";
    EXPECT_EQ(image.GetBaseColour(), CColour(1.0f, 1.0f, 1.0f, 0.0f));
    image.Update(500);
    EXPECT_FLOAT_EQ(image.GetColour().r, 0.5f);
    EXPECT_FLOAT_EQ(image.GetColour().g, 0.5f);
    EXPECT_EQ(image.GetColour().a, 0.0f);
}

// A frozen copy: where the source stood, as it looked, however the source
// moves on or leaves.
TEST_F(SilhouetteTest, KeepsTheSourcesLookFrozen)
{
    source->Update(kTestFrameMs + 1);
    ASSERT_EQ(source->GetAnimationPlayer().GetFrame(), 1);
    source->SetCullRadius(6.0f);
    CSilhouette image(&world, source, 1000);
    EXPECT_EQ(image.GetPos().x, 30.0f);
    EXPECT_EQ(image.GetPos().y, 40.0f);
    EXPECT_EQ(image.GetAngle(), 35.0f);
    EXPECT_EQ(image.GetDrawLayer(), 12);
    // The look, the place and the layer; not the culling circle, so it is
    // drawn wherever the view is.
    EXPECT_LE(image.GetCullRadius(), 0.0f);
    // The world frees the source once it is dead: take its animation first.
    CAnimation* animation = source->GetAnimationPlayer().GetAnimation();
    source->Kill();
    SimulateWorld(*game, kStep);
    for (int t = 0; t < 3 * kTestFrameMs; t += kStep)
        image.Update(kStep);
    EXPECT_EQ(image.GetAnimationPlayer().GetFrame(), 1) << "frozen";

    CAnimationPlayer other;
    other.SetAnimation(animation);
    image.SetAnimation(other);
    image.Update(3 * kTestFrameMs);
    EXPECT_EQ(image.GetAnimationPlayer().GetFrame(), 0) << "another frame, frozen too";
}

// It dies in the step its time runs out, at (0, 0, 0, 0); a lifetime of 0
// is over at once.
TEST_F(SilhouetteTest, EndsWhenItsTimeRunsOut)
{
    for (int lifetime : {100, 96, 0})
    {
        SCOPED_TRACE(lifetime);
        CSilhouette image(&world, source, lifetime);
        image.SetColour(CColour(1, 1, 1, 1));
        int steps = 0;
        while (!image.GetIsDead() && steps < 100)
        {
            image.Update(kStep);
            ++steps;
        }
        EXPECT_EQ(steps, lifetime == 0 ? 1 : (lifetime + kStep - 1) / kStep);
        EXPECT_EQ(image.GetRemaining(), 0);
        EXPECT_EQ(image.GetColour().a, 0.0f);
    }
}

// The services make a tinted after-image, a ricochet in its colour, and
// nothing of no source.
TEST_F(SilhouetteTest, TheServicesMakeAfterImagesAndRicochets)
{
    CEffectServices services(world);
    std::unique_ptr<CEntity> image(services.Make(LastingRequest::Silhouette(source, 500, "White")));
    ASSERT_NE(dynamic_cast<CSilhouette*>(image.get()), nullptr);
    EXPECT_EQ(static_cast<CSilhouette*>(image.get())->GetBaseColour().a,
              CColourManager::GetInstance().GetColour("White").a);
    EXPECT_EQ(services.Make(LastingRequest::Silhouette(nullptr, 500, "White")), nullptr);

    // A marine called back leaves a second of the teleporter's glow, fading
    // fast at first (exponent 2: a quarter left half-way).
    std::unique_ptr<CEntity> called(services.Make(LastingRequest::AfterImage(source)));
    auto* afterImage = dynamic_cast<CSilhouette*>(called.get());
    ASSERT_NE(afterImage, nullptr);
    const CColour teleport = CColourManager::GetInstance().GetColour("TeleportAfterimage");
    EXPECT_EQ(afterImage->GetBaseColour().b, teleport.b);
    afterImage->Update(500);
    EXPECT_FLOAT_EQ(afterImage->GetColour().b, teleport.b * 0.25f);
    EXPECT_FALSE(afterImage->GetIsDead());
    afterImage->Update(500);
    EXPECT_TRUE(afterImage->GetIsDead());
    EXPECT_EQ(services.Make(LastingRequest::AfterImage(nullptr)), nullptr);

    std::unique_ptr<CEntity> flash(
        services.Flash(FlashRequest::Ricochet(vect2f(3, 4), 90.0f, "TestTwoFrames")));
    ASSERT_NE(dynamic_cast<CRicochet*>(flash.get()), nullptr);
    EXPECT_EQ(flash->GetPos().x, 3.0f);
    EXPECT_EQ(flash->GetAngle(), 90.0f);
    EXPECT_EQ(flash->GetDrawLayer(), 21);
}

// An after-image asked for fades by the request's exponent; one of a part
// drawn apart from its entity (a gun's head) freezes the part's present frame,
// not the entity's, nor the part's first.
TEST_F(SilhouetteTest, TheServicesFadeByTheRequestsExponentAndFreezeAPartsFrame)
{
    CEffectServices services(world);
    CAnimationPlayer head;
    head.SetAnimation(CTextureManager::GetInstance().GetAnimation("TestTwoFrames"));
    head.Update(kTestFrameMs + 1);
    ASSERT_EQ(head.GetFrame(), 1);
    ASSERT_EQ(source->GetAnimationPlayer().GetFrame(), 0);
    const struct
    {
        const char* name;
        LastingRequest request;
        float exponent;
        CAnimation* animation;
        int frame;
    } cases[] = {
        {"even", LastingRequest::Silhouette(source, 960, "White"), 1.0f,
         source->GetAnimationPlayer().GetAnimation(), 0},
        {"fast, then slowly", LastingRequest::Silhouette(source, 960, "White", 2.0f), 2.0f,
         source->GetAnimationPlayer().GetAnimation(), 0},
        {"a head", LastingRequest::PartSilhouette(source, head, 960, "White", 2.0f), 2.0f,
         head.GetAnimation(), 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CEntity> made(services.Make(c.request));
        auto* image = dynamic_cast<CSilhouette*>(made.get());
        ASSERT_NE(image, nullptr);
        image->Update(480);
        EXPECT_NEAR(image->GetColour().g, image->GetBaseColour().g * std::pow(0.5f, c.exponent), 1e-5f);
        EXPECT_EQ(image->GetAnimationPlayer().GetAnimation(), c.animation);
        image->Update(3 * kTestFrameMs);
        EXPECT_EQ(image->GetAnimationPlayer().GetFrame(), c.frame) << "frozen";
    }
}

// The flash keeps its size for most of its run, shrinking to 0.3 at the end.
TEST(RicochetSizeTest, ShrinksOnlyAtTheEnd)
{
    const struct
    {
        float progress, size;
    } cases[] = {{0.0f, 1.0f}, {0.5f, 1.0f - 0.7f / 16.0f}, {1.0f, 0.3f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CRicochet::SizeAt(c.progress), c.size) << c.progress;
}

// It plays its animation once and dies on the update that finds it over; an
// unknown animation dies at once.
TEST_F(SilhouetteTest, ARicochetLivesOnePassOfItsAnimation)
{
    CRicochet flash(&world, 1, 2, 0, "TestTwoFrames");
    int ms = 0;
    while (!flash.GetIsDead() && ms < 1000)
    {
        flash.Update(kStep);
        ms += kStep;
    }
    EXPECT_GT(ms, kTestFrameMs);
    EXPECT_LE(ms, 2 * kTestFrameMs + 2 * kStep);

    CRicochet unknown(&world, 1, 2, 0, "NoSuchFlash");
    unknown.Update(kStep);
    EXPECT_TRUE(unknown.GetIsDead());
    CRicochet unnamed(&world, 1, 2, 0, nullptr);
    unnamed.Update(kStep);
    EXPECT_TRUE(unnamed.GetIsDead());
}
