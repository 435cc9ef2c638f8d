#include "AlienRig.h"
#include "world/level/GameWorld.h"

#include "alien/Bulwark.h"
#include "alien/AlienMutations.h"
#include "world/core/EHandle.h"
#include "world/core/EntityFactory.h"
#include "world/core/NotificationCenter.h"
#include "world/core/NotificationSubscriber.h"
#include "world/core/SpatialGrid.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr int kFull = CBulwark::kFullStrengthHitPoints;

struct BulwarkRig : AlienRig
{
    CBulwark* AddBulwark(const vect2f& pos = vect2f(100.0f, 100.0f))
    {
        return Add(new CBulwark(&Entities(), pos));
    }
};

// Counts the destruction notices of one id.
class CDestroyedNotices : public CNotificationSubscriber
{
public:
    CDestroyedNotices(CNotificationCenter* centre, const std::string& id) : m_id(id)
    {
        Subscribe(centre, NT_ENTITY_DESTROYED);
    }
    void OnNotification(NotificationType, const std::string& text, const vect2f*,
                        const std::string& text2) override
    {
        if (text == m_id)
            kinds.push_back(text2);
    }
    std::vector<std::string> kinds;

private:
    std::string m_id;
};

// Kills the entity of an id in each of its steps after the first, as a
// level script may.
class CKillsById : public CTestEntity
{
public:
    CKillsById(IEntityWorld* world, const std::string& id) : CTestEntity(world), m_id(id) {}
    void Update(int dt) override
    {
        CTestEntity::Update(dt);
        if (m_stepped)
            m_world->KillEntity(m_id);
        m_stepped = true;
    }

private:
    std::string m_id;
    bool m_stepped = false;
};

TEST(Bulwark, ShrugsOffSmallArmsAndBreaksUnderBlasts)
{
    struct Case
    {
        int type;
        int amount;
        int lost;
    } cases[] = {
        {DT_NORMAL, 5000, 1000},   {DT_BURN, 4000, 1000},   {DT_GRENADE, 100, 1000}, {128, 500, 1000},
        {DT_SNIPER, 4500, 1000},   {DT_SNIPER, 4504, 1000}, {DT_STASIS, 1000, 1000}, {DT_NORMAL, 4, 0},
        {DT_GRENADE, 9101, kFull}, // more than it has: it goes, and no more than it had counts
    };
    for (const Case& c : cases)
    {
        BulwarkRig rig;
        CBulwark* wall = rig.AddBulwark();
        wall->Damage(c.amount, c.type, 0, vect2f(1.0f, 0.0f));
        EXPECT_EQ(kFull - wall->GetHitPoints(), c.lost) << c.type << " " << c.amount;
        EXPECT_EQ(wall->GetKnockBack(), vect2f()) << "never pushed";
        EXPECT_EQ(wall->GetIsDead(), c.lost == kFull) << c.type << " " << c.amount;
    }

    // Poison fills the tally at half strength instead of hurting at once, and
    // its ticks make no sound.
    BulwarkRig rig;
    CBulwark* wall = rig.AddBulwark();
    wall->Damage(3000, DT_POISON, 0, vect2f());
    EXPECT_EQ(wall->GetPoisonPool(), 1500);
    EXPECT_EQ(wall->GetHitPoints(), kFull);
    EXPECT_EQ(rig.CountSounds("BulwarkDamage"), 1);
    wall->Damage(100, DT_POISON_TICK, 0, vect2f());
    EXPECT_EQ(wall->GetHitPoints(), kFull - 100);
    EXPECT_EQ(rig.CountSounds("BulwarkDamage"), 1);
}

TEST(Bulwark, CrumblesIntoDebrisAndDustAsItIsHit)
{
    BulwarkRig rig;
    CBulwark* wall = rig.AddBulwark();
    // Blasts of 6000 after scaling: a dust puff for every 3000 taken, debris
    // once 15000 have gathered, sized by what is left.
    for (int hit = 0; hit < 3; ++hit)
        wall->Damage(600, DT_GRENADE, 0, vect2f(0.0f, 1.0f));
    ASSERT_EQ(rig.effects.spills[SK_DEBRIS].size(), 1u);
    EXPECT_EQ(rig.effects.spills[SK_DEBRIS][0].debrisSet, "BulwarkDebris");
    EXPECT_FLOAT_EQ(rig.effects.spills[SK_DEBRIS][0].size, static_cast<float>(kFull - 18000) / kFull);
    EXPECT_FALSE(rig.effects.spills[SK_DEBRIS][0].burning);
    ASSERT_EQ(rig.effects.flashes[FK_ANIMATION].size(), 3u);
    for (size_t i = 0; i < rig.effects.flashes[FK_ANIMATION].size(); ++i)
    {
        const FlashRequest& puff = rig.effects.flashes[FK_ANIMATION][i];
        EXPECT_EQ(rig.effects.flashes[FK_ANIMATION][i].animation, "BWPuff");
        EXPECT_EQ(rig.effects.flashes[FK_ANIMATION][i].colour, "DustPuff");
        EXPECT_EQ(puff.angularVelocity, 0.0f);
        // Thrown out on the side the hit came from, within the wall's radius.
        const vect2f offset = puff.position - wall->GetPos();
        EXPECT_LE(offset.Length(), 2.7f + 1e-4f);
        EXPECT_GE(offset.Length(), 0.7f * 2.7f - 1e-4f);
        EXPECT_GT(offset.y, 0.0f);
    }

    // Burning: the debris glows and the puffs are spinning flames.
    wall->Ignite(1.0f, 0);
    ASSERT_TRUE(wall->GetIsBurning());
    rig.effects.flashes[FK_ANIMATION].clear();
    wall->Damage(1500, DT_GRENADE, 0, vect2f(1.0f, 0.0f));
    ASSERT_EQ(rig.effects.spills[SK_DEBRIS].size(), 2u);
    EXPECT_TRUE(rig.effects.spills[SK_DEBRIS][1].burning);
    ASSERT_EQ(rig.effects.flashes[FK_ANIMATION].size(), 1u);
    EXPECT_EQ(rig.effects.flashes[FK_ANIMATION][0].colour, "FlamePuff");
    EXPECT_NE(rig.effects.flashes[FK_ANIMATION][0].angularVelocity, 0.0f);
}

TEST(Bulwark, ExpiresGoesWithItsOwnerOrStandsForEver)
{
    enum Ending
    {
        EXPIRES,
        OWNER_GOES,
        PERMANENT
    };
    for (Ending ending : {EXPIRES, OWNER_GOES, PERMANENT})
    {
        BulwarkRig rig;
        CTestEntity* owner = rig.Add(new CTestEntity(&rig.Entities(), vect2f(50.0f, 50.0f)));
        CBulwark* wall = rig.AddBulwark();
        // The world removes a fallen wall at the end of the step it falls in:
        // from then on it is only looked for through its handle.
        const EHandle<CBulwark> standing(wall);
        CDestroyedNotices notices(rig.Entities().GetNotificationCenter(), wall->GetId());
        if (ending == OWNER_GOES)
            wall->SetOwner(owner);
        if (ending == PERMANENT)
            wall->SetDuration(0);
        EXPECT_EQ(wall->GetLifeTimer().GetMaximum(), ending == PERMANENT ? 0 : 30000);

        rig.Step();
        EXPECT_TRUE(wall->GetIsGrown()) << "without frames to play it is grown at once";
        if (ending == OWNER_GOES)
        {
            owner->Kill();
            rig.Step();
            // The owner left the world at the end of that step; the wall goes
            // in the next.
            rig.Step();
            EXPECT_EQ(standing.GetPtr(), nullptr) << "it fell with its owner, and the world removed it";
            EXPECT_EQ(rig.effects.spills[SK_DEBRIS].size(), 1u);
            continue;
        }
        // A step short of 30 s it still stands.
        rig.Step(30000 / 16 - 2);
        EXPECT_FALSE(wall->GetIsDead());
        rig.Step();
        EXPECT_EQ(standing.GetPtr() == nullptr, ending == EXPIRES);
        if (ending == PERMANENT)
        {
            rig.Step(600);
            EXPECT_FALSE(wall->GetIsDead());
            rig.Entities().KillEntity(wall->GetId()); // as a script does
            ASSERT_TRUE(wall->GetIsDead());
            EXPECT_EQ(notices.kinds, std::vector<std::string>{"DNT_OTHER"}) << "its removal is announced";
        }
        else
        {
            EXPECT_TRUE(notices.kinds.empty()) << "one that expires goes unannounced";
        }
        // Expiry and destruction crumble alike: debris three times the
        // strength, a large slow dust cloud over the units.
        ASSERT_EQ(rig.effects.spills[SK_DEBRIS].size(), 1u);
        EXPECT_FLOAT_EQ(rig.effects.spills[SK_DEBRIS][0].size, 3.0f);
        ASSERT_EQ(rig.effects.flashes[FK_ANIMATION].size(), 1u);
        EXPECT_EQ(rig.effects.flashes[FK_ANIMATION][0].scale, 2.0f);
        EXPECT_EQ(rig.effects.flashes[FK_ANIMATION][0].timeGrading, 1.5f);
        EXPECT_EQ(rig.effects.flashes[FK_ANIMATION][0].drawLayer, 25);
        EXPECT_EQ(rig.CountSounds("BulwarkDeath"), 1);
    }
}

TEST(Bulwark, CrumblesAtEachEndThatMeetsItInOneStep)
{
    // Its time runs out in the same step as its owner is found gone, and a
    // script kills it again before the dead are removed: every one of them
    // crumbles the wall and announces its removal.
    BulwarkRig rig;
    CTestEntity* owner = rig.Add(new CTestEntity(&rig.Entities(), vect2f(50.0f, 50.0f)));
    CBulwark* wall = rig.AddBulwark();
    CDestroyedNotices notices(rig.Entities().GetNotificationCenter(), wall->GetId());
    // Once permanent its removal is announced, also after it is given two
    // steps to live after all.
    wall->SetOwner(owner)->SetDuration(0)->SetDuration(32);
    owner->Kill();
    // Stepped after the wall in the same pass, like a script's update.
    rig.Add(new CKillsById(&rig.Entities(), wall->GetId()));
    rig.Step(); // the owner leaves the world at the end of this step
    EXPECT_EQ(rig.effects.spills[SK_DEBRIS].size(), 0u);
    rig.Step();
    EXPECT_EQ(rig.effects.spills[SK_DEBRIS].size(), 3u);
    EXPECT_EQ(rig.effects.flashes[FK_ANIMATION].size(), 3u);
    EXPECT_EQ(rig.CountSounds("BulwarkDeath"), 3);
    EXPECT_EQ(notices.kinds.size(), 3u);
}

TEST(Bulwark, ReflectsBulletsWhileTheMutationIsActive)
{
    BulwarkRig rig;
    CBulwark* before = rig.AddBulwark(vect2f(60.0f, 60.0f));
    rig.mutations.active.insert(kReflectionMutation);
    CBulwark* after = rig.AddBulwark(vect2f(140.0f, 140.0f));
    EXPECT_EQ(before->GetSecondaryHPThreshold(), 0.0f);
    EXPECT_EQ(after->GetSecondaryHPThreshold(), 0.5f) << "one raised under the mutation has it at once";

    rig.world->NotifyMutationActivated(kReflectionMutation);
    EXPECT_EQ(before->GetSecondaryHPThreshold(), 0.5f) << "standing ones gain it at once";
    rig.world->NotifyMutationActivated(kDeathBonesMutation);
    EXPECT_EQ(before->GetSecondaryHPThreshold(), 0.5f) << "another mutation changes nothing";
    rig.world->NotifyMutationDeactivated(kReflectionMutation);
    EXPECT_EQ(before->GetSecondaryHPThreshold(), 0.0f);
    EXPECT_EQ(after->GetSecondaryHPThreshold(), 0.0f);
}

TEST(Bulwark, IsSetUpByItsSettersLevelDataAndTheFactory)
{
    BulwarkRig rig;
    CEntity* made =
        CEntityFactory::GetInstance().Create("CBulwark", EntitySpawn{&rig.Entities(), vect2f(70.0f, 80.0f)});
    CBulwark* wall = dynamic_cast<CBulwark*>(made);
    ASSERT_NE(wall, nullptr);
    rig.Add(wall);
    EXPECT_EQ(wall->GetPos(), vect2f(70.0f, 80.0f));
    EXPECT_EQ(wall->GetTeam(), TEAM_RED);
    EXPECT_FALSE(wall->GetIsTargetable());
    EXPECT_TRUE(wall->HasFlag(EF_SHOOTABLE | EF_GRENADE_CONTACT));
    EXPECT_FALSE(wall->HasFlag(EF_PUSH_SAME_TEAM)) << "aliens' crowd steering ignores it";
    EXPECT_EQ(wall->GetKillCategory(), KC_BULWARK);

    TiXmlDocument doc;
    doc.Parse("<object><duration>45000</duration></object>");
    wall->LoadFromXML(doc.RootElement());
    EXPECT_EQ(wall->GetLifeTimer().GetMaximum(), 45000);
    EXPECT_EQ(wall->GetLifeTimer().GetValue(), 45000);

    wall->SetStrength(0.25f)->SetOverUnder(true);
    EXPECT_EQ(wall->GetMaxHitPoints(), kFull / 4);
    EXPECT_EQ(wall->GetHitPoints(), kFull / 4);
    EXPECT_EQ(wall->GetDrawLayer(), 12);
    wall->SetOverUnder(false);
    EXPECT_EQ(wall->GetDrawLayer(), 5);

    // Its threat grows as it wears down.
    wall->Damage(kFull / 8, DT_STASIS, 0, vect2f());
    rig.Step();
    EXPECT_FLOAT_EQ(wall->GetThreat(1.0f), 1.0f + 0.5f);
    EXPECT_FLOAT_EQ(wall->GetThreat(0.0f), 1.0f);
}

// A bulwark whose centre lies strictly closer than the radius blocks a new
// one; its own width does not count, one exactly at the radius does not
// block, and a radius of 0 or below looks for none.
TEST(Bulwark, SpawnsOnlyWhereNoneStandsCloserThanTheRadius)
{
    BulwarkRig rig;
    CBulwark* first = SpawnBulwark(rig.Entities(), vect2f(100.0f, 100.0f), 3.5f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(rig.CountSounds("BonesSpawned"), 1);
    // Like every spawned effect it joins the grid with the next step: area
    // queries of the step that raised it do not find it yet.
    auto inGrid = [&rig](CEntity* entity)
    {
        std::vector<CEntity*> found;
        rig.Entities().GetSpatialGrid().QueryCircle(entity->GetPos(), 1.0f, found);
        return std::count(found.begin(), found.end(), entity) == 1;
    };
    EXPECT_FALSE(inGrid(first)) << "raised this step";
    rig.Step();
    ASSERT_TRUE(inGrid(first)) << "a step later";
    const struct
    {
        vect2f at;
        float radius;
        bool made;
    } cases[] = {
        {vect2f(103.4f, 100.0f), 3.5f, false},
        // Exactly at the radius.
        {vect2f(100.0f, 103.5f), 3.5f, true},
        // The wall's own width does not reach out.
        {vect2f(94.0f, 100.0f), 3.5f, true},
        // No radius: no check.
        {vect2f(100.5f, 100.0f), 0.0f, true},
        {vect2f(99.5f, 100.0f), -1.0f, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpawnBulwark(rig.Entities(), c.at, c.radius) != nullptr, c.made) << c.at.x << "," << c.at.y;
    // Anything else in the way does not count.
    rig.AddMarine(vect2f(40.0f, 40.0f));
    EXPECT_NE(SpawnBulwark(rig.Entities(), vect2f(40.0f, 41.0f), 3.5f), nullptr);
    EXPECT_EQ(rig.CountSounds("BonesSpawned"), 6);
}
} // namespace
