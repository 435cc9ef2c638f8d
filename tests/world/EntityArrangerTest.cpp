/*
 * Tests CEntityArranger from its candidate spots up to finished arrangements, with fake entities
 * in place of the game's own. RegisterFakes has the factory note what it makes, and Created()
 * matches those notes with the world's pending entities. The early tests write locations, counts
 * and records by hand and call one step, such as CountSight, DoPlaceCapPoint or ComputeGroups; the
 * later ones queue requests and run FinalizePlacement whole. The simulation's random generator is
 * one shared object, so a test that compares runs seeds it again just before the step it repeats.
 * Expected distances come from plain geometry helpers here, not from the map's own queries.
 */
#include "WorldTestSupport.h"

#include "../map/MapFixtures.h"

#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "support/HeadlessWorld.h"
#include "world/level/GameWorld.h"
#include "support/LogCapture.h"
#include "support/fakes/FakeCapturePoint.h"
#include "support/fakes/FakeDefTower.h"
#include "support/fakes/FakeHumanBuilding.h"
#include "world/arranger/EntityArranger.h"
#include "world/core/EntityFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

using mapfixtures::MakeBox;
using mapfixtures::MakeOutline;

namespace
{
// --- the classes the arranger creates ---------------------------------------------

// What the arranger had the factory make: the class and variant it asked
// for, and the entity's log of what the arranger then called on it.
struct MadeEntity
{
    // A plain pointer to the fake that the factory lambda allocated; this record never deletes it.
    CEntity* entity;
    std::string className;
    int variant;
    // Points into the fake's own log, or at the shared empty list for classes without one, so it
    // may be read only while the entity lives. Calls made after creation show up here without any
    // copying.
    const std::vector<std::string>* calls;
    const CEntity* operator->() const { return entity; }
};

// Registers one lambda per class name; each builds a fake and passes it through keep, which files
// it under its address. The lambdas outlive this function inside the factory and still write to
// made, so that map must live as long as the factory can create anything.
void RegisterFakes(CEntityFactory& factory, std::map<const CEntity*, MadeEntity>& made)
{
    // Static because the map entries hold its address long after this function has returned.
    static const std::vector<std::string> kNoCalls;
    auto keep = [&made](CEntity* entity, const std::string& className, int variant,
                        const std::vector<std::string>* calls)
    {
        // Assignment replaces an entry left from an earlier entity at the same address, which can
        // happen once entities have been cleared and new ones allocated.
        made[entity] = {entity, className, variant, calls};
        return entity;
    };
    factory.Register("CCapturePoint",
                     [keep](const EntitySpawn& s) -> CEntity*
                     {
                         auto* point = new CFakeCapturePoint(s.world, s.position);
                         return keep(point, "CCapturePoint", s.variant, &point->calls);
                     });
    for (const char* name : {"CMortar", "CMediPod", "CTurret", "CMediCenter", "CSiegeGun"})
    {
        const std::string n = name;
        factory.Register(n,
                         [keep, n](const EntitySpawn& s) -> CEntity*
                         {
                             auto* building = new CFakeHumanBuilding(s.world, s.position, n, s.variant);
                             return keep(building, n, s.variant, &building->calls);
                         });
    }
    // Both tower classes share one fake, so the className noted by keep is what tells them apart
    // in a test.
    for (const char* name : {"CCactus", "CSpawnNode"})
    {
        const std::string n = name;
        factory.Register(n,
                         [keep, n](const EntitySpawn& s) -> CEntity*
                         {
                             auto* tower = new CFakeDefTower(s.world, s.position);
                             return keep(tower, n, s.variant, &tower->calls);
                         });
    }
    // These get a bare test entity with no call log. Their calls point at the empty list, which
    // lets a test compare them with {} like the others.
    for (const char* name : {"CNecronode", "CTowerHardpoint", "CBPCrate", "CAPCrate"})
    {
        const std::string n = name;
        factory.Register(n,
                         [keep, n](const EntitySpawn& s) -> CEntity*
                         { return keep(new CTestEntity(s.world, s.position), n, s.variant, &kNoCalls); });
    }
}

// --- our own geometry ---------------------------------------------------------------------

float SegmentDistance(const vect2f& p, const vect2f& a, const vect2f& b)
{
    // Projects p onto the line through a and b, clamps to the segment and measures to that point.
    // It works in doubles with std::sqrt, so its error is far below that of the fast inverse
    // square root it is compared with.
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double length = dx * dx + dy * dy;
    // t is the position along the edge, 0 at a and 1 at b. For the edge (0, 0) to (10, 0), p = (5,
    // 3) gives 50 / 100 = 0.5 and distance 3; p = (13, 4) gives 1.3, clamped to 1, and distance 5
    // from the end. An edge of zero length keeps t at 0 instead of dividing by zero.
    double t = length > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / length : 0.0;
    t = std::max(0.0, std::min(1.0, t));
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return static_cast<float>(std::sqrt(ex * ex + ey * ey));
}

// Distance to the nearest outline edge, from the outlines alone.
float OutlineDistance(const CVectorMap& map, const vect2f& p)
{
    // Stays infinite for a map without outlines. The floor's own outline counts as an edge just as
    // the wall blocks do.
    float best = std::numeric_limits<float>::infinity();
    for (const auto& polygon : map.GetPolygons())
        for (int i = 0; i < polygon->GetPointCount(); ++i)
            best = std::min(best, SegmentDistance(p, polygon->GetPoint(i), polygon->GetNextPoint(i)));
    return best;
}

// Polygon 0 is taken as the floor and each later one as a wall block, so the map needs at least
// one polygon and the floor must be imported first.
bool OnOpenFloor(const CVectorMap& map, const vect2f& p)
{
    if (!map.GetPolygons()[0]->IsPointInside(p))
        return false;
    for (size_t i = 1; i < map.GetPolygons().size(); ++i)
        if (map.GetPolygons()[i]->IsPointInside(p))
            return false;
    return true;
}

// A world whose map is the floor outline (first) with the wall blocks.
HeadlessWorld MakeWorld(std::vector<CPolygon> polygons)
{
    HeadlessWorld world(new CGameWorld(nullptr, CParamMap()));
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function with a
    // return type cannot do. A failed import therefore marks the test as failed but lets it run
    // on.
    EXPECT_TRUE(world->GetVectorMap().ImportPolygons(std::move(polygons), {}));
    world->RebuildSpatialGrid();
    return world;
}

// Each test gets a fresh fixture with its own factory and notes. The world starts out unset, so
// Use must come before the first call to Arranger().
class EntityArrangerTest : public testing::Test
{
protected:
    void SetUp() override { RegisterFakes(m_factory, m_made); }
    void Use(HeadlessWorld world)
    {
        // The new world has to be in place before the factory is set on it. The caller's argument,
        // world included, is already built at this point, so the seed below overrides whatever
        // building it did to the generator; a test that wants another seed sets it after Use.
        m_world = std::move(world);
        m_world->SetEntityFactory(&m_factory);
        // A world seeds the simulation from the clock when it is built.
        CRandomGenerator::GetInstance().Seed(1234);
    }
    CEntityArranger& Arranger() { return m_world->GetEntityArranger(); }

    // Hand-made candidate locations, in the grid, with roomy clearance.
    void SetLocations(const std::vector<vect2f>& positions, float wallDistance = 20.0f)
    {
        // Clearing destroys the old locations while the grid may still hold plain pointers to
        // them, so Init must follow before anything queries the grid.
        auto& locations = Arranger().GetLocations();
        locations.clear();
        Arranger().GetGrid().Init(m_world->GetVectorMap().GetWidth(), m_world->GetVectorMap().GetHeight(),
                                  4.0f);
        for (const vect2f& p : positions)
        {
            auto location = std::make_unique<ArrangerLocation>();
            location->position = p;
            location->wallDistance = wallDistance;
            // The grid gets the raw pointer before ownership moves into the list. Moving a
            // unique_ptr leaves the object where it is, so the pointer stays good, even when the
            // list grows.
            Arranger().GetGrid().Insert(location.get());
            locations.push_back(std::move(location));
        }
    }
    ArrangerLocation& Location(int i) { return *Arranger().GetLocations()[i]; }

    // What the factory made that is now waiting to join the world, in order.
    std::vector<MadeEntity> Created() const
    {
        // Keeps the order of the pending list, which the tests rely on to pair entities with
        // records. An entity that did not come from the fakes is left out.
        std::vector<MadeEntity> out;
        for (CEntity* entity : m_world->GetPendingEntities())
        {
            const auto found = m_made.find(entity);
            if (found != m_made.end())
                out.push_back(found->second);
        }
        return out;
    }

    // Members are destroyed in reverse order of declaration: the world goes first, then the
    // factory it points to, then the map the factory's lambdas write to. Reordering these three
    // would leave one of those references dangling.
    std::map<const CEntity*, MadeEntity> m_made;
    CEntityFactory m_factory;
    HeadlessWorld m_world;
};

// --- candidate locations ----------------------------------------------------------------------

TEST_F(EntityArrangerTest, LocationsCoverTheOpenFloorApartAndClearOfWalls)
{
    // A room with a block over the map's centre, where the fill starts.
    Use(MakeWorld({MakeBox(30, 30, 150, 120), MakeBox(80, 65, 100, 85)}));
    // With the fit margin of 30 on the far sides too, the map is 180 x 150. Its centre, (90, 75),
    // is then the middle of the block, so the fill cannot simply start there.
    const CVectorMap& map = m_world->GetVectorMap();
    Arranger().GenerateLocations();
    const auto& locations = Arranger().GetLocations();
    // The open floor is 120 x 90 less the 20 x 20 block, or 10400 square units. At 300 spots that
    // is about 35 units each, while the densest packing at 4 apart needs about 14, so the bound is
    // loose; it mainly keeps the loops below from passing on a nearly empty list.
    ASSERT_GT(locations.size(), 300u);
    for (size_t i = 0; i < locations.size(); ++i)
    {
        const vect2f p = locations[i]->position;
        ASSERT_TRUE(OnOpenFloor(map, p)) << p.x << "," << p.y;
        // A spot acts as a circle of radius 2: it keeps that distance from every outline, and
        // centres at least 4 apart mean that two such circles do not overlap.
        EXPECT_GE(OutlineDistance(map, p), 2.0f - 1e-3f);
        // The distance to the wall point the map finds, measured with the fast
        // inverse square root (within its 0.2 %): never short of the truth.
        EXPECT_GE(locations[i]->wallDistance, OutlineDistance(map, p) * 0.998f - 1e-3f);
        for (size_t j = i + 1; j < locations.size(); ++j)
            ASSERT_GE((locations[j]->position - p).Length(), 4.0f - 1e-4f);
    }
    // The fill reached every side of the block: no wide open stretch is left
    // without a spot.
    CRandomGenerator probe;
    // A generator of its own with a fixed seed, so the probes are the same in each run and draw
    // nothing from the shared one.
    probe.Seed(7);
    for (int k = 0; k < 200; ++k)
    {
        const vect2f q(probe.GetRange(0, map.GetWidth()), probe.GetRange(0, map.GetHeight()));
        // Probes inside walls or within 8 of an outline are skipped, because spots must keep clear
        // of outlines and the bound of 6 is meant for open stretches.
        if (!OnOpenFloor(map, q) || OutlineDistance(map, q) < 8.0f)
            continue;
        float nearest = std::numeric_limits<float>::infinity();
        for (const auto& location : locations)
            nearest = std::min(nearest, (location->position - q).Length());
        EXPECT_LT(nearest, 6.0f) << q.x << "," << q.y;
    }
}

// Queues a request between the two runs, so the test also shows that GenerateLocations empties the
// request list. Positions are compared exactly, without tolerance, since the same draws must lead
// to the same arithmetic.
TEST_F(EntityArrangerTest, TheSameGeneratorStateGivesTheSameLocations)
{
    Use(MakeWorld(mapfixtures::RandomFloor(5, 150, 110, 4, 8)));
    CRandomGenerator::GetInstance().Seed(99);
    Arranger().GenerateLocations();
    std::vector<vect2f> first;
    for (const auto& location : Arranger().GetLocations())
        first.push_back(location->position);
    Arranger().PlaceLandingArea(5);
    CRandomGenerator::GetInstance().Seed(99);
    Arranger().GenerateLocations();
    EXPECT_TRUE(Arranger().GetRequests().empty());
    ASSERT_EQ(Arranger().GetLocations().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(Arranger().GetLocations()[i]->position, first[i]) << i;
}

// Positions reach 5 units and query centres 10 units past the 100 x 80 map, so the grid's handling
// of points beyond its edges is covered as well.
TEST_F(EntityArrangerTest, GridQueriesAgreeWithABruteForceScan)
{
    Use(MakeHeadlessWorld(100, 80));
    CRandomGenerator random;
    random.Seed(3);
    std::vector<vect2f> positions;
    for (int i = 0; i < 300; ++i)
        positions.push_back({random.GetRange(-5, 105), random.GetRange(-5, 85)});
    SetLocations(positions);
    // Maps a location's address back to its index; the locations stay put for the whole test.
    std::map<const ArrangerLocation*, size_t> index;
    for (size_t i = 0; i < positions.size(); ++i)
        index[&Location(int(i))] = i;
    for (int k = 0; k < 200; ++k)
    {
        const vect2f c(random.GetRange(-10, 110), random.GetRange(-10, 90));
        const float r = random.GetRange(0, 15);
        std::vector<int> visits(positions.size(), 0);
        Arranger().GetGrid().VisitWithin(c, r,
                                         [&](ArrangerLocation& l)
                                         {
                                             // at() throws if the grid hands over a location that
                                             // is not in the list. Returning true lets the visit
                                             // go on, which the counts below depend on.
                                             ++visits[index.at(&l)];
                                             return true;
                                         });
        bool overlap = false;
        for (size_t i = 0; i < positions.size(); ++i)
        {
            // Every location inside the query square is handed over, and no
            // location twice, though it sits in several cells.
            const bool inSquare =
                std::fabs(positions[i].x - c.x) <= r && std::fabs(positions[i].y - c.y) <= r;
            if (inSquare)
            {
                EXPECT_EQ(visits[i], 1);
            }
            // A location outside the square may still be visited, because whole cells are handed
            // over, but at most once.
            EXPECT_LE(visits[i], 1);
            // The comparison is strict, so circles that just touch do not overlap: with r = 3 a
            // spot exactly 5 away gives 25 > 25, false, while one 4.9 away gives 25 > 24.01, true.
            overlap = overlap || (2.0f + r) * (2.0f + r) > (positions[i] - c).LengthSq();
        }
        EXPECT_EQ(Arranger().GetGrid().AnyOverlap(c, r), overlap);
    }
}

// Each spot stands for one outcome of CountSight, and the second call then shows how results from
// several points combine.
TEST_F(EntityArrangerTest, APlacedPointSeesPastAThinWallOnlyThroughASideRay)
{
    // A thin wall from (50, 40) up to (51, 100) stands between the point at
    // (40, 50) and the spots behind it. (Floors start at the fit margin, 30,
    // so the map keeps these coordinates.)
    Use(MakeWorld({MakeBox(30, 30, 230, 230), MakeBox(50, 40, 51, 100)}));
    SetLocations({{60, 41}, {60, 70}, {40, 100}, {40, 130}, {40, 60}, {40, 52}});
    // The arguments after the point are the control, danger and exclusion radii. Spot 0 is about
    // 21.9 away, inside the danger radius, but the straight ray to it crosses x = 50 at y = 45.5
    // and hits the wall, whose lower end is at 40; only a ray shifted to the side gets past.
    Arranger().CountSight(vect2f(40, 50), 80.0f, 30.0f, 5.0f);

    // Behind the wall, near its lower end: a side ray passes below the end.
    EXPECT_EQ(Location(0).controlCount, 1);
    EXPECT_EQ(Location(0).dangerCount, 1);
    // Far behind the wall's middle: every ray hits it.
    EXPECT_EQ(Location(1).controlCount, 0);
    // A spot that the point cannot see keeps an infinite nearest distance, although this one is
    // only about 28 away.
    EXPECT_EQ(Location(1).nearestPointDistance, std::numeric_limits<float>::infinity());
    // Seen, outside the danger radius; exactly at the control radius (in the
    // clear): ignored.
    EXPECT_EQ(Location(2).controlCount, 1);
    EXPECT_EQ(Location(2).dangerCount, 0);
    EXPECT_EQ(Location(3).controlCount, 0);
    // Inside the exclusion radius: blocked; distances are kept as the nearest.
    EXPECT_FALSE(Location(4).blocked);
    // Two units from the point, inside the exclusion radius of 5, while spot 4 at 10 units stays
    // free.
    EXPECT_TRUE(Location(5).blocked);
    EXPECT_NEAR(Location(4).nearestPointDistance, 10.0f, 0.05f);
    // A second point adds to the counts and lowers the nearest distance only where it is closer:
    // spot 4 goes from 10 to 5 and its control count from 1 to 2. The tolerance of 0.05 leaves
    // room for the 0.2 % error of the fast square root.
    Arranger().CountSight(vect2f(40, 65), 80.0f, 30.0f, 0.0f);
    EXPECT_NEAR(Location(4).nearestPointDistance, 5.0f, 0.05f);
    EXPECT_EQ(Location(4).controlCount, 2);
}

TEST_F(EntityArrangerTest, ParametersAreStoredAsTextAndReadWithTheirDefaults)
{
    Use(MakeHeadlessWorld());
    CConstantManager& params = Arranger().GetParams();
    Arranger().SetParam("CapPtControlRadius", 60.0);
    Arranger().SetParam("Ratio", 1.0 / 3.0);
    Arranger().SetParam("Name", std::string("north"));
    // Numbers are turned into text with at most six significant digits and no trailing zeros, so
    // 60.0 reads back as "60" and one third loses everything past 0.333333.
    EXPECT_EQ(params.GetString("CapPtControlRadius", ""), "60");
    EXPECT_EQ(params.GetString("Ratio", ""), "0.333333");
    EXPECT_EQ(params.GetString("Name", ""), "north");
    // Setting a table merges it into the parameters: "Name" is replaced, while the radius that the
    // table does not mention keeps its value.
    Arranger().SetParameters({{"Name", "south"}, {"TurretMinPtDist", "12"}});
    EXPECT_EQ(params.GetString("Name", ""), "south");
    EXPECT_EQ(params.GetString("CapPtControlRadius", ""), "60");
    EXPECT_EQ(params.GetFloat("TurretMinPtDist", 0), 12.0f);
}

// The required room is a strict lower limit. Spot 2 has 9 units of clearance, so asking for 9
// finds nothing and asking for 8 finds it; the others have 6 and fail both. A failed call leaves
// out as it was.
TEST_F(EntityArrangerTest, ARandomPlacementAreaNeedsTheRoomAndAFreeSpot)
{
    Use(MakeHeadlessWorld());
    SetLocations({{50, 50}, {60, 60}, {70, 70}}, 6.0f);
    Location(2).wallDistance = 9.0f;
    vect2f out(-1, -1);
    EXPECT_FALSE(Arranger().GetRandomPlacementArea(out, 9.0f));
    EXPECT_EQ(out, vect2f(-1, -1));
    EXPECT_TRUE(Arranger().GetRandomPlacementArea(out, 8.0f));
    EXPECT_EQ(out, vect2f(70, 70));
    Location(2).blocked = true;
    EXPECT_FALSE(Arranger().GetRandomPlacementArea(out, 8.0f));
}

// A name is joined to the directory of the level file. It is refused when it is empty, starts at
// the root, carries its own prefix, uses a backslash or climbs with "..", even where the climb
// comes after a subdirectory.
TEST_F(EntityArrangerTest, LevelObjectsAreReadOnlyFromBesideTheLevelFile)
{
    struct Case
    {
        const char* level;
        const char* name;
        const char* expected; // null: refused
    };
    const Case cases[] = {
        {"DATA:levels/yard/yard.lua", "yard.svg", "DATA:levels/yard/yard.svg"},
        {"DATA:levels/yard/yard.lua", "objects/extra.svg", "DATA:levels/yard/objects/extra.svg"},
        {"DATA:yard.lua", "yard.svg", "DATA:yard.svg"},
        {"DATA:levels/yard/yard.lua", "../other/secret.svg", nullptr},
        {"DATA:levels/yard/yard.lua", "a/../../b.svg", nullptr},
        {"DATA:levels/yard/yard.lua", "/etc/passwd", nullptr},
        {"DATA:levels/yard/yard.lua", "USER:pref.xml", nullptr},
        {"DATA:levels/yard/yard.lua", "..\\x.svg", nullptr},
        {"DATA:levels/yard/yard.lua", "", nullptr},
    };
    for (const Case& c : cases)
    {
        // The preset text shows that a refusal leaves the output untouched.
        std::string out = "unchanged";
        EXPECT_EQ(CEntityArranger::NameBesideLevel(c.level, c.name, out), c.expected != nullptr) << c.name;
        EXPECT_EQ(out, c.expected ? c.expected : "unchanged") << c.name;
    }
    // A refused name fails the level, with a line that says so.
    Use(MakeHeadlessWorld());
    // The capture has to exist before LoadSVG is called, or the log line would be missed.
    CLogCapture log;
    Arranger().LoadSVG("../x.svg");
    EXPECT_TRUE(m_world->HasFailed());
    EXPECT_TRUE(log.Contains("\"../x.svg\" is not a file beside the level"));
}

// --- placement rules ------------------------------------------------------------------------------

TEST_F(EntityArrangerTest, ACapturePointWidensItsCountRangeToTheNearestCountPresent)
{
    // The range is widened only if no spot lies in it. With counts {0, 1, 5} and range 2 to 4, the
    // largest count below is 1 and wins over both 0 and 5; with {5, 7, 9} nothing lies below, so
    // the smallest above, 5, is taken.
    Use(MakeHeadlessWorld(300, 300));
    struct Case
    {
        const char* what;
        std::vector<int> counts;
        int low, high;
        int expectedCount; // the count of the spot taken; -1: none
    };
    const Case cases[] = {
        {"in range", {0, 3, 5}, 3, 4, 3},
        {"down to the largest below", {0, 1, 5}, 2, 4, 1},
        {"up to the smallest above when none is below", {5, 7, 9}, 2, 4, 5},
        {"a start point as first request takes any", {0, 0}, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        std::vector<vect2f> spots;
        for (size_t i = 0; i < c.counts.size(); ++i)
            spots.push_back({50.0f + 40.0f * i, 150});
        SetLocations(spots);
        Arranger().ResetPlacement();
        // Written after ResetPlacement so that the reset cannot wipe them.
        for (size_t i = 0; i < c.counts.size(); ++i)
            Location(int(i)).controlCount = c.counts[i];
        ASSERT_TRUE(Arranger().DoPlaceCapPoint(false, c.low, c.high, false, 0.0f, "p")) << c.what;
        const PlacementRecord& record = Arranger().GetRecords().back();
        // The spot is found again by its position, which is unique in the row. Its count is read
        // from the case and not from the location, because placing the point may itself have
        // changed the counts there.
        int taken = -1;
        for (size_t i = 0; i < spots.size(); ++i)
            if (spots[i] == record.position)
                taken = c.counts[i];
        EXPECT_EQ(taken, c.expectedCount) << c.what;
        EXPECT_EQ(record.name, "p");
        // An ordinary point gets one of the kinds 1 to 4.
        EXPECT_GE(record.kind, 1);
        EXPECT_LE(record.kind, 4);
    }
}

TEST_F(EntityArrangerTest, WithoutRoomACapturePointHalvesItsClearanceDownToOne)
{
    Use(MakeHeadlessWorld(300, 300));
    // Clearance 8, then 4, 2, 1: a spot of 1.5 is taken at the fourth try,
    // one of 0.9 never.
    for (float clearance : {7.0f, 3.0f, 1.5f, 0.9f})
    {
        SetLocations({{150, 150}}, clearance);
        Arranger().ResetPlacement();
        // The last limit tried is 1 and the comparison is strict. A clearance of 7 passes at limit
        // 4, 3 passes at 2, 1.5 passes at 1, and 0.9 passes none.
        EXPECT_EQ(Arranger().DoPlaceCapPoint(true, 0, 0, false, 0.0f, ""), clearance > 1.0f) << clearance;
    }
    // The spacing relaxes alongside: a spot 3 from a point passes at the
    // second try (5, then 2.5).
    SetLocations({{150, 150}});
    Arranger().ResetPlacement();
    // The clearance of this spot is the default 20, which passes at once, so the spacing alone
    // decides: 3 is not above 5 but is above 2.5.
    Location(0).nearestPointDistance = 3.0f;
    EXPECT_TRUE(Arranger().DoPlaceCapPoint(false, 0, 5, false, 0.0f, ""));
}

// Checks which structures a budget buys, and in what order, by reading the building types back
// from the records.
TEST_F(EntityArrangerTest, StructureBudgetsBuyAtExactCostAndSpendWholeUnits)
{
    Use(MakeHeadlessWorld(400, 400));
    std::vector<vect2f> spots;
    // Eight columns by five rows, 9 units apart, which gives more spots than any of the cases
    // below needs.
    for (int i = 0; i < 40; ++i)
        spots.push_back({50.0f + 9.0f * (i % 8), 50.0f + 9.0f * (i / 8)});
    struct Case
    {
        const char* what;
        float power;
        std::vector<int> types;
        std::vector<int> expected; // sorted as placed, dearest type first
    };
    const Case cases[] = {
        {"ten turrets from ten", 10.0f, {BT_TURRET}, std::vector<int>(10, BT_TURRET)},
        {"3.7 buys no necronode", 3.7f, {BT_NECRONODE}, {}},
        {"0.9 costs a whole unit", 2.0f, {BT_MORTAR}, {BT_MORTAR, BT_MORTAR}},
        {"types outside 0-8 are dropped", 5.0f, {-1, 9, BT_SIEGE}, {BT_SIEGE}},
    };
    for (const Case& c : cases)
    {
        SetLocations(spots);
        Arranger().ResetPlacement();
        // A structure needs a placed point nearby. No point is placed here, so each spot is told
        // that one is 20 away.
        for (int i = 0; i < 40; ++i)
            Location(i).nearestPointDistance = 20.0f;
        // Without an exclusion, a structure does not block its neighbours 9 units away, so the
        // budget and not the room limits how many are placed.
        for (const char* name : {"Turret", "Necronode", "Mortar", "Siege"})
            Arranger().SetParam(std::string(name) + "ExclusionRadius", 0.0);
        Arranger().DoPlaceStructures(c.power, c.types);
        std::vector<int> placed;
        for (const PlacementRecord& record : Arranger().GetRecords())
        {
            EXPECT_EQ(record.kind, PLK_STRUCTURE);
            placed.push_back(record.buildingType);
        }
        EXPECT_EQ(placed, c.expected) << c.what;
    }

    // With several types the dearest are placed first.
    SetLocations(spots);
    Arranger().ResetPlacement();
    for (int i = 0; i < 40; ++i)
        Location(i).nearestPointDistance = 20.0f;
    Arranger().DoPlaceStructures(40.0f, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    const auto& records = Arranger().GetRecords();
    // Makes sure there are several records to compare, since the loop below would pass on an empty
    // or single-entry list.
    ASSERT_GT(records.size(), 3u);
    // Compares type numbers in place of costs, so it holds only as long as the types are numbered
    // in order of cost.
    for (size_t i = 1; i < records.size(); ++i)
        EXPECT_GE(records[i - 1].buildingType, records[i].buildingType);
}

TEST_F(EntityArrangerTest, TheNumberFormOffersEveryTypeOfAnotherCost)
{
    Use(MakeHeadlessWorld());
    Arranger().PlaceEnemyStuctures(3.0f, 0.9);
    Arranger().PlaceEnemyStuctures(3.0f, 0.0);
    const auto& requests = Arranger().GetRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].buildingTypes, (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(requests[1].buildingTypes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// The first two arguments form the band for the distance to the nearest point that sees the spot,
// the third is the crate's exclusion radius. The band 30 to 60 holds neither 8 nor 25, so the
// first crate fails; 20 to 30 holds only 25, so the second takes spot 1.
TEST_F(EntityArrangerTest, CratesGoOnlyWhereAPlacedPointSeesThemInTheirBand)
{
    Use(MakeHeadlessWorld(300, 300));
    SetLocations({{100, 100}, {120, 100}, {200, 100}});
    Location(0).nearestPointDistance = 8.0f;
    Location(1).nearestPointDistance = 25.0f;
    EXPECT_FALSE(Arranger().DoPlaceAPCrate(30.0f, 60.0f, 5.0f));
    ASSERT_TRUE(Arranger().DoPlaceBPCrate(20.0f, 30.0f, 50.0f));
    EXPECT_EQ(Arranger().GetRecords().back().position, vect2f(120, 100));
    EXPECT_EQ(Arranger().GetRecords().back().kind, PLK_BP_CRATE);
    // Its exclusion blocked the spot 20 away, and nothing counts as seen.
    EXPECT_TRUE(Location(0).blocked);
    // Spot 2 is 80 from the crate, outside its exclusion of 50.
    EXPECT_FALSE(Location(2).blocked);
    EXPECT_EQ(Location(0).controlCount, 0);
    // The wide band does not help: the first two spots are blocked, and no point sees the third.
    EXPECT_FALSE(Arranger().DoPlaceAPCrate(0.0f, 100.0f, 5.0f));
}

// --- groups and scores ---------------------------------------------------------------------------

PlacementRecord AlienPoint(int kind, const vect2f& at)
{
    // The tables are indexed by kind, 1 to 4; slot 0 is only padding, so any other kind would read
    // a wrong or missing entry.
    static const float reach[] = {0, 55, 30, 55, 55};
    static const float link[] = {0, 35, 35, 27, 27};
    static const float own[] = {0, 70, 100, 90, 90};
    PlacementRecord record;
    record.kind = kind;
    record.position = at;
    record.source = true;
    record.reach = reach[kind];
    record.linkStrength = link[kind];
    record.ownStrength = own[kind];
    return record;
}

// Each point brings its own strength, and points that reach each other add a link each: two of
// kind 2 give 100 + 100 + 35 + 35 = 270, two of kind 1 give 70 + 70 + 35 + 35 = 210. In the mixed
// case the points are 40 apart, within kind 1's reach of 55 but beyond kind 2's 30; they still
// share a group but gain no link, so 100 + 70 = 170.
TEST_F(EntityArrangerTest, PointsThatReachEachOtherInTheClearFormOneGroup)
{
    Use(MakeWorld({MakeBox(30, 30, 230, 230), MakeBox(99, 50, 101, 180)}));
    struct Case
    {
        const char* what;
        std::vector<PlacementRecord> records;
        std::vector<std::pair<int, float>> groups; // (count, strength) of the live groups by id
    };
    const Case cases[] = {
        {"two kind-2 points 20 apart", {AlienPoint(2, {40, 50}), AlienPoint(2, {60, 50})}, {{2, 270.0f}}},
        {"the same with a wall between",
         {AlienPoint(2, {90, 100}), AlienPoint(2, {110, 100})},
         {{1, 100.0f}, {1, 100.0f}}},
        {"kind 2 joined from the kind-1 side only",
         {AlienPoint(2, {40, 60}), AlienPoint(1, {40, 100})},
         {{2, 170.0f}}},
        {"kind 1 points 40 apart", {AlienPoint(1, {40, 60}), AlienPoint(1, {40, 100})}, {{2, 210.0f}}},
    };
    for (const Case& c : cases)
    {
        auto& records = Arranger().GetRecords();
        records = c.records;
        // ComputeGroups starts from every record in a group of its own, numbered by its index, and
        // merges from there.
        for (size_t i = 0; i < records.size(); ++i)
            records[i].group = int(i);
        Arranger().ComputeGroups();
        std::vector<std::pair<int, float>> live;
        // A group that was merged into another stays in the table with count 0, so it is skipped
        // here.
        for (const auto& entry : Arranger().GetGroups())
            if (entry.second.count)
                live.emplace_back(entry.second.count, entry.second.strength);
        EXPECT_EQ(live, c.groups) << c.what;
    }
}

TEST_F(EntityArrangerTest, SupportAddsLinksPerPointAndOwnStrengthOncePerGroup)
{
    Use(MakeHeadlessWorld(300, 300));
    auto& records = Arranger().GetRecords();
    // The first two points are 10 apart and join; the third is more than 130 from either, far
    // beyond its reach of 30, and stays alone.
    records = {AlienPoint(2, {100, 100}), AlienPoint(2, {110, 100}), AlienPoint(2, {200, 200})};
    PlacementRecord crate;
    crate.kind = PLK_BP_CRATE;
    // About 11.2 from each of the first two points, within the crate's reach of 30.
    crate.position = {105, 110};
    crate.reach = 30;
    crate.linkStrength = 2;
    crate.ownStrength = 5;
    records.push_back(crate);
    for (size_t i = 0; i < records.size(); ++i)
        records[i].group = int(i);
    Arranger().ComputeGroups();
    // 100 + 100 + 35 + 35, then the crate: 2 per point and 5 once.
    EXPECT_FLOAT_EQ(Arranger().GetGroups().at(0).strength, 270.0f + 2 + 2 + 5);
    // The merged points end up under id 0, the lower of the two, while the lone point keeps id 2.
    EXPECT_FLOAT_EQ(Arranger().GetGroups().at(2).strength, 100.0f);
}

TEST_F(EntityArrangerTest, ScoresPenaliseGroupsOutsideTheirExpectedBand)
{
    Use(MakeHeadlessWorld());
    auto& groups = Arranger().GetGroups();
    // The fields are id, count and strength. Group 1 has no members, so its strength of 999 must
    // not affect the score.
    groups = {{0, {0, 1, 160.0f}}, {1, {1, 0, 999.0f}}, {2, {2, 1, 100.0f}}};
    EXPECT_FLOAT_EQ(Arranger().ScoreArrangement(), 0.0f);
    groups = {{0, {0, 1, 200.0f}}};
    EXPECT_FLOAT_EQ(Arranger().ScoreArrangement(), -0.8f);
    // The parameter moves the expected band: a strength of 200 that cost 0.8 a moment ago now
    // costs nothing.
    Arranger().SetParam("ArrangementStartingPower", 200.0);
    EXPECT_FLOAT_EQ(Arranger().ScoreArrangement(), 0.0f);
    groups.clear();
    EXPECT_FLOAT_EQ(Arranger().ScoreArrangement(), 0.0f);
}

// Declared ahead because a test uses it before its definition. Both must stay in this unnamed
// namespace, or they would name two different functions.
void QueueTypicalMap(CEntityArranger& arranger);

// --- the search and the entities -------------------------------------------------------------

TEST_F(EntityArrangerTest, EachRecordBecomesItsEntityWithItsFollowUps)
{
    Use(MakeHeadlessWorld(300, 300));
    // Builds a record by hand, so CreateEntities can be tested without any placement. The default
    // type 9 lies outside the valid range 0 to 8, for records that are not structures.
    auto record = [](int kind, const vect2f& at, int type = 9, const std::string& name = "")
    {
        PlacementRecord r;
        r.kind = kind;
        r.position = at;
        r.buildingType = type;
        r.name = name;
        return r;
    };
    Arranger().GetRecords() = {
        record(PLK_LANDING_AREA, {10, 10}),
        record(PLK_START_POINT, {50, 50}, 9, "Home"),
        record(3, {60, 60}, 9, "Nest"),
        record(PLK_STRUCTURE, {70, 70}, BT_MORTAR),
        record(PLK_STRUCTURE, {80, 80}, BT_HARDPOINT_GUARDS),
        record(PLK_STRUCTURE, {90, 90}, BT_HARDPOINT_MIMICS),
        record(PLK_STRUCTURE, {95, 95}, BT_NECRONODE),
        record(PLK_AP_CRATE, {100, 100}),
    };
    Arranger().CreateEntities();
    const auto made = Created();
    // Eight records make seven entities, because the landing area makes none.
    ASSERT_EQ(made.size(), 7u);
    struct Expected
    {
        const char* className;
        int variant;
        std::vector<std::string> calls;
        const char* name;
    };
    // In record order without the landing area. The calls list what the arranger must do to the
    // new entity and in which order; a null name means that the id is not checked.
    const Expected expected[] = {
        {"CCapturePoint", 0, {"owner0", "finish"}, "Home"},
        {"CCapturePoint", 0, {"ratio2", "hive2", "towers"}, "Nest"},
        {"CMortar", 0, {"infest"}, nullptr},
        {"CTowerHardpoint", 2, {}, nullptr},
        {"CTowerHardpoint", 1, {}, nullptr},
        {"CNecronode", 0, {}, nullptr},
        {"CAPCrate", 0, {}, nullptr},
    };
    for (size_t i = 0; i < made.size(); ++i)
    {
        EXPECT_EQ(made[i].className, expected[i].className) << i;
        EXPECT_EQ(made[i].variant, expected[i].variant) << i;
        EXPECT_EQ(*made[i].calls, expected[i].calls) << i;
        if (expected[i].name)
        {
            EXPECT_EQ(made[i]->GetId(), expected[i].name);
        }
        // Shifted by one, since the landing area is record 0.
        EXPECT_EQ(made[i]->GetPos(), Arranger().GetRecords()[i + 1].position) << i;
    }
}

TEST_F(EntityArrangerTest, BuildPointCratesStandInARingOfDefenceTowers)
{
    Use(MakeHeadlessWorld(300, 300));
    for (int towers : {1, 3, 0})
    {
        // Without this, Created() would still return the entities of the previous pass.
        m_world->ClearEntities();
        m_world->GetLevelParams().SetString("BPCrateDefTowers", std::to_string(towers));
        PlacementRecord crate;
        crate.kind = PLK_BP_CRATE;
        crate.position = {100, 100};
        Arranger().GetRecords() = {crate};
        CRandomGenerator::GetInstance().Seed(5);
        Arranger().CreateEntities();
        const auto made = Created();
        ASSERT_EQ(made.size(), size_t(towers) + 1) << towers;
        // The crate is created after its towers, so it is last and the towers take the indices
        // before it.
        EXPECT_EQ(made.back().className, "CBPCrate");
        for (int j = 0; j < towers; ++j)
        {
            EXPECT_TRUE(made[j].className == "CCactus" || made[j].className == "CSpawnNode");
            EXPECT_EQ(*made[j].calls, std::vector<std::string>{"reset"});
            const vect2f offset = made[j]->GetPos() - crate.position;
            // A single tower stands on the crate's own position; three stand on a circle of radius
            // 4.
            EXPECT_NEAR(offset.Length(), towers < 2 ? 0.0f : 4.0f, 1e-4f);
            if (j > 0)
            {
                const vect2f previous = made[j - 1]->GetPos() - crate.position;
                // Both offsets have length 4, so their dot product over 16 is the cosine of the
                // angle between them, a third of a turn. The clamp stops rounding from pushing it
                // past 1 or -1, where acos gives NaN.
                EXPECT_NEAR(std::acos(std::max(-1.0f, std::min(1.0f, previous.Dot(offset) / 16.0f))),
                            TWO_PI / 3.0f, 1e-3f);
            }
        }
        // The ring's start angle is drawn even without towers: the next draw
        // is the same whatever the count.
        CRandomGenerator expected;
        // Replays the draws that CreateEntities should have made, one for the angle and one coin
        // flip per tower to choose its class. If the next number matches, nothing else was drawn.
        expected.Seed(5);
        expected.GetRange(0.0f, TWO_PI);
        for (int j = 0; j < towers; ++j)
            expected.GetCoinFlip();
        EXPECT_EQ(CRandomGenerator::GetInstance().NextUInt32(), expected.NextUInt32()) << towers;
    }
}

TEST_F(EntityArrangerTest, WithNothingQueuedNothingIsMadeAndNoPointIsReported)
{
    Use(MakeHeadlessWorld(200, 200));
    Arranger().GenerateLocations();
    Arranger().FinalizePlacement();
    EXPECT_TRUE(Created().empty());
    vect2f out;
    EXPECT_FALSE(Arranger().GetLockedPoint(out));
    EXPECT_FALSE(Arranger().GetLandingArea(out));
}

TEST_F(EntityArrangerTest, AnArrangementWhoseStartPointFailsEverywhereMakesNothing)
{
    // A small room that the landing area sees whole: its exclusion blocks
    // every spot, so no start point ever finds one.
    Use(MakeHeadlessWorld(100, 100));
    Arranger().GenerateLocations();
    ASSERT_FALSE(Arranger().GetLocations().empty());
    // Queued in the reverse of the order in which they must run, so the checks at the end can show
    // that the arranger reordered them.
    Arranger().PlaceAPCrate(0, 100, 5);
    Arranger().PlaceCapPoint(true, 0, 0, false, 10, "Home");
    // The room is 100 x 100, about 141 across its diagonal, so a radius of 1000 covers it from any
    // spot.
    Arranger().PlaceLandingArea(1000);
    Arranger().FinalizePlacement();
    EXPECT_TRUE(Created().empty());
    EXPECT_TRUE(Arranger().GetRecords().empty());
    // The last attempt ran the landing area and the start point first.
    ASSERT_EQ(Arranger().GetRequests().size(), 3u);
    EXPECT_EQ(Arranger().GetRequests()[0].kind, PRK_LANDING_AREA);
    EXPECT_EQ(Arranger().GetRequests()[1].kind, PRK_START_POINT);
}

// The queue survives FinalizePlacement, so a second call can run without queueing again. The
// locations are not regenerated in between either, so equal positions also show that marks from
// the first run do not leak into the second.
TEST_F(EntityArrangerTest, ASecondFinalizeMakesASecondSetAndNotTheFirstOneAgain)
{
    Use(MakeHeadlessWorld(220, 200));
    Arranger().GenerateLocations();
    QueueTypicalMap(Arranger());
    CRandomGenerator::GetInstance().Seed(77);
    Arranger().FinalizePlacement();
    // A copy, because the second run replaces the records.
    const std::vector<PlacementRecord> first = Arranger().GetRecords();
    const size_t made = m_world->GetPendingEntities().size();
    ASSERT_GT(first.size(), 5u);

    CRandomGenerator::GetInstance().Seed(77);
    Arranger().FinalizePlacement();
    ASSERT_EQ(Arranger().GetRecords().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(Arranger().GetRecords()[i].position, first[i].position) << i;
    // The records start over but the pending entities pile up: the first set is still there and
    // the second is added to it.
    EXPECT_EQ(m_world->GetPendingEntities().size(), 2 * made);
}

// A typical random-map queue.
void QueueTypicalMap(CEntityArranger& arranger)
{
    // Six points in all: the landing area, the start point and four others. The crate bands end at
    // 40 and their exclusion is 12; the arrangement test repeats these numbers in its checks, so
    // change them together.
    arranger.PlaceLandingArea(15);
    arranger.PlaceCapPoint(true, 0, 0, false, 10, "Home");
    for (int i = 0; i < 4; ++i)
        arranger.PlaceCapPoint(false, 1, 2, false, 10, "");
    arranger.PlaceAPCrate(10, 40, 12);
    arranger.PlaceAPCrate(10, 40, 12);
    arranger.PlaceBPCrate(15, 40, 12);
    arranger.PlaceEnemyStuctures(8.0f, {0, 1, 2, 3, 4, 5, 6, 7, 8});
}

TEST_F(EntityArrangerTest, ArrangementsKeepEveryRuleOnAFewHundredSeeds)
{
    // Checks the rules on finished arrangements with geometry computed here. The floor is shifted
    // by the fit margin of 30 so that the import keeps its coordinates.
    Use(MakeWorld(
        []
        {
            auto polygons = mapfixtures::RandomFloor(11, 200, 160, 5, 8);
            for (auto& polygon : polygons)
                polygon.Transform(MakeTranslation(30, 30));
            return polygons;
        }()));
    const CVectorMap& map = m_world->GetVectorMap();
    Arranger().SetParam("CapPtControlRadius", 50.0);
    Arranger().SetParam("CapPtDangerRadius", 20.0);

    int placedPoints = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed)
    {
        m_world->ClearEntities();
        // Seeded before GenerateLocations, which also draws from the generator; the rerun below
        // has to seed at the same place to get the same result.
        CRandomGenerator::GetInstance().Seed(seed);
        Arranger().GenerateLocations();
        QueueTypicalMap(Arranger());
        Arranger().FinalizePlacement();
        // A copy, since the rerun further down replaces the arranger's records while these are
        // still being compared.
        const auto records = Arranger().GetRecords();
        vect2f landing, home;
        ASSERT_TRUE(Arranger().GetLandingArea(landing)) << seed;
        ASSERT_TRUE(Arranger().GetLockedPoint(home)) << seed;

        std::vector<vect2f> points;
        for (size_t i = 0; i < records.size(); ++i)
        {
            const PlacementRecord& r = records[i];
            ASSERT_TRUE(OnOpenFloor(map, r.position)) << seed;
            // Clearances are measured with the fast inverse square root, within 0.2 %.
            const float clearance = OutlineDistance(map, r.position) * 1.002f;
            const bool isPoint = r.kind <= PLK_ALIEN_POINT_LAST || r.kind == PLK_LANDING_AREA;
            if (isPoint)
            {
                // These are the limits of the first try, 8 for clearance and 5 for spacing.
                // DoPlaceCapPoint would halve them when it finds no spot, so the check also
                // expects that no seed on this map needs that.
                EXPECT_GT(clearance, 8.0f) << seed << " record " << i;
                for (const vect2f& other : points)
                    EXPECT_GT((other - r.position).Length(), 5.0f) << seed << " record " << i;
                points.push_back(r.position);
                continue;
            }
            // Crates and structures: roomy enough, near some placed point, and
            // outside the exclusion of every crate and structure before them.
            EXPECT_GT(clearance, 5.0f) << seed << " record " << i;
            // Measured against the points placed before this record, which are the only ones that
            // could have made the spot eligible.
            float nearest = std::numeric_limits<float>::infinity();
            for (const vect2f& p : points)
                nearest = std::min(nearest, (p - r.position).Length());
            EXPECT_LE(nearest, r.kind == PLK_STRUCTURE ? 30.0f : 40.0f) << seed << " record " << i;
            for (size_t j = 0; j < i; ++j)
            {
                const PlacementRecord& before = records[j];
                // What counts is the radius of the earlier record, as that is what blocked spots
                // around it. Earlier points get 0 here, so their own exclusion is not checked.
                const float exclusion = before.kind == PLK_STRUCTURE                                   ? 10.0f
                                        : (before.kind == PLK_AP_CRATE || before.kind == PLK_BP_CRATE) ? 12.0f
                                                                                                       : 0.0f;
                EXPECT_GE((before.position - r.position).Length(), exclusion)
                    << seed << " records " << j << "," << i;
            }
        }
        placedPoints += static_cast<int>(points.size());

        // The same seed arranges the same way.
        if (seed % 60 == 0)
        {
            m_world->ClearEntities();
            CRandomGenerator::GetInstance().Seed(seed);
            Arranger().GenerateLocations();
            QueueTypicalMap(Arranger());
            Arranger().FinalizePlacement();
            ASSERT_EQ(Arranger().GetRecords().size(), records.size());
            for (size_t i = 0; i < records.size(); ++i)
            {
                EXPECT_EQ(Arranger().GetRecords()[i].position, records[i].position);
                EXPECT_EQ(Arranger().GetRecords()[i].kind, records[i].kind);
            }
        }
    }
    // Most seeds place all six points on a map this roomy.
    EXPECT_GT(placedPoints, 200 * 5);
}
} // namespace
