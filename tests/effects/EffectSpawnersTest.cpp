#include "effects/AnimationEffect.h"
#include "effects/BloodJet.h"
#include "effects/BloodSplat.h"
#include "effects/EffectSpawners.h"
#include "effects/ExplosionGraphic.h"
#include "effects/FireballGraphic.h"
#include "effects/ParticleStreamer.h"
#include "effects/PoisonBomb.h"
#include "effects/PoisonSplat.h"
#include "render/LightMap.h"
#include "world/contracts/BlastRequest.h"
#include "world/contracts/FlashRequest.h"
#include "world/contracts/LaunchRequest.h"
#include "world/contracts/SpillRequest.h"
#include "world/core/WorldServices.h"

#include "EffectWorldTest.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
class EffectSpawnersTest : public CEffectWorldTest
{
protected:
    void Fresh()
    {
        TearDown();
        SetUp();
    }
    int Lights() { return Entities().GetLightMap().GetLightCount(); }
    // The animation effects made, by the colour they were made in.
    int AnimationsIn(const char* colourName)
    {
        const CColour& colour = CColourManager::GetInstance().GetColour(colourName);
        int count = 0;
        for (CAnimationEffect* effect : All<CAnimationEffect>())
            count += effect->GetColour() == colour;
        return count;
    }
};
} // namespace

// What an explosion leaves besides its damage follows its damage type, taken
// as a whole value: blasts flash, scorch and burn (a fireball above radius
// 2.5, a flame puff up to it), poison puffs and stains, the rest nothing.
TEST_F(EffectSpawnersTest, AnExplosionsLookFollowsItsDamageType)
{
    struct Case
    {
        int type;
        float radius;
        int lights, splats, fireballs, flamePuffs, poisonPuffs, poisonSplats;
    };
    for (const Case& c : {
             Case{DT_NORMAL, 10.0f, 1, 1, 1, 0, 0, 0},
             Case{DT_GRENADE, 4.2f, 1, 1, 1, 0, 0, 0},
             Case{DT_EXPLOSIVE, 6.5f, 1, 1, 1, 0, 0, 0},
             Case{128, 3.0f, 1, 1, 1, 0, 0, 0},
             Case{DT_NORMAL, 2.5f, 1, 1, 0, 1, 0, 0},
             Case{DT_NORMAL, 2.6f, 1, 1, 1, 0, 0, 0},
             Case{DT_POISON, 10.0f, 0, 1, 0, 0, 1, 1},
             Case{DT_BURN, 10.0f, 0, 0, 0, 0, 0, 0},
             Case{DT_NORMAL | DT_GRENADE, 10.0f, 0, 0, 0, 0, 0, 0},
             // The radius is not checked: no circle to hurt in, but the
             // blast is still seen, as a small one.
             Case{DT_NORMAL, 0.0f, 1, 1, 0, 1, 0, 0},
             Case{DT_NORMAL, -3.0f, 1, 1, 0, 1, 0, 0},
             Case{DT_POISON, 0.0f, 0, 1, 0, 0, 1, 1},
             Case{DT_POISON, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 0, 0, 0},
         })
    {
        Fresh(); // a level of its own for each case
        SpawnExplosion(Entities(), 0, TEAM_NONE, vect2f(100, 100), c.radius, 500, 0.0f, c.type);
        const std::string what = std::to_string(c.type) + " r " + std::to_string(c.radius);
        EXPECT_EQ(Lights(), c.lights) << what;
        EXPECT_EQ(Splats(), c.splats) << what;
        EXPECT_EQ(Count<CFireballGraphic>(), c.fireballs) << what;
        EXPECT_EQ(AnimationsIn("FlamePuff"), c.flamePuffs) << what;
        EXPECT_EQ(AnimationsIn("PoisonPuff"), c.poisonPuffs) << what;
        EXPECT_EQ(Count<CPoisonSplat>(), c.poisonSplats) << what;
    }
}

TEST_F(EffectSpawnersTest, AnExplosionHurtsAndPushesAllButTheSparedSide)
{
    auto* marine = new CHitRecorder(&Entities(), vect2f(103, 100), TEAM_BLUE);
    auto* alien = new CHitRecorder(&Entities(), vect2f(97, 100), TEAM_RED);
    Entities().AddEntity(marine, true);
    Entities().AddEntity(alien, true);
    SpawnExplosion(Entities(), 77, TEAM_RED, vect2f(100, 100), 5.0f, 1000, 50.0f, DT_GRENADE);
    ASSERT_EQ(marine->hits.size(), 1u);
    EXPECT_EQ(marine->hits[0].type, DT_GRENADE);
    EXPECT_EQ(marine->hits[0].attackerKey, 77);
    EXPECT_GT(marine->GetKnockBack().x, 0.0f) << "pushed away from the centre";
    EXPECT_TRUE(alien->hits.empty());
    EXPECT_EQ(alien->GetKnockBack(), vect2f());
}

// A fire burst sets burning and pushes what fire can hurt, sparing a side and
// the fireproof, and hurts nobody directly.
TEST_F(EffectSpawnersTest, AFireExplosionIgnitesAndPushesButDealsNoDamage)
{
    auto* near = new CHitRecorder(&Entities(), vect2f(102, 100), TEAM_BLUE);
    auto* onCentre = new CHitRecorder(&Entities(), vect2f(100, 100), TEAM_BLUE);
    auto* spared = new CHitRecorder(&Entities(), vect2f(98, 100), TEAM_RED);
    auto* fireproof = new CHitRecorder(&Entities(), vect2f(100, 102), TEAM_BLUE);
    fireproof->SetImmunity(DT_BURN, true);
    auto* beyond = new CHitRecorder(&Entities(), vect2f(108, 100), TEAM_BLUE);
    for (CEntity* e :
         {(CEntity*)near, (CEntity*)onCentre, (CEntity*)spared, (CEntity*)fireproof, (CEntity*)beyond})
        Entities().AddEntity(e, true);

    SpawnFireExplosion(Entities(), 5, TEAM_RED, vect2f(100, 100), 4.0f, 1.0f, 30.0f);
    EXPECT_TRUE(near->GetIsBurning());
    EXPECT_EQ(near->GetBurnSourceKey(), 5);
    EXPECT_GT(near->GetKnockBack().x, 0.0f);
    EXPECT_TRUE(onCentre->GetIsBurning());
    EXPECT_GT(onCentre->GetKnockBack().Length(), 0.0f) << "pushed some way, not by a division by 0";
    EXPECT_TRUE(std::isfinite(onCentre->GetKnockBack().x));
    EXPECT_FALSE(spared->GetIsBurning());
    EXPECT_FALSE(fireproof->GetIsBurning());
    EXPECT_EQ(fireproof->GetKnockBack(), vect2f());
    EXPECT_FALSE(beyond->GetIsBurning());
    for (CHitRecorder* e : {near, onCentre, spared, fireproof, beyond})
        EXPECT_TRUE(e->hits.empty());
    EXPECT_EQ(Splats(), 1);
    EXPECT_EQ(Lights(), 1);
    EXPECT_EQ(Count<CExplosionGraphic>(), 1);
}

// The fire burst's push divides by its radius: 0 or a radius that is not a
// number make nothing. Any other radius is taken as given; a negative one
// reaches nobody but still scorches and flashes.
TEST_F(EffectSpawnersTest, AFireExplosionStopsOnlyWhereItsPushWouldDivideByNothing)
{
    const struct
    {
        float radius;
        int made;
    } cases[] = {
        {0.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
        {-2.0f, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.radius);
        Fresh();
        auto* near = new CHitRecorder(&Entities(), vect2f(100.5f, 100), TEAM_BLUE);
        Entities().AddEntity(near, true);
        SpawnFireExplosion(Entities(), 5, TEAM_RED, vect2f(100, 100), c.radius, 1.0f, 30.0f);
        EXPECT_FALSE(near->GetIsBurning());
        EXPECT_EQ(Splats(), c.made);
        EXPECT_EQ(Lights(), c.made);
        EXPECT_EQ(Count<CExplosionGraphic>(), c.made);
    }
}

// A dying hive throws globs of blood (a fifth at detail 0, which leaves one),
// splashes, and rings itself with seven puffs and eight stains.
TEST_F(EffectSpawnersTest, ABloodBurstScalesItsGlobsWithTheDetail)
{
    for (float detail : {1.0f, 0.0f})
    {
        Fresh();
        CDetailScope scope(detail);
        SpawnBloodBurst(Entities(), vect2f(100, 100));
        const std::vector<CParticleStreamer*> streamers = All<CParticleStreamer>();
        if (detail == 1.0f)
        {
            EXPECT_GE(streamers.size(), 5u);
            EXPECT_LE(streamers.size(), 9u);
        }
        else
            EXPECT_EQ(streamers.size(), 1u);
        for (CParticleStreamer* s : streamers)
        {
            EXPECT_EQ(s->GetParticleColour(), CColourManager::GetInstance().GetColour("BloodStreamer"));
            EXPECT_TRUE(s->HasFlag(EF_WALL_COLLIDE));
            // Each flies 5 to 20 units before it stops.
            const float distance = s->GetVel().Length() * s->GetTotalLife() / 1000.0f;
            EXPECT_GE(distance, 4.9f);
            EXPECT_LE(distance, 20.1f);
        }
        EXPECT_EQ(Count<CBloodSplat>(), 1);
        EXPECT_EQ(AnimationsIn("AlienBloodPuff"), 8);
        EXPECT_EQ(Splats(), 8);
    }
}

TEST_F(EffectSpawnersTest, BloodPuffsAndStains)
{
    struct Case
    {
        bool alien, decal;
        float detail;
        const char* colour;
    };
    for (const Case& c : {Case{true, true, 1.0f, "AlienBloodPuff"}, Case{false, true, 1.0f, "HumanBloodPuff"},
                          Case{false, false, 0.0f, "HumanBloodPuff"}})
    {
        Fresh();
        CDetailScope scope(c.detail);
        SpawnBloodPuff(Entities(), vect2f(100, 100), 1.5f, c.decal, c.alien);
        EXPECT_EQ(AnimationsIn(c.colour), 1) << c.colour;
        EXPECT_EQ(Splats(), c.decal ? 1 : 0);
    }
    // At detail 0 an alien puff is never made (it is drawn with the
    // detail's chance); the stain still is.
    Fresh();
    CDetailScope scope(0.0f);
    for (int i = 0; i < 20; ++i)
        SpawnBloodPuff(Entities(), vect2f(100, 100), 1.0f, true, true);
    EXPECT_EQ(Count<CAnimationEffect>(), 0);
    EXPECT_EQ(Splats(), 20);
}

// A stain lies within size + 1 to 1.3 x that: the quad's corners are that far
// from its centre along its axes (a sprite of the group, drawn centred).
TEST_F(EffectSpawnersTest, StainsAreAsLargeAsAskedAndInTheirColours)
{
    SpawnPoisonDecal(Entities(), vect2f(100, 100), 2.5f);
    SpawnBloodDecal(Entities(), vect2f(60, 60), 0.5f, false);
    ASSERT_EQ(Splats(), 2);
    const std::vector<DecalVertex>& v = Entities().GetSplatLayer().GetVertices();
    const CColour& p1 = CColourManager::GetInstance().GetColour("PoisonGlob1");
    const CColour& p2 = CColourManager::GetInstance().GetColour("PoisonGlob2");
    EXPECT_GE(v[0].g, std::min(p1.g, p2.g) - 1e-4f);
    EXPECT_LE(v[0].g, std::max(p1.g, p2.g) + 1e-4f);
    float far = 0.0f;
    for (int i = 0; i < 4; ++i)
        far = std::max(far, std::hypot(v[i].x - 100.0f, v[i].y - 100.0f));
    EXPECT_GT(far, 3.0f);
    EXPECT_LT(far, 1.3f * 3.5f * 1.5f);
    const CColour& h1 = CColourManager::GetInstance().GetColour("HumanBloodDecal1");
    EXPECT_GT(v[4].r, v[4].g) << "human blood is red";
    EXPECT_LE(v[4].r, std::max(h1.r, CColourManager::GetInstance().GetColour("HumanBloodDecal2").r) + 1e-4f);
}

TEST_F(EffectSpawnersTest, ABloodJetStopsWhenItsOwnerLeaves)
{
    auto* owner = new CTestEntity(&Entities(), vect2f(100, 100), 2.0f, 100);
    Entities().AddEntity(owner, true);
    SpawnBloodJet(Entities(), vect2f(100, 100), 2.0f, owner->GetHandleKey());
    ASSERT_EQ(Count<CBloodJet>(), 1);
    CBloodJet* jet = All<CBloodJet>()[0];
    EXPECT_LE((jet->GetPos() - vect2f(100, 100)).Length(), 0.9f * 2.0f + 1e-4f);
    StepWorld(*world, kStepMs);
    EXPECT_GT(jet->GetRemainingLife(), 1400);
    owner->Kill();
    StepWorld(*world, kStepMs);
    StepWorld(*world, kStepMs);
    EXPECT_EQ(jet->GetRemainingLife(), 0);
    EXPECT_GT(StepsUntilGone(jet), 0);
}

// The level's effect service is the way units and aliens reach all this: it
// makes the real effects in the level.
TEST_F(EffectSpawnersTest, TheLevelsEffectServiceMakesThem)
{
    IEffectSpawner* effects = Entities().GetServices().Find<IEffectSpawner>();
    ASSERT_NE(effects, nullptr);
    CEntity* bomb = effects->Launch(LaunchRequest::PoisonBomb(vect2f(100, 100), vect2f(120, 100)));
    ASSERT_NE(dynamic_cast<CPoisonBomb*>(bomb), nullptr);
    EXPECT_EQ(Count<CPoisonBomb>(), 1);
    CEntity* splat = effects->Spill(SpillRequest::PoisonSplat(vect2f(80, 80), 0.7f));
    ASSERT_NE(dynamic_cast<CPoisonSplat*>(splat), nullptr);
    EXPECT_EQ(Count<CPoisonSplat>(), 0) << "the caller adds it";
    Entities().AddEntity(splat, false);
    CEntity* jet = effects->Spill(SpillRequest::BloodJet(vect2f(90, 90), vect2f(0, 1), 1.0f, 3000, 0, true));
    ASSERT_NE(dynamic_cast<CBloodJet*>(jet), nullptr);
    EXPECT_EQ(jet->GetColour(), CColourManager::GetInstance().GetColour("BioweaponPuff"));
    effects->Blast(BlastRequest::Explosion(0, TEAM_NONE, vect2f(50, 50), 3.0f, 100, 0.0f, DT_NORMAL));
    EXPECT_EQ(Count<CFireballGraphic>(), 1);
    // A stain with the chance asked: never at 0, always at 1.
    const int scorched = Splats(); // the explosion's
    effects->Spill(SpillRequest::BloodPuff(vect2f(60, 60), 1.0f, 0.0f, false));
    EXPECT_EQ(Splats(), scorched);
    effects->Spill(SpillRequest::BloodPuff(vect2f(60, 60), 1.0f, 1.0f, false));
    EXPECT_EQ(Splats(), scorched + 1);
    EXPECT_EQ(AnimationsIn("HumanBloodPuff"), 2);
    AnimationEffectLook look;
    look.position = vect2f(70, 70);
    look.animation = "BWPuff";
    look.colour = "PoisonPuff";
    look.scale = 3.0f;
    look.drawLayer = 25;
    effects->Flash(FlashRequest::Animation(look));
    ASSERT_EQ(AnimationsIn("PoisonPuff"), 1);
    const CAnimationEffect* puff = All<CAnimationEffect>().back();
    EXPECT_EQ(puff->GetScale(), 3.0f);
    EXPECT_EQ(puff->GetDrawLayer(), 25);
}
