/*
 * Drives a CIdleNotice in steps of 16 ms and reads the result from a fake pointer pane linked to a
 * headless world. The notice counts down and shows an arrow for its entity at zero; a later expiry
 * refreshes that arrow, and Reset fades it and refills the count. The pane keeps the record:
 * notices grows with new arrows, while Refreshed() and Faded() list what happened to existing
 * ones.
 */
#include "human/IdleNotice.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakePointerPane.h"
#include "world/core/EntityWorld.h"
#include "world/core/PointerTypes.h"
#include "world/hud/WorldHudLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct IdleRig
{
    IdleRig() : world(MakeHeadlessWorld()), marine(&EntitiesOf(*world), vect2f(100.0f, 100.0f))
    {
        HudLinkOf(*world).SetPointerPane(&pane);
    }
    // Unlinks the pane while the world still exists, since the members are destroyed after this
    // body.
    ~IdleRig() { HudLinkOf(*world).SetPointerPane(nullptr); }

    // Steps of 16 ms for that long.
    static void Idle(CIdleNotice& notice, int ms)
    {
        for (int t = 0; t < ms; t += 16)
            notice.Update(16);
    }

    // Members are built in this order and destroyed in reverse: the marine needs the world, and
    // the pane has to outlast both.
    CFakePointerPane pane;
    HeadlessWorld world;
    CTestEntity marine;
};

constexpr int kMinute = 60000; // a multiple of the 16 ms step

TEST(IdleNotice, AnIdleMarineIsPointedOutAfterAMinuteAndKeepsOneArrow)
{
    IdleRig rig;
    CIdleNotice notice(&rig.marine, kMinute, PNT_IDLE_SOLDIER);
    // 3749 of the 3750 steps in a minute, so 16 ms remain.
    IdleRig::Idle(notice, kMinute - 16);
    EXPECT_TRUE(rig.pane.notices.empty());
    notice.Update(16);
    ASSERT_EQ(rig.pane.notices.size(), 1u);
    EXPECT_EQ(rig.pane.notices[0].entityKey, rig.marine.GetHandleKey());
    EXPECT_EQ(rig.pane.notices[0].kind, PNT_IDLE_SOLDIER);

    // Each further minute keeps that same arrow up.
    IdleRig::Idle(notice, 2 * kMinute);
    EXPECT_EQ(rig.pane.notices.size(), 1u);
    EXPECT_EQ(rig.pane.Refreshed(), (std::vector<int>{1, 1}));
}

TEST(IdleNotice, AnOrderTakesTheArrowAwayAndRestartsTheFullMinute)
{
    IdleRig rig;
    CIdleNotice notice(&rig.marine, kMinute, PNT_IDLE_SOLDIER);
    IdleRig::Idle(notice, kMinute);
    ASSERT_EQ(rig.pane.notices.size(), 1u);
    // Half the count is used up first. If Reset kept the remainder, the next arrow would come 30 s
    // from now instead of 60 s.
    IdleRig::Idle(notice, kMinute / 2);
    notice.Reset();
    EXPECT_EQ(rig.pane.Faded(), (std::vector<int>{1}));
    EXPECT_FALSE(notice.GetPointer().IsValid());

    IdleRig::Idle(notice, kMinute - 16);
    EXPECT_EQ(rig.pane.notices.size(), 1u);
    notice.Update(16);
    ASSERT_EQ(rig.pane.notices.size(), 2u) << "a new arrow, not a refresh of the faded one";
    EXPECT_TRUE(rig.pane.Refreshed().empty());
}

TEST(IdleNotice, KindZeroCountsButNeverShowsAnything)
{
    IdleRig rig;
    CIdleNotice notice(&rig.marine, 120000, 0);
    IdleRig::Idle(notice, 120000 - 16);
    EXPECT_EQ(notice.GetTimeLeft(), 16);
    notice.Update(16);
    EXPECT_EQ(notice.GetTimeLeft(), 120000) << "it restarts";
    // An explicit Post shows nothing for kind zero either, not just an expiry.
    notice.Post();
    EXPECT_TRUE(rig.pane.notices.empty());

    // A building that should remind the player says so after construction.
    notice.SetKind(PNT_IDLE_BUILDING);
    IdleRig::Idle(notice, 120000);
    ASSERT_EQ(rig.pane.notices.size(), 1u);
    EXPECT_EQ(rig.pane.notices[0].kind, PNT_IDLE_BUILDING);
}

TEST(IdleNotice, PostShowsTheArrowAtOnceForAnArrivingMarine)
{
    IdleRig rig;
    CIdleNotice notice(&rig.marine, kMinute, PNT_IDLE_SOLDIER);
    notice.Post();
    ASSERT_EQ(rig.pane.notices.size(), 1u);
    notice.Post();
    EXPECT_EQ(rig.pane.notices.size(), 1u);
    EXPECT_EQ(rig.pane.Refreshed(), (std::vector<int>{1}));
}
} // namespace
