#include "world/core/SpatialGrid.h"

#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "engine/SameBits.h"
#include "engine/Segment.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "world/WorldTestSupport.h"
#include "world/core/WorkerPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace
{
// How a refill's inserts are met by kills, queries and later inserts.
struct RefillCase
{
    const char* what;
    int killEvery;    // kill every n-th noted entity before the finish (0: none)
    bool queryMidway; // a query catches up after half the inserts
    int lateInserts;  // inserted one by one after the finish
};

class SpatialGridTest : public ::testing::Test
{
protected:
    SpatialGridTest() : m_game(MakeHeadlessWorld()), m_world(&EntitiesOf(*m_game)) {}

    CTestEntity* Insert(const vect2f& pos, float radius)
    {
        m_entities.push_back(std::make_unique<CTestEntity>(m_world, pos, radius));
        m_grid.Insert(m_entities.back().get());
        return m_entities.back().get();
    }

    // Kills every case.killEvery-th noted entity, ends the refill and
    // inserts the late ones one by one.
    void FinishRefillAs(const RefillCase& c, const std::vector<CTestEntity*>& noted,
                        const std::vector<CTestEntity*>& late, CWorkerPool& workers)
    {
        if (c.killEvery)
            for (size_t i = 0; i < noted.size(); i += c.killEvery)
                noted[i]->Kill();
        m_grid.FinishRefill(&workers);
        for (CTestEntity* entity : late)
            m_grid.Insert(entity);
    }

    std::vector<CEntity*> Query(float x0, float x1, float y0, float y1)
    {
        std::vector<CEntity*> out;
        m_grid.QueryRect(x0, x1, y0, y1, out);
        return out;
    }

    HeadlessWorld m_game;
    IEntityWorld* m_world; // the game's, as its entities see it
    CSpatialGrid m_grid;
    std::vector<std::unique_ptr<CTestEntity>> m_entities;
};

} // namespace

TEST_F(SpatialGridTest, InitLaysOutCeiledColumnsAndRows)
{
    m_grid.Init(101.0f, 50.0f, 5.0f);
    EXPECT_EQ(m_grid.GetColumns(), 21);
    EXPECT_EQ(m_grid.GetRows(), 10);
    EXPECT_EQ(m_grid.GetCellSize(), 5.0f);
}

TEST_F(SpatialGridTest, AnEntityLiesInEveryCellItsSquareCoversAndIsReturnedOnce)
{
    m_grid.Init(50.0f, 50.0f, 5.0f);
    CTestEntity* entity = Insert(vect2f(4, 4), 2.0f);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(m_grid.GetCell(column, row).size(), (column < 2 && row < 2) ? 1u : 0u)
                << column << "," << row;
    EXPECT_EQ(Query(0, 1, 0, 1), std::vector<CEntity*>{entity});
    EXPECT_EQ(Query(0, 9, 0, 9), std::vector<CEntity*>{entity});
}

TEST_F(SpatialGridTest, RectanglesBeyondTheGridAreClampedToItsBorderOnEverySide)
{
    m_grid.Init(50.0f, 50.0f, 5.0f);
    CTestEntity* corner = Insert(vect2f(1, 1), 0.5f);
    CTestEntity* far = Insert(vect2f(48, 48), 0.5f);
    CTestEntity* offMap = Insert(vect2f(80, 20), 1.0f); // sits in the last column
    struct Case
    {
        const char* what;
        float x0, x1, y0, y1;
        std::vector<CEntity*> expected;
    };
    const std::vector<Case> cases = {
        {"partly outside", -100, 3, -100, 3, {corner}},
        {"wholly left, edge truncating to column 0", -4, -1, 0, 3, {corner}},
        {"wholly below, edge truncating to row 0", 0, 3, -4.5f, -0.1f, {corner}},
        {"far to the left", -40, -10, 0, 3, {corner}},
        {"the last column from beyond", 47, 1e9f, 46, 1e9f, {far}},
        {"the border column holds the off-map entity", 46, 49, 19, 21, {offMap}},
        {"wholly right, where the off-map entities sit", 60, 90, 0, 50, {offMap, far}},
        {"not a number", NAN, 5, 0, 5, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Query(c.x0, c.x1, c.y0, c.y1), c.expected) << c.what;
}

TEST_F(SpatialGridTest, EntitiesAtInfinityOrOfInfiniteSizeAreFiledOnTheMapAndFoundOnce)
{
    // An infinite place less an infinite radius is not a number: such an
    // entity must still land in a cell of the grid, never at an index
    // worked out from a number that is not one.
    m_grid.Init(50.0f, 50.0f, 5.0f);
    const float inf = INFINITY;
    struct Case
    {
        const char* what;
        vect2f pos;
        float radius;
    };
    const std::vector<Case> cases = {
        {"at infinity, infinitely wide", vect2f(inf, inf), inf},
        {"at minus infinity, infinitely wide", vect2f(-inf, -inf), inf},
        {"at infinity", vect2f(inf, 10.0f), 1.0f},
        {"infinitely wide in the middle", vect2f(25.0f, 25.0f), inf},
        {"far beyond every edge", vect2f(1e30f, -1e30f), 1e30f},
    };
    for (const Case& c : cases)
    {
        m_grid.ClearCells();
        CTestEntity* entity = Insert(c.pos, c.radius);
        EXPECT_EQ(Query(-1e9f, 1e9f, -1e9f, 1e9f), std::vector<CEntity*>{entity}) << c.what;
    }
}

TEST_F(SpatialGridTest, QueriesAgreeWithABruteForceScan)
{
    m_grid.Init(300.0f, 200.0f, 5.0f);
    CRandomGenerator random;
    random.Seed(1234);
    for (int i = 0; i < 1500; ++i)
        Insert(vect2f(random.GetRange(0, 300), random.GetRange(0, 200)), random.GetRange(0.2f, 6.0f));
    for (int q = 0; q < 300; ++q)
    {
        const vect2f centre(random.GetRange(-20, 320), random.GetRange(-20, 220));
        const float radius = random.GetRange(0.0f, 25.0f);
        std::vector<CEntity*> candidates;
        m_grid.QueryCircle(centre, radius, candidates);
        const std::set<CEntity*> unique(candidates.begin(), candidates.end());
        ASSERT_EQ(unique.size(), candidates.size()) << "an entity came twice";
        // Everything whose circle meets the query circle is among the candidates.
        for (const auto& entity : m_entities)
        {
            const float reach = radius + entity->GetRadius();
            if ((entity->GetPos() - centre).LengthSq() <= reach * reach)
            {
                ASSERT_TRUE(unique.count(entity.get())) << "query " << q << " missed an entity";
            }
        }
        // And exactly the entities whose cells meet the square's cells (both
        // clamped to the grid): nothing from elsewhere.
        auto cell = [this](float v, int count)
        { return std::min(std::max(static_cast<int>(std::trunc(v / m_grid.GetCellSize())), 0), count - 1); };
        const int columns = m_grid.GetColumns();
        const int rows = m_grid.GetRows();
        std::set<CEntity*> expected;
        for (const auto& entity : m_entities)
        {
            const vect2f& p = entity->GetPos();
            const float r = entity->GetRadius();
            const bool meets = cell(p.x - r, columns) <= cell(centre.x + radius, columns) &&
                               cell(centre.x - radius, columns) <= cell(p.x + r, columns) &&
                               cell(p.y - r, rows) <= cell(centre.y + radius, rows) &&
                               cell(centre.y - radius, rows) <= cell(p.y + r, rows);
            if (meets)
                expected.insert(entity.get());
        }
        EXPECT_EQ(unique, expected) << "query " << q;
    }
}

TEST_F(SpatialGridTest, VisitorsStopOnFalseAndSlotsDoNotDisturbEachOther)
{
    m_grid.Init(50.0f, 50.0f, 5.0f);
    for (int i = 0; i < 6; ++i)
        Insert(vect2f(10.0f + i, 10.0f), 3.0f);
    int seen = 0;
    m_grid.VisitCircle(vect2f(12, 10), 5.0f, 1,
                       [&seen](CEntity*)
                       {
                           ++seen;
                           return seen < 3;
                       });
    EXPECT_EQ(seen, 3);
    // A visit of slot 2 nested inside one of slot 1 still sees everything once.
    int outer = 0;
    int inner = 0;
    m_grid.VisitCircle(vect2f(12, 10), 5.0f, 1,
                       [&](CEntity*)
                       {
                           ++outer;
                           m_grid.VisitCircle(vect2f(12, 10), 5.0f, 2,
                                              [&inner](CEntity*)
                                              {
                                                  ++inner;
                                                  return true;
                                              });
                           return true;
                       });
    EXPECT_EQ(outer, 6);
    EXPECT_EQ(inner, 36);
}

TEST_F(SpatialGridTest, ARefillStartsTheStampsOverAndStillFindsEveryEntity)
{
    m_grid.Init(50.0f, 50.0f, 5.0f);
    CTestEntity* entity = Insert(vect2f(20, 20), 4.0f);
    for (int step = 0; step < 3; ++step)
    {
        for (int q = 0; q < 10; ++q)
            EXPECT_EQ(Query(15, 25, 15, 25).size(), 1u);
        m_grid.ClearCells();
        EXPECT_TRUE(Query(0, 50, 0, 50).empty());
        m_grid.Insert(entity);
    }
    EXPECT_EQ(Query(15, 25, 15, 25), std::vector<CEntity*>{entity});
}

TEST_F(SpatialGridTest, AnUnusableSizeLeavesAnEmptyGridThatAnswersNothing)
{
    CLogCapture log;
    for (float width : {0.0f, -5.0f, NAN, INFINITY})
    {
        m_grid.Init(width, 50.0f, 5.0f);
        EXPECT_EQ(m_grid.GetColumns(), 0);
        Insert(vect2f(1, 1), 1.0f);
        EXPECT_TRUE(Query(0, 10, 0, 10).empty());
    }
    EXPECT_TRUE(log.Contains("CSpatialGrid: no grid"));
}

TEST_F(SpatialGridTest, SegmentQueriesFindEveryCircleOnThePathOnceAndNearestCellsFirst)
{
    m_grid.Init(300.0f, 200.0f, 5.0f);
    CRandomGenerator random;
    random.Seed(4321);
    for (int i = 0; i < 1500; ++i)
        Insert(vect2f(random.GetRange(0, 300), random.GetRange(0, 200)), random.GetRange(0.2f, 6.0f));
    for (int q = 0; q < 300; ++q)
    {
        // Short and long, steep and flat, some leaving the grid.
        const vect2f a(random.GetRange(-10, 310), random.GetRange(-10, 210));
        const vect2f b =
            a + MakePolar(random.GetRange(0.0f, q % 3 ? 12.0f : 120.0f), random.GetRange(0.0f, TWO_PI));
        std::vector<CEntity*> candidates;
        m_grid.QuerySegment(a, b, candidates);
        const std::set<CEntity*> unique(candidates.begin(), candidates.end());
        ASSERT_EQ(unique.size(), candidates.size()) << "an entity came twice";
        const Segment path(a, b);
        for (const auto& entity : m_entities)
        {
            // Inside the grid a circle the path crosses sits in a cell the path crosses.
            const vect2f& p = entity->GetPos();
            const bool inside = p.x > 0.0f && p.x < 300.0f && p.y > 0.0f && p.y < 200.0f;
            if (inside && path.CollideCircleSimple(p, entity->GetRadius() * 0.999f))
            {
                ASSERT_TRUE(unique.count(entity.get())) << "segment " << q << " missed an entity";
            }
        }
    }

    // Cell by cell from the start: along a row, the nearer entities come first.
    m_entities.clear();
    m_grid.Init(300.0f, 200.0f, 5.0f);
    CTestEntity* far = Insert(vect2f(42.0f, 12.0f), 0.5f);
    CTestEntity* near = Insert(vect2f(12.0f, 12.0f), 0.5f);
    Insert(vect2f(27.0f, 40.0f), 0.5f); // off the path
    std::vector<CEntity*> out;
    m_grid.QuerySegment(vect2f(1.0f, 12.0f), vect2f(48.0f, 12.0f), out);
    EXPECT_EQ(out, (std::vector<CEntity*>{near, far}));
    out.clear();
    m_grid.QuerySegment(vect2f(48.0f, 12.0f), vect2f(1.0f, 12.0f), out);
    EXPECT_EQ(out, (std::vector<CEntity*>{far, near}));
    out.clear();
    m_grid.QuerySegment(vect2f(NAN, 1.0f), vect2f(5.0f, 5.0f), out);
    EXPECT_TRUE(out.empty());
}

// A shot's queries are the plain ones with the never-shootable entities taken
// out, in the same order: a bullet that scans them meets its targets exactly
// as before. Half the entities go in through a refill, which places them on
// its own path.
TEST_F(SpatialGridTest, ShotQueriesAreThePlainOnesWithoutTheNeverShootable)
{
    m_grid.Init(300.0f, 200.0f, 5.0f);
    CRandomGenerator random;
    random.Seed(99);
    std::set<CEntity*> neverShootable;
    m_grid.BeginRefill();
    for (int i = 0; i < 1500; ++i)
    {
        const vect2f pos(random.GetRange(0, 300), random.GetRange(0, 200));
        m_entities.push_back(std::make_unique<CTestEntity>(m_world, pos, random.GetRange(0.05f, 4.0f)));
        CTestEntity* entity = m_entities.back().get();
        if (i % 3 == 0)
        {
            entity->MakeNeverShootable();
            neverShootable.insert(entity);
        }
        m_grid.Insert(entity);
        if (i == 750)
            m_grid.FinishRefill(nullptr);
    }
    auto withoutNeverShootable = [&](std::vector<CEntity*> all)
    {
        all.erase(
            std::remove_if(all.begin(), all.end(), [&](CEntity* e) { return neverShootable.count(e) > 0; }),
            all.end());
        return all;
    };
    int found = 0;
    for (int q = 0; q < 300; ++q)
    {
        const vect2f a(random.GetRange(-10, 310), random.GetRange(-10, 210));
        const vect2f b = a + MakePolar(random.GetRange(0.0f, 12.0f), random.GetRange(0.0f, TWO_PI));
        const float radius = random.GetRange(0.0f, 8.0f);
        std::vector<CEntity*> all;
        std::vector<CEntity*> shootable;
        m_grid.QueryCircle(a, radius, all);
        m_grid.QueryShootableCircle(a, radius, shootable);
        EXPECT_EQ(shootable, withoutNeverShootable(all)) << "circle " << q;
        found += static_cast<int>(shootable.size());
        all.clear();
        shootable.clear();
        m_grid.QuerySegment(a, b, all, 0);
        m_grid.QueryShootableSegment(a, b, shootable, 1);
        EXPECT_EQ(shootable, withoutNeverShootable(all)) << "segment " << q;
    }
    EXPECT_GT(found, 0) << "the queries met nothing to compare";
}

// A shot's circle and path asked for together list exactly what the two
// queries list apart, in their orders: the one walk along the path fills the
// circle's list as it passes the circle's cell, and leaves a circle off the
// path or over several cells to its own query.
TEST_F(SpatialGridTest, AShotsCircleAndPathTogetherListWhatTheTwoQueriesList)
{
    m_grid.Init(100.0f, 100.0f, 5.0f);
    m_grid.BeginRefill();
    // Lies in cells (0, 0) and (1, 0): the walk along row 0 meets it first in
    // (0, 0), and the circle in (1, 0) must still list it.
    CTestEntity* across = Insert(vect2f(5.0f, 2.5f), 1.0f);
    CTestEntity* inSecond = Insert(vect2f(7.5f, 2.5f), 0.5f);
    CRandomGenerator random;
    random.Seed(2718);
    for (int i = 0; i < 900; ++i)
    {
        const vect2f pos(random.GetRange(0, 100), random.GetRange(0, 100));
        m_entities.push_back(std::make_unique<CTestEntity>(m_world, pos, random.GetRange(0.05f, 4.0f)));
        if (i % 3 == 0)
            m_entities.back()->MakeNeverShootable();
        m_grid.Insert(m_entities.back().get());
        if (i == 600)
            m_grid.FinishRefill(nullptr); // the rest go in one by one, after the flat cells
    }

    auto expectSameAsApart =
        [this](const vect2f& centre, float radius, const vect2f& a, const vect2f& b, const char* what)
    {
        std::vector<CEntity*> touching;
        std::vector<CEntity*> swept;
        m_grid.QueryShootableCircleAndSegment(centre, radius, a, b, touching, swept, 1);
        std::vector<CEntity*> circleAlone;
        std::vector<CEntity*> pathAlone;
        m_grid.QueryShootableCircle(centre, radius, circleAlone);
        m_grid.QueryShootableSegment(a, b, pathAlone, 1);
        EXPECT_EQ(touching, circleAlone) << what;
        EXPECT_EQ(swept, pathAlone) << what;
        return touching.size() + swept.size();
    };

    struct Case
    {
        const char* what;
        vect2f centre;
        float radius;
        vect2f a, b;
    };
    const Case cases[] = {
        {"a bullet's circle on its path", {7.4f, 2.4f}, 0.05f, {1.0f, 2.4f}, {9.0f, 2.4f}},
        {"a circle in the path's first cell", {2.0f, 2.0f}, 0.05f, {1.0f, 2.0f}, {9.0f, 2.0f}},
        {"a circle off the path", {50.0f, 50.0f}, 0.05f, {1.0f, 2.0f}, {9.0f, 2.0f}},
        {"a circle over four cells on the path", {5.0f, 5.0f}, 1.0f, {1.0f, 1.0f}, {9.0f, 9.0f}},
        {"a path of no length", {7.5f, 2.5f}, 0.05f, {7.5f, 2.5f}, {7.5f, 2.5f}},
        {"a path that is not a number", {7.5f, 2.5f}, 0.05f, {NAN, 2.5f}, {9.0f, 2.5f}},
        {"a circle that is not a number", {NAN, 2.5f}, 0.05f, {1.0f, 2.5f}, {9.0f, 2.5f}},
        {"a path beyond the grid's edge", {99.9f, 50.0f}, 0.05f, {95.0f, 50.0f}, {130.0f, 50.0f}},
    };
    for (const Case& c : cases)
        expectSameAsApart(c.centre, c.radius, c.a, c.b, c.what);

    std::vector<CEntity*> touching;
    std::vector<CEntity*> swept;
    m_grid.QueryShootableCircleAndSegment(vect2f(7.4f, 2.4f), 0.05f, vect2f(1.0f, 2.4f), vect2f(9.0f, 2.4f),
                                          touching, swept, 2);
    EXPECT_TRUE(std::count(touching.begin(), touching.end(), across) == 1 &&
                std::count(touching.begin(), touching.end(), inSecond) == 1)
        << "the circle's cell lists the entity the walk met a cell earlier";

    // Bullets in flight: the circle where the shot stands, the path from
    // where it stood a step ago to where it will be.
    size_t found = 0;
    for (int q = 0; q < 400; ++q)
    {
        const vect2f last(random.GetRange(-5, 105), random.GetRange(-5, 105));
        const vect2f step = MakePolar(random.GetRange(0.0f, 6.0f), random.GetRange(0.0f, TWO_PI));
        const float radius = q % 4 ? 0.05f : random.GetRange(0.0f, 3.0f);
        found += expectSameAsApart(last + step, radius, last, last + step * 2.0f, "a shot in flight");
    }
    EXPECT_GT(found, 0u) << "the queries met nothing to compare";
}

// The step's refill notes its inserts and fills the cells by column bands on
// the workers; every cell must list its entities in insertion order, as one
// by one inserts would, whatever the thread count. Entities straddle band
// borders, sit off the map, or have no position at all.
TEST_F(SpatialGridTest, ARefillOnTheWorkersFillsEveryCellAsInsertingOneByOneWould)
{
    CRandomGenerator random;
    random.Seed(5);
    std::vector<CTestEntity*> entities;
    for (int i = 0; i < 3000; ++i)
    {
        const vect2f at(random.GetRange(-10.0f, 110.0f), random.GetRange(-10.0f, 110.0f));
        m_entities.push_back(std::make_unique<CTestEntity>(m_world, at, random.GetRange(0.1f, 9.0f)));
        entities.push_back(m_entities.back().get());
    }
    m_entities.push_back(std::make_unique<CTestEntity>(m_world, vect2f(NAN, 3.0f), 1.0f));
    entities.insert(entities.begin() + 1000, m_entities.back().get());

    CSpatialGrid oneByOne;
    oneByOne.Init(100.0f, 100.0f, 5.0f);
    for (CTestEntity* entity : entities)
        oneByOne.Insert(entity);
    std::vector<std::vector<CEntity*>> expected;
    for (int row = 0; row < oneByOne.GetRows(); ++row)
        for (int column = 0; column < oneByOne.GetColumns(); ++column)
            expected.push_back(oneByOne.GetCell(column, row));

    for (int threads = 1; threads <= 4; ++threads)
    {
        std::vector<CEntity*> none;
        CWorkerPool workers(none);
        workers.SetupWorkerPool(threads);
        m_grid.Init(100.0f, 100.0f, 5.0f);
        // Last step's contents, which the refill must empty first.
        for (int i = 0; i < 500; ++i)
            m_grid.Insert(entities[static_cast<size_t>(i) * 3]);
        m_grid.BeginRefill();
        for (CTestEntity* entity : entities)
            m_grid.Insert(entity);
        m_grid.FinishRefill(&workers);
        size_t cell = 0;
        for (int row = 0; row < m_grid.GetRows(); ++row)
            for (int column = 0; column < m_grid.GetColumns(); ++column)
                ASSERT_EQ(m_grid.GetCell(column, row), expected[cell++])
                    << threads << " threads, cell " << column << "," << row;
        // Each entity's first cell was noted as one by one inserts note it:
        // queries over any corner of the grid hand out the same entities, each
        // once, in the same order.
        for (const float corner : {0.0f, 12.0f, 47.5f})
        {
            std::vector<CEntity*> want, got;
            oneByOne.QueryRect(corner, 100.0f, corner, 100.0f, want);
            m_grid.QueryRect(corner, 100.0f, corner, 100.0f, got);
            ASSERT_EQ(got, want) << threads << " threads, from " << corner;
        }
    }
}

// A query in the middle of a refill (a wall handler looking around) sees the
// entities inserted so far and nothing of the last step.
TEST_F(SpatialGridTest, AQueryDuringARefillSeesWhatWasInsertedSoFar)
{
    m_grid.Init(50.0f, 50.0f, 5.0f);
    CTestEntity* old = Insert(vect2f(10, 10), 1.0f);
    m_grid.BeginRefill();
    EXPECT_TRUE(Query(0, 50, 0, 50).empty()) << "the last step's contents are gone";
    CTestEntity* first = Insert(vect2f(12, 10), 1.0f);
    EXPECT_EQ(Query(0, 50, 0, 50), std::vector<CEntity*>{first});
    m_grid.Insert(old);
    std::vector<CEntity*> found;
    m_grid.QuerySegment(vect2f(0, 10), vect2f(50, 10), found);
    EXPECT_EQ(found, (std::vector<CEntity*>{old, first}));
    CTestEntity* last = Insert(vect2f(40, 40), 1.0f);
    m_grid.FinishRefill(nullptr);
    EXPECT_EQ(Query(0, 50, 0, 50), (std::vector<CEntity*>{old, first, last}));
}

// The refill's ways to go wrong on the workers: killed entities must drop
// out, a query that caught up midway must leave no trace, and an entity
// inserted after the refill must follow the refill's entities in its cells.
// Every cell is checked against the entities whose clamped square covers it,
// in insertion order, at every thread count. The grid's 23 columns do not
// split evenly into bands, and the entities straddle band borders and sit
// beyond the map's edges.
TEST_F(SpatialGridTest, ARefillOnAnyThreadCountLeavesOutTheKilledAndKeepsLaterInsertsLast)
{
    const RefillCase cases[] = {
        {"killed before the finish", 7, false, 0},
        {"a query midway, then killed on both sides of it", 5, true, 0},
        {"inserts after the finish", 0, false, 300},
        {"all at once", 3, true, 300},
    };
    const float width = 113.0f;
    const float height = 61.0f;
    const float cellSize = 5.0f;
    for (const RefillCase& c : cases)
    {
        for (int threads = 1; threads <= 4; ++threads)
        {
            m_entities.clear();
            CRandomGenerator random;
            random.Seed(77);
            auto make = [&]
            {
                const vect2f at(random.GetRange(-8.0f, width + 8.0f), random.GetRange(-8.0f, height + 8.0f));
                m_entities.push_back(std::make_unique<CTestEntity>(m_world, at, random.GetRange(0.1f, 7.0f)));
                return m_entities.back().get();
            };
            std::vector<CTestEntity*> noted;
            for (int i = 0; i < 2000; ++i)
                noted.push_back(make());
            std::vector<CTestEntity*> late;
            for (int i = 0; i < c.lateInserts; ++i)
                late.push_back(make());

            std::vector<CEntity*> none;
            CWorkerPool workers(none);
            workers.SetupWorkerPool(threads);
            workers.SetMinimumShared(1);
            m_grid.Init(width, height, cellSize);
            m_grid.Insert(late.empty() ? noted[0] : late[0]); // last step's, to be emptied
            m_grid.BeginRefill();
            for (size_t i = 0; i < noted.size(); ++i)
            {
                m_grid.Insert(noted[i]);
                if (c.queryMidway && i == noted.size() / 2)
                {
                    EXPECT_FALSE(Query(0, width, 0, height).empty()) << c.what;
                }
            }
            FinishRefillAs(c, noted, late, workers);

            std::vector<CTestEntity*> present;
            for (CTestEntity* entity : noted)
                if (!entity->GetIsDead())
                    present.push_back(entity);
            present.insert(present.end(), late.begin(), late.end());
            auto cellOf = [cellSize](float v, int count)
            { return std::min(std::max(static_cast<int>(std::trunc(v / cellSize)), 0), count - 1); };
            const int columns = m_grid.GetColumns();
            const int rows = m_grid.GetRows();
            for (int column = 0; column < columns; ++column)
            {
                for (int row = 0; row < rows; ++row)
                {
                    std::vector<CEntity*> expected;
                    for (CTestEntity* entity : present)
                    {
                        const vect2f& p = entity->GetPos();
                        const float r = entity->GetRadius();
                        if (cellOf(p.x - r, columns) <= column && column <= cellOf(p.x + r, columns) &&
                            cellOf(p.y - r, rows) <= row && row <= cellOf(p.y + r, rows))
                            expected.push_back(entity);
                    }
                    ASSERT_EQ(m_grid.GetCell(column, row), expected)
                        << c.what << ", " << threads << " threads, cell " << column << "," << row;
                }
            }
            // A rectangle hands each entity out from its first cell in the
            // walk, columns outside: the order of those cells, then of
            // insertion.
            for (const float corner : {-1.0f, 17.5f, 52.0f})
            {
                const int firstColumn = cellOf(corner, columns);
                const int firstRow = cellOf(corner * 0.5f, rows);
                std::vector<std::pair<std::pair<int, int>, size_t>> firstCells;
                for (size_t i = 0; i < present.size(); ++i)
                {
                    const vect2f& p = present[i]->GetPos();
                    const float r = present[i]->GetRadius();
                    if (cellOf(p.x + r, columns) < firstColumn || cellOf(p.y + r, rows) < firstRow)
                        continue;
                    firstCells.push_back({{std::max(cellOf(p.x - r, columns), firstColumn),
                                           std::max(cellOf(p.y - r, rows), firstRow)},
                                          i});
                }
                std::sort(firstCells.begin(), firstCells.end());
                std::vector<CEntity*> expected;
                for (const auto& first : firstCells)
                    expected.push_back(present[first.second]);
                EXPECT_EQ(Query(corner, 1e6f, corner * 0.5f, 1e6f), expected)
                    << c.what << ", " << threads << " threads, from " << corner;
            }
        }
    }
}

TEST_F(SpatialGridTest, FrozenNeighbourFactsAreTheEntitiesOwnInVisitOrderUntilTheCellsChange)
{
    // The neighbour query of the parallel pass weighs what the grid copied:
    // it must see exactly what reading each entity would show, in the same
    // order, whichever threads copied it and whether the entity came in with
    // the refill or one by one after it.
    struct Case
    {
        int threads;
        int lateInserts;
    };
    const Case cases[] = {{1, 0}, {2, 40}, {3, 0}, {4, 40}};
    const float width = 97.0f;
    const float height = 53.0f;
    using Visit = std::vector<std::pair<const CEntity*, CSpatialGrid::NeighbourFacts>>;
    auto visit = [this](const vect2f& centre, float radius)
    {
        Visit seen;
        m_grid.VisitCircle(centre, radius,
                           [&seen](const CEntity* entity, const CSpatialGrid::NeighbourFacts& facts)
                           {
                               seen.emplace_back(entity, facts);
                               return true;
                           });
        return seen;
    };
    auto same = [](const Visit& a, const Visit& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
        {
            const CSpatialGrid::NeighbourFacts& x = a[i].second;
            const CSpatialGrid::NeighbourFacts& y = b[i].second;
            if (a[i].first != b[i].first || !SameBits(x.pos, y.pos) || !SameBits(x.radius, y.radius) ||
                x.team != y.team || x.flags != y.flags)
                return false;
        }
        return true;
    };
    for (const Case& c : cases)
    {
        m_entities.clear();
        CRandomGenerator random;
        random.Seed(4242);
        std::vector<CEntity*> none;
        CWorkerPool workers(none);
        workers.SetupWorkerPool(c.threads);
        workers.SetMinimumShared(1);
        m_grid.Init(width, height, 5.0f);
        m_grid.BeginRefill();
        for (int i = 0; i < 1200 + c.lateInserts; ++i)
        {
            if (i == 1200)
                m_grid.FinishRefill(&workers);
            const vect2f at(random.GetRange(-5.0f, width + 5.0f), random.GetRange(-5.0f, height + 5.0f));
            CTestEntity* entity = Insert(at, random.GetRange(0.1f, 6.0f));
            entity->SetTeam(random.GetBool(0.5f) ? TEAM_BLUE : TEAM_RED);
            entity->SetFlag(random.GetBool(0.5f), EF_PUSH_SAME_TEAM);
            entity->SetFlag(random.GetBool(0.5f), EF_PUSH_OTHER_TEAM);
        }
        if (c.lateInserts == 0)
            m_grid.FinishRefill(&workers);

        std::vector<std::pair<vect2f, float>> queries;
        for (int q = 0; q < 60; ++q)
            queries.emplace_back(
                vect2f(random.GetRange(-10.0f, width + 10.0f), random.GetRange(-10.0f, height + 10.0f)),
                random.GetRange(0.0f, 12.0f));
        std::vector<Visit> live;
        for (const auto& q : queries)
            live.push_back(visit(q.first, q.second));
        for (const Visit& seen : live)
            for (const auto& entry : seen)
            {
                const CEntity* entity = entry.first;
                ASSERT_TRUE(SameBits(entry.second.pos, entity->GetPos()) &&
                            SameBits(entry.second.radius, entity->GetRadius()) &&
                            entry.second.team == entity->GetTeam() &&
                            entry.second.flags == entity->GetFlags());
            }

        m_grid.FreezeNeighbourFacts(&workers);
        for (size_t q = 0; q < queries.size(); ++q)
            ASSERT_TRUE(same(visit(queries[q].first, queries[q].second), live[q]))
                << c.threads << " threads, query " << q;

        // An insert changes the cells: from then on each entity is read
        // again, so a move made since the freeze shows.
        CTestEntity* moved = static_cast<CTestEntity*>(m_entities.front().get());
        const vect2f centre = moved->GetPos();
        moved->SetPos(centre + vect2f(0.25f, 0.0f));
        Insert(centre, 1.0f);
        bool sawMove = false;
        for (const auto& entry : visit(centre, 0.5f))
            if (entry.first == moved)
                sawMove = SameBits(entry.second.pos, moved->GetPos());
        EXPECT_TRUE(sawMove) << c.threads << " threads";
    }
}
