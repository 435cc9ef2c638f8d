#include "effects/ChemBomb.h"
#include "effects/EffectServices.h"
#include "effects/FeedingTentacle.h"
#include "effects/GasCloud.h"
#include "effects/GroundDecal.h"
#include "effects/GroupWarningMarker.h"
#include "effects/InfoWave.h"

#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "world/core/EntityWorld.h"
#include "world/core/PointerTypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct Services
{
    Services() : world(MakeHeadlessWorld()), services(EntitiesOf(*world))
    {
        owner = new CTestEntity(&EntitiesOf(*world), vect2f(40, 50), 2.0f);
        EntitiesOf(*world).AddEntity(owner, true);
    }

    HeadlessWorld world;
    CEffectServices services;
    CTestEntity* owner = nullptr;
};
} // namespace

// A decal asked for shown fully and detached is at full strength at once and
// stays after its owner, until it is told to fade; one asked for plainly
// fades in and goes with its owner.
TEST(EffectServicesRequests, GroundDecalsComeAsAskedAndFadeOutOnRequest)
{
    Services s;
    std::unique_ptr<CEntity> lasting(
        s.services.Make(LastingRequest::GroundDecal("DynamicInfestDecal", s.owner, true, true)));
    std::unique_ptr<CEntity> plain(
        s.services.Make(LastingRequest::GroundDecal("DynamicInfestDecal", s.owner, false, false)));
    auto* kept = dynamic_cast<CGroundDecal*>(lasting.get());
    auto* faded = dynamic_cast<CGroundDecal*>(plain.get());
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(faded, nullptr);
    EXPECT_EQ(kept->GetPos(), vect2f(40, 50));
    EXPECT_EQ(kept->GetFadeValue(), CGroundDecal::kFadeMs);
    EXPECT_EQ(faded->GetFadeValue(), 0);

    // Killed, the owner is still there until the step ends; then it is gone.
    s.owner->Kill();
    faded->Update(16);
    EXPECT_FALSE(faded->GetIsFadingOut());
    SimulateWorld(*s.world, 16);
    ASSERT_FALSE(IsInWorld(*s.world, s.owner));
    kept->Update(16);
    faded->Update(16);
    EXPECT_FALSE(kept->GetIsFadingOut());
    EXPECT_TRUE(faded->GetIsFadingOut());

    s.services.Update(EffectUpdate::FadeOutDecal(kept));
    EXPECT_TRUE(kept->GetIsFadingOut());
    CTestEntity other(&EntitiesOf(*s.world), vect2f(10, 10), 1.0f);
    s.services.Update(EffectUpdate::FadeOutDecal(&other)); // not a decal: left alone
    s.services.Update(EffectUpdate::FadeOutDecal(nullptr));
    EXPECT_EQ(s.services.Make(LastingRequest::GroundDecal("DynamicInfestDecal", nullptr, true, true)),
              nullptr);
}

// The other requests make their effects as asked and refuse what they cannot
// make anything of.
TEST(EffectServicesRequests, TentaclesCloudsMarkersAndNoticeRingsComeAsAsked)
{
    Services s;
    auto* building = new CTestEntity(&EntitiesOf(*s.world), vect2f(70, 50), 2.0f);
    EntitiesOf(*s.world).AddEntity(building, true);
    std::unique_ptr<CEntity> tentacle(s.services.Make(LastingRequest::FeedingTentacle(s.owner, building)));
    EXPECT_NE(dynamic_cast<CFeedingTentacle*>(tentacle.get()), nullptr);
    EXPECT_EQ(s.services.Make(LastingRequest::FeedingTentacle(nullptr, building)), nullptr);
    EXPECT_EQ(s.services.Make(LastingRequest::FeedingTentacle(s.owner, nullptr)), nullptr);

    // The chemical bomb's cloud.
    std::unique_ptr<CEntity> made(s.services.Make(CChemBomb::CloudRequest(vect2f(10, 20))));
    auto* cloud = dynamic_cast<CGasCloud*>(made.get());
    ASSERT_NE(cloud, nullptr);
    EXPECT_FLOAT_EQ(cloud->GetRadius(), 50.0f);
    EXPECT_EQ(cloud->GetRemaining(), 2500);
    EXPECT_EQ(cloud->GetTeam(), TEAM_NONE) << "it spares nobody";

    std::unique_ptr<CEntity> marked(
        s.services.Make(LastingRequest::GroupWarningMarker(vect2f(0, 0), PNT_ATTENTION_TEMP)));
    auto* marker = dynamic_cast<CGroupWarningMarker*>(marked.get());
    ASSERT_NE(marker, nullptr);
    s.services.Update(EffectUpdate::AddGroupMember(marker, s.owner));
    s.services.Update(EffectUpdate::AddGroupMember(s.owner, building)); // not a marker: nothing
    EXPECT_EQ(marker->GetMemberCount(), 1);

    s.services.Flash(FlashRequest::InfoWave(vect2f(5, 6), 1000, 70.0f, "CaptureWave"));
    MergePendingEntitiesOf(*s.world);
    const CInfoWave* wave = nullptr;
    for (CEntity* e : EntityListOf(*s.world))
        if (auto* w = dynamic_cast<CInfoWave*>(e))
            wave = w;
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->GetPos(), vect2f(5, 6));
    EXPECT_EQ(wave->GetRemaining(), 1000);
}
