#include "effects/GroupWarningMarker.h"

#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakePointerPane.h"
#include "world/core/EntityHandleTable.h"
#include "world/core/EntityWorld.h"
#include "world/core/PointerTypes.h"
#include "world/hud/WorldHudLink.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Reinforcements
{
    Reinforcements() : world(MakeHeadlessWorld()) { HudLinkOf(*world).SetPointerPane(&pane); }
    ~Reinforcements() { HudLinkOf(*world).SetPointerPane(nullptr); }

    CTestEntity* AddMarine(const vect2f& pos, float radius)
    {
        auto* marine = new CTestEntity(&EntitiesOf(*world), pos, radius);
        marine->SetCullRadius(radius);
        EntitiesOf(*world).AddEntity(marine, true);
        return marine;
    }
    // Kills and lets the world remove it.
    void Remove(CEntity* entity)
    {
        entity->Kill();
        StepWorld(*world, 16);
    }

    CFakePointerPane pane;
    HeadlessWorld world;
};
} // namespace

// The marker points the HUD at itself, sits at the centre of the members that
// are left and is as wide as the widest; with the last member gone it ends,
// leaving its arrows to the pane.
TEST(GroupWarningMarker, FollowsTheCentreOfItsGroupUntilTheLastMemberIsGone)
{
    Reinforcements r;
    auto* marker = new CGroupWarningMarker(&EntitiesOf(*r.world), vect2f(0, 0), PNT_ATTENTION_TEMP);
    ASSERT_EQ(r.pane.notices.size(), 1u);
    EXPECT_EQ(r.pane.notices[0].entityKey, marker->GetHandleKey());
    EXPECT_EQ(r.pane.notices[0].kind, PNT_ATTENTION_TEMP);
    CTestEntity* a = r.AddMarine(vect2f(40, 40), 0.5f);
    CTestEntity* b = r.AddMarine(vect2f(60, 40), 3.0f);
    CTestEntity* c = r.AddMarine(vect2f(50, 70), 2.0f);
    marker->AddMember(a);
    EXPECT_FLOAT_EQ(marker->GetMarkerRadius(), 1.0f) << "never below 1";
    marker->AddMember(b);
    marker->AddMember(c);
    EXPECT_FLOAT_EQ(marker->GetMarkerRadius(), 3.0f);
    EntitiesOf(*r.world).AddEntity(marker, false);

    marker->Update(16);
    EXPECT_EQ(marker->GetPos(), vect2f(50, 50));
    r.Remove(c);
    marker->Update(16);
    EXPECT_EQ(marker->GetMemberCount(), 2);
    EXPECT_EQ(marker->GetPos(), vect2f(50, 40));
    EXPECT_FALSE(marker->GetIsDead());
    EXPECT_TRUE(r.pane.Faded().empty());

    a->Kill();
    b->Kill();
    StepWorld(*r.world, 16);
    ASSERT_TRUE(IsInWorld(*r.world, marker)) << "its members were still there as it looked";
    const int key = marker->GetHandleKey();
    StepWorld(*r.world, 16);
    ASSERT_FALSE(IsInWorld(*r.world, marker)) << "gone in the update after its members";
    // Its pointer is the pane's to let go, now that the key finds nothing.
    EXPECT_TRUE(r.pane.Faded().empty());
    EXPECT_EQ(EntitiesOf(*r.world).GetEntityHandleTable().Find(key), nullptr);
}

// Without a HUD to point from there is no pointer, and the marker ends at
// its first update.
TEST(GroupWarningMarker, WithoutAPointerItEnds)
{
    HeadlessWorld world = MakeHeadlessWorld();
    IEntityWorld& entities = EntitiesOf(*world);
    auto* marine = new CTestEntity(&entities, vect2f(40, 40), 1.0f);
    entities.AddEntity(marine, true);
    CGroupWarningMarker marker(&entities, vect2f(0, 0), PNT_ATTENTION_TEMP);
    marker.AddMember(marine);
    marker.Update(16);
    EXPECT_TRUE(marker.GetIsDead());
}
