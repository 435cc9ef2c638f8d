#include "human/TeleBeacon.h"

#include "human/CrateRig.h"
#include "effects/CaptureWave.h"
#include "engine/ColourManager.h"
#include "support/TestEntity.h"
#include "world/squad/WorldSquad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr int kStep = CrateRig::kStep;

// Completion starts the cooldown, so the beacon returned here is not ready until about two seconds
// of steps have run.
CTeleBeacon* AddCompleteBeacon(CrateRig& rig, const vect2f& at)
{
    auto* beacon = rig.Add(new CTeleBeacon(&rig.Entities(), at));
    beacon->CompleteBuilding();
    return beacon;
}
} // namespace

TEST(TeleBeacon, IsReadyTwoSecondsAfterCompletionOrUseWhileTheSquadCanPay)
{
    CrateRig rig;
    rig.Counters().FreezeAmmoRecharge(true);
    CTeleBeacon* beacon = AddCompleteBeacon(rig, vect2f(100.0f, 100.0f));
    rig.Step(1900 / kStep);
    EXPECT_FALSE(beacon->GetIsReady(WT_AUTORIFLE));
    // The threat is 15 higher while the beacon recharges: 180 now, 165 once it is ready.
    EXPECT_FLOAT_EQ(beacon->GetThreat(0.0f), 180.0f);
    // Brings the total to about 2100 ms, just past the cooldown, although both step counts are
    // rounded down.
    rig.Step(200 / kStep);
    EXPECT_TRUE(beacon->GetIsReady(WT_AUTORIFLE));
    EXPECT_FLOAT_EQ(beacon->GetThreat(0.0f), 165.0f);

    // Takes away exactly what is there, leaving 0 AP with the cooldown already over, so lack of AP
    // is the sole reason for the refusal.
    rig.Counters().ChangeResources(-rig.Counters().GetResources());
    EXPECT_FALSE(beacon->GetIsReady(WT_AUTORIFLE)) << "no AP, no teleport";
    rig.Counters().ChangeResources(3);
    CHuman* marine = rig.AddMarine(vect2f(20.0f, 20.0f), WT_MINIGUN);
    // Called with a minigun marine and 3 AP: the price stays 1, leaving 2, and the cooldown begins
    // again.
    beacon->TeleportMarine(marine, vect2f(101.0f, 100.0f));
    EXPECT_EQ(rig.Counters().GetResources(), 2) << "1 AP whatever the weapon";
    EXPECT_TRUE(rig.HasText("-1 AMMO"));
    EXPECT_FALSE(beacon->GetIsReady(WT_AUTORIFLE));
    rig.Step(2100 / kStep);
    EXPECT_TRUE(beacon->GetIsReady(WT_AUTORIFLE));
}

TEST(TeleBeacon, MovesTheMarineToTheNearestFreeSpotOrLeavesItWherePaidAnyway)
{
    struct Case
    {
        vect2f target;
        bool moved;
    } cases[] = {
        {vect2f(60.0f, 100.0f), true},  // open floor
        {vect2f(79.0f, 100.0f), true},  // just inside a wall: the spiral finds its edge
        {vect2f(90.0f, 100.0f), false}, // deep in the wall: nothing within 5 units
    };
    for (const Case& c : cases)
    {
        CrateRig rig;
        // The wall spans x from 78 to 102. A target at x = 79 is 1 unit from its edge, within
        // reach of the search, while x = 90 is 12 units from either side.
        rig.SetWalls({CrateRig::Wall(78.0f, 80.0f, 102.0f, 120.0f)});
        rig.Counters().FreezeAmmoRecharge(true);
        CTeleBeacon* beacon = AddCompleteBeacon(rig, vect2f(140.0f, 100.0f));
        CHuman* marine = rig.AddMarine(vect2f(140.0f, 60.0f));
        const int before = rig.Counters().GetResources();
        beacon->TeleportMarine(marine, c.target);
        // Measured from the requested spot, not from where the marine started, so it shows how far
        // the search had to go.
        const float moved = (marine->GetPos() - c.target).Length();
        if (c.moved)
        {
            EXPECT_LT(moved, CTeleBeacon::kSearchReach) << c.target.x;
            EXPECT_FALSE(rig.Entities().GetVectorMap().CircleHitsWall(marine->GetPos(), marine->GetRadius()));
            EXPECT_EQ(rig.CountSounds("Teleport"), 1);
        }
        else
        {
            EXPECT_EQ(marine->GetPos(), vect2f(140.0f, 60.0f));
            EXPECT_EQ(rig.CountSounds("Teleport"), 0);
        }
        EXPECT_EQ(rig.Counters().GetResources(), before - 1) << "paid either way";
        // No step has run since the teleport, so the cooldown still has its full value. It starts
        // even when the marine could not be moved.
        EXPECT_EQ(beacon->GetCooldown().GetValue(), CTeleBeacon::kCooldownMs);
        // A marine that moved leaves the teleporter's after-image where it
        // stood, fading fast and then slowly; the beacon glows, fading evenly.
        const std::vector<LastingRequest>& images = rig.effects.lastings[LE_SILHOUETTE];
        // The marine's image is recorded first and the beacon's last, so the beacon's is found at
        // the back whether there are two images or one.
        ASSERT_EQ(images.size(), c.moved ? 2u : 1u) << c.target.x;
        if (c.moved)
        {
            EXPECT_EQ(images[0].colour, "TeleportAfterimage");
            EXPECT_EQ(images[0].fadeExponent, 2.0f);
        }
        EXPECT_EQ(images.back().of, beacon);
        EXPECT_EQ(images.back().colour, "SniperAfterimage");
        EXPECT_EQ(images.back().fadeExponent, 1.0f);
    }
}

TEST(TeleBeacon, ALostSquadMarineIsStoodInForThroughANearbyBeacon)
{
    CrateRig rig(true);
    rig.Counters().FreezeAmmoRecharge(true);
    rig.Counters().ChangeResources(-5);
    CTeleBeacon* beacon = AddCompleteBeacon(rig, vect2f(100.0f, 130.0f));
    CHuman* marine = rig.AddMarine(vect2f(100.0f, 100.0f));
    // Joining the squad matters: the beacon stands in for lost squad marines.
    SquadOf(*rig.world).AddMarineToSquad(marine);
    // The beacon must be ready before the marine falls, or it could not send a replacement at
    // once.
    rig.Step(2100 / kStep);
    ASSERT_TRUE(beacon->GetIsReady(WT_AUTORIFLE));
    const int before = rig.Counters().GetResources();
    marine->Kill();
    rig.Step(2);
    // A computer marine arrives by the beacon at once, for 1 AP.
    int arrived = 0;
    // Looks for a living, computer-controlled marine within 3 units of the beacon. The fallen one
    // stood 30 units away, so a marine this close has come through the beacon. The fallen marine's
    // pointer is only compared, never followed, as it may already be removed.
    for (CEntity* entity : EntityListOf(*rig.world))
        if (auto* other = dynamic_cast<CHuman*>(entity))
            if (other != marine && !other->GetIsDead() &&
                (other->GetPos() - beacon->GetPos()).Length() < 3.0f)
                if (!other->GetIsPlayerControlled())
                {
                    ++arrived;
                    // It goes where the marine fell, with no hunting of its own.
                    EXPECT_FALSE(other->GetAutoHunt());
                }
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(rig.Counters().GetResources(), before - 1);
    EXPECT_EQ(rig.CountSounds("Teleport"), 1);
    // Two rings spread from the beacon as it sends: 20 units over half a
    // second, then 30 over 0.7 s.
    std::vector<const CCaptureWave*> waves;
    for (CEntity* entity : EntityListOf(*rig.world))
        if (auto* wave = dynamic_cast<const CCaptureWave*>(entity))
            if (wave->GetPos() == beacon->GetPos())
                waves.push_back(wave);
    ASSERT_EQ(waves.size(), 2u);
    // The order of the two waves in the entity list is not relied on, so they are told apart by
    // size. The cull radius is 1.5 times the spread, giving 30 for the inner ring and 45 for the
    // outer.
    const float inner = std::min(waves[0]->GetCullRadius(), waves[1]->GetCullRadius());
    const float outer = std::max(waves[0]->GetCullRadius(), waves[1]->GetCullRadius());
    EXPECT_FLOAT_EQ(inner, 1.5f * 20.0f);
    EXPECT_FLOAT_EQ(outer, 1.5f * 30.0f);
    for (const CCaptureWave* wave : waves)
        EXPECT_EQ(wave->GetColour(), CColourManager::GetInstance().GetColour("TeleportWave"));
}
