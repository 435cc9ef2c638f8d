/*
 * Checks how an entity chooses its best target in a headless world: threat against distance, the
 * tests a candidate must pass, the two switches for near-immune and close candidates, and the form
 * that also takes a facing direction. The tests place candidates around one shooter at (100, 100)
 * and compare the pointer the search returns. A fake filter shared by the fixture records the
 * offers made to it, so a test can also tell what was turned away before the filter was asked.
 */
#include "support/HeadlessWorld.h"
#include "world/WorldTestSupport.h"
#include "world/core/Entity.h"
#include "world/core/SpatialGrid.h"

#include "support/fakes/FakeEntityFilter.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A shooter of the player's side in a world whose grid holds the candidates.
class EntityTargetTest : public ::testing::Test
{
protected:
    EntityTargetTest() : m_game(MakeHeadlessWorld()), m_world(&EntitiesOf(*m_game))
    {
        m_shooter = Add(vect2f(100, 100), TEAM_BLUE, 0.0f);
    }

    // The entity is marked notable because the search passes over those that are not. The returned
    // pointer lets a test change the entity after the world has taken it.
    CTestEntity* Add(const vect2f& pos, Entity_TeamId team, float threat)
    {
        auto* entity = new CTestEntity(m_world, pos, 1.0f);
        entity->SetTeam(team);
        entity->SetNotable(true);
        entity->SetBaseThreat(threat);
        m_world->AddEntity(entity, true);
        return entity;
    }

    // Declared ahead of m_world, because members are initialised in declaration order and m_world
    // is taken from this one.
    HeadlessWorld m_game;
    IEntityWorld* m_world; // the game's, as its entities see it
    CTestEntity* m_shooter;
    CFakeEntityFilter m_all;
};
} // namespace

TEST_F(EntityTargetTest, EqualThreatsGoToTheNearerAndHigherThreatBeatsDistance)
{
    CTestEntity* far = Add(vect2f(108, 100), TEAM_RED, 1.0f);
    CTestEntity* near = Add(vect2f(104, 100), TEAM_RED, 1.0f);
    // At equal threat 1, 4 units away beats 8; raising the farther one to 2 then turns the choice.
    EXPECT_EQ(m_shooter->FindBestTarget(20.0f, m_all, false, false), near);
    far->SetBaseThreat(2.0f);
    EXPECT_EQ(m_shooter->FindBestTarget(20.0f, m_all, false, false), far);
}

TEST_F(EntityTargetTest, CandidatesFailingTheBasicTestsAreNeverOffered)
{
    // The rejected candidates have threat 5 and the valid one has 0, so any of them slipping
    // through would win the search.
    CTestEntity* mate = Add(vect2f(102, 100), TEAM_BLUE, 5.0f);
    CTestEntity* plain = Add(vect2f(103, 100), TEAM_RED, 5.0f);
    plain->SetNotable(false);
    CTestEntity* hidden = Add(vect2f(104, 100), TEAM_RED, 5.0f);
    hidden->SetIsInvisible(true);
    CTestEntity* dead = Add(vect2f(105, 100), TEAM_RED, 5.0f);
    dead->Kill();
    Add(vect2f(100, 122.5f), TEAM_RED, 5.0f); // beyond 20 + its radius
    // At 20.5 units it lies outside the plain range of 20 but within 20 + 1 for its radius, and a
    // threat of 0 does not rule it out.
    CTestEntity* valid = Add(vect2f(100, 120.5f), TEAM_RED, 0.0f);
    EXPECT_EQ(m_shooter->FindBestTarget(20.0f, m_all, false, false), valid);
    // A single offer shows that the other tests run before the filter. It is counted here, before
    // the calls below use the same filter again.
    ASSERT_EQ(m_all.offers.size(), 1u);
    EXPECT_EQ(m_all.offers[0].candidate, valid);
    // The distance is taken between centres and squared; the candidate's radius is not subtracted.
    EXPECT_FLOAT_EQ(m_all.offers[0].distanceSq, 20.5f * 20.5f);

    struct Case
    {
        const char* what;
        CEntity* candidate;
        bool allowInvisible;
        bool valid;
    };
    const Case cases[] = {
        {"itself", m_shooter, false, false},        {"a team-mate", mate, false, false},
        {"not notable", plain, false, false},       {"invisible", hidden, false, false},
        {"invisible, allowed", hidden, true, true}, {"dead", dead, false, false},
        {"in reach", valid, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_shooter->GetIsValidTarget(c.candidate, 20.0f, m_all, c.allowInvisible), c.valid)
            << c.what;
    // A refusing filter overrules a candidate that passes the other tests, and a search left with
    // nobody returns null.
    CFakeEntityFilter none(false);
    EXPECT_FALSE(m_shooter->GetIsValidTarget(valid, 20.0f, none, false));
    EXPECT_EQ(m_shooter->FindBestTarget(20.0f, none, false, false), nullptr);
}

TEST_F(EntityTargetTest, NearlyImmuneCandidatesScoreNothingWhenAskedToSkipThem)
{
    CTestEntity* shielded = Add(vect2f(103, 100), TEAM_RED, 5.0f);
    shielded->ApplyInvulnerability(5000);
    // Invulnerability alone would leave the fade factor at 1; the raised limiter level is what
    // brings it down.
    shielded->SetLimiterLevelForTest(0.2f); // fade 0.8^42, far below 0.5
    CTestEntity* weak = Add(vect2f(110, 100), TEAM_RED, 1.0f);
    EXPECT_EQ(m_shooter->FindBestTarget(20.0f, m_all, false, false), shielded);
    EXPECT_EQ(m_shooter->FindBestTarget(20.0f, m_all, true, false), weak);
    // Scoring nothing is not the same as being excluded: once the rival is dead, the shielded one
    // is still returned.
    weak->Kill();
    EXPECT_EQ(m_shooter->FindBestTarget(20.0f, m_all, true, false), shielded);
}

TEST_F(EntityTargetTest, PreferCloseAddsTheThreatScaleWithinEightUnits)
{
    CTestEntity* close = Add(vect2f(107, 100), TEAM_RED, 1.0f);
    close->SetThreatScale(2.0f);
    CTestEntity* distant = Add(vect2f(115, 100), TEAM_RED, 2.0f);
    distant->SetThreatScale(5.0f);
    // By base threat 2 beats 1. With the switch on, the one 7 units away counts 1 + 2 = 3, while
    // the one 15 away stays at 2 and gains nothing from its scale of 5.
    EXPECT_EQ(m_shooter->FindBestTarget(20.0f, m_all, false, false), distant);
    EXPECT_EQ(m_shooter->FindBestTarget(20.0f, m_all, false, true), close);
}

TEST_F(EntityTargetTest, TheFacingFormReachesFarAheadAndBarelyBehind)
{
    m_shooter->SetRadius(0.5f);
    CTestEntity* ahead = Add(vect2f(100 + 20.0f, 100), TEAM_RED, 1.0f);
    CTestEntity* behind = Add(vect2f(100 - 2.0f, 100), TEAM_RED, 5.0f);
    // Ahead: 0.5 x (2 x 21 + 0) + 1 + 0.5 = 22.5 reach. Behind: 0.5 x 2 + 1.5 = 2.5.
    EXPECT_EQ(m_shooter->FindBestTarget(21.0f, m_all, false, false, vect2f(1, 0)), behind);
    behind->SetPos(vect2f(100 - 3.0f, 100));
    // The grid is refilled by hand to file the moved entity under its new place, as no world step
    // runs here. Clearing drops the others too, so they must go back as well.
    m_world->GetSpatialGrid().ClearCells();
    m_world->GetSpatialGrid().Insert(m_shooter);
    m_world->GetSpatialGrid().Insert(ahead);
    m_world->GetSpatialGrid().Insert(behind);
    EXPECT_EQ(m_shooter->FindBestTarget(21.0f, m_all, false, false, vect2f(1, 0)), ahead);
    // Turning round swaps the reaches: the one 3 units away now has 22.5, and the one 20 away has
    // 2.5.
    EXPECT_EQ(m_shooter->FindBestTarget(21.0f, m_all, false, false, vect2f(-1, 0)), behind);
}

// Both searches offer the filter the full threat, base plus scale, though
// 12 units away, beyond the close range, they rank by the base threat alone.
TEST_F(EntityTargetTest, BothFormsOfferTheFilterTheFullThreat)
{
    CTestEntity* alien = Add(vect2f(112, 100), TEAM_RED, 2.0f);
    alien->SetThreatScale(3.0f);
    // The returned targets are ignored. Offers pile up in call order, so index 0 belongs to the
    // plain search and index 1 to the facing one.
    m_shooter->FindBestTarget(20.0f, m_all, false, true);
    m_shooter->FindBestTarget(20.0f, m_all, false, true, vect2f(1, 0));
    ASSERT_EQ(m_all.offers.size(), 2u);
    EXPECT_EQ(m_all.offers[0].value, 5.0f) << "the plain search";
    EXPECT_EQ(m_all.offers[1].value, 5.0f) << "the facing search";
}
