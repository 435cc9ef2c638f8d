/*
 * Chooses spots for the pieces of a generated map among the locations in m_locations and notes
 * each as a PlacementRecord; no entity is made here. Each placement method filters the locations
 * by wall clearance, distance to the nearest point and the blocked flag, draws one at random from
 * what is left and appends a record through AddRecord, which fills in the strengths of its kind.
 * The spot then goes to CountSight or m_grid.MarkBlocked before the next piece is placed.
 * Structures are first bought from a budget, then placed one by one. ComputeGroups later works
 * from the strengths and group ids stored in the records.
 */
#include "world/arranger/EntityArranger.h"

#include "engine/Log.h"
#include "engine/RandomGenerator.h"
#include "engine/ScriptBudget.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// What a structure bought and placed costs the map-generation script that
// asked for it, in instructions: a purchase is a draw, a placement a walk
// over every location (charged per location).
constexpr long long kInstructionsPerPurchase = 100;
constexpr long long kInstructionsPerLocationWalked = 1;

// The part a record plays when ComputeGroups adds up the strength of groups of points.
struct KindStrength
{
    // Sources count as members of a group and can merge with other sources; the rest only support
    // the sources they reach.
    bool source;
    // When set, a merge or a support needs a clear line on the map as well as the distance.
    bool needsSight;
    // Compared strictly with the distance, so a reach of 0 covers nothing, not even a record on
    // the same spot.
    float reach;
    // Added per link: the values of both ends for two sources in one group, this value alone for
    // each point a structure or crate supports.
    float linkStrength;
    // Added once per group: by a source when its group is set up, by a structure or crate when it
    // first touches the group.
    float ownStrength;
};

// By record kind 0 to 9 (structures take their type's values instead).
const KindStrength kKindStrengths[] = {
    {false, true, 0.0f, 0.0f, 0.0f},   // start point
    {true, true, 55.0f, 35.0f, 70.0f}, // alien point, tower ratio kind 0
    {true, true, 30.0f, 35.0f, 100.0f}, {true, true, 55.0f, 27.0f, 90.0f},
    {true, true, 55.0f, 27.0f, 90.0f},  {false, true, 0.0f, 0.0f, 0.0f}, // enemy structure
    {false, true, 30.0f, 2.0f, 5.0f},                                    // build-point crate
    {false, true, 0.0f, 0.0f, 0.0f},                                     // ammunition crate
    {false, true, 0.0f, 0.0f, 0.0f},                                     // landing area
    {false, true, 0.0f, 0.0f, 0.0f},                                     // unset
};

// Indexed by building type, so the rows must keep the order of kStructureClasses, which
// CreateEntities reads with the same number. No row is a source: structures strengthen groups of
// points but never count as members. The first two rows also work through walls.
const KindStrength kStructureStrengths[BT_COUNT] = {
    {false, false, 50.0f, 5.0f, 1.0f},  {false, false, 35.0f, 15.0f, 1.0f},
    {false, true, 30.0f, 15.0f, 15.0f}, {false, true, 35.0f, 50.0f, 15.0f},
    {false, true, 50.0f, 40.0f, 10.0f}, {false, true, 20.0f, 15.0f, 30.0f},
    {false, true, 40.0f, 40.0f, 35.0f}, {false, true, 70.0f, 50.0f, 50.0f},
    {false, true, 40.0f, 40.0f, 35.0f},
};

// A structure passes through here twice: AddRecord writes the row of its kind, then
// DoPlaceStructures overwrites it with the row of its building type.
void ApplyStrength(PlacementRecord& record, const KindStrength& strength)
{
    record.source = strength.source;
    record.needsSight = strength.needsSight;
    record.reach = strength.reach;
    record.linkStrength = strength.linkStrength;
    record.ownStrength = strength.ownStrength;
}

struct PointParams
{
    float control;
    float danger;
    // Exclusive lower bound for nearestPointDistance.
    float minNear;
    // Exclusive lower bound for wallDistance.
    float space;
};

PointParams ReadPointParams(const CConstantManager& params)
{
    return {params.GetFloat("CapPtControlRadius", 80.0f), params.GetFloat("CapPtDangerRadius", 30.0f),
            params.GetFloat("CapPtMinNearDist", 5.0f), params.GetFloat("CapPtSpaceRequirement", 8.0f)};
}
} // namespace

// Sorts by wallDistance, widest first, and draws from the first half, rounded up: 5 candidates
// leave 3 in the draw, and a single one is sure to be taken. The list must not be empty, or the
// draw would run from 0 to -1; the callers check that first. The caller's vector stays reordered.
ArrangerLocation* CEntityArranger::ChooseRoomiestHalf(std::vector<ArrangerLocation*>& candidates) const
{
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const ArrangerLocation* a, const ArrangerLocation* b)
                     { return a->wallDistance > b->wallDistance; });
    const int kept = static_cast<int>((candidates.size() + 1) / 2);
    return candidates[Random().GetRangeInt(0, kept - 1)];
}

// Both ends of the distance band are accepted, while a wallDistance equal to space is not. The
// pointers still belong to m_locations, so they must not outlive its elements.
std::vector<ArrangerLocation*> CEntityArranger::FindBandCandidates(float space, float minDistance,
                                                                   float maxDistance) const
{
    std::vector<ArrangerLocation*> candidates;
    for (const auto& location : m_locations)
    {
        if (location->wallDistance > space && minDistance <= location->nearestPointDistance &&
            location->nearestPointDistance <= maxDistance && !location->blocked)
            candidates.push_back(location.get());
    }
    return candidates;
}

// The kind indexes kKindStrengths directly and must be one of its rows. The returned reference
// points into m_records and may dangle after the next call, since push_back can move the vector;
// finish filling the record before adding another.
PlacementRecord& CEntityArranger::AddRecord(int kind, const ArrangerLocation& location)
{
    PlacementRecord record;
    // Each record starts in a group of its own, numbered by the index it is about to get.
    // ComputeGroups creates its groups under the same indices and relies on the match.
    record.group = static_cast<int>(m_records.size());
    record.kind = kind;
    record.position = location.position;
    ApplyStrength(record, kKindStrengths[kind]);
    m_records.push_back(record);
    return m_records.back();
}

// Unlike a capture point, a landing area never relaxes its limits. If no location passes them, the
// false result makes RunRequests report the whole attempt as failed.
bool CEntityArranger::DoPlaceLandingArea(float exclusionRadius)
{
    const PointParams p = ReadPointParams(m_params);
    std::vector<ArrangerLocation*> candidates;
    for (const auto& location : m_locations)
    {
        if (location->wallDistance > p.space && location->nearestPointDistance > p.minNear &&
            !location->blocked && location->controlCount <= 0)
            candidates.push_back(location.get());
    }
    if (candidates.empty())
        return false;
    const ArrangerLocation* chosen = ChooseRoomiestHalf(candidates);
    AddRecord(PLK_LANDING_AREA, *chosen);
    CountSight(chosen->position, p.control, p.danger, exclusionRadius);
    return true;
}

// Looks for a location whose controlCount, or dangerCount with useDanger, lies from low to high.
// When the spacing allows only other counts, the method calls itself with a wider range. With low
// 5, high 8 and counts of 3 and 10 on offer, the retry accepts 3 to 8 and so takes a location with
// 3. A locked point becomes a start point, any other an alien point of one of four kinds.
bool CEntityArranger::DoPlaceCapPoint(bool locked, int low, int high, bool useDanger, float exclusionRadius,
                                      const std::string& name)
{
    const PointParams p = ReadPointParams(m_params);
    float space = p.space;
    float minNear = p.minNear;
    for (;;)
    {
        // The nearest counts outside the range: the largest under low and the smallest over high.
        // The starting values mean that none was seen.
        int below = -1;
        int above = INT_MAX;
        std::vector<ArrangerLocation*> candidates;
        for (const auto& location : m_locations)
        {
            if (!(location->wallDistance > space && location->nearestPointDistance > minNear &&
                  !location->blocked))
                continue;
            const int count = useDanger ? location->dangerCount : location->controlCount;
            if (low <= count && count <= high)
                candidates.push_back(location.get());
            else if (count < low && count <= high)
                below = std::max(below, count);
            else if (count > high && count >= low)
                above = std::min(above, count);
        }
        if (!candidates.empty())
        {
            const ArrangerLocation* chosen = ChooseRoomiestHalf(candidates);
            int kind = PLK_START_POINT;
            if (!locked)
                kind = PLK_ALIEN_POINT_FIRST + Random().GetRangeInt(0, 3);
            // The name waits in the record until CreateEntities gives it to the entity.
            AddRecord(kind, *chosen).name = name;
            CountSight(chosen->position, p.control, p.danger, exclusionRadius);
            return true;
        }
        // Widen the accepted counts to the nearest that exist, downward first;
        // each call widens the range, so this ends.
        if (below >= 0)
            return DoPlaceCapPoint(locked, below, high, useDanger, exclusionRadius, name);
        // Tried only when no count lies under the range. Either retry reads the parameters afresh,
        // so it begins again with the full clearance and spacing.
        if (above < INT_MAX)
            return DoPlaceCapPoint(locked, low, above, useDanger, exclusionRadius, name);
        // No spot passes the spacing at all: relax clearance and spacing.
        if (!(space > 1.0f || minNear > 1.0f))
            return false;
        // With the default parameters the passes use clearances of 8, 4, 2 and 1 with spacings of
        // 5, 2.5, 1.25 and 0.625. After the fourth neither is above 1 and the search gives up.
        space *= 0.5f;
        minNear *= 0.5f;
    }
}

// Ten candidates shrink to the 5 nearest to a point, then to the 3 of those with the most
// clearance, and one of these is drawn.
bool CEntityArranger::DoPlaceAPCrate(float minDistance, float maxDistance, float exclusionRadius)
{
    std::vector<ArrangerLocation*> candidates =
        FindBandCandidates(m_params.GetFloat("CrateSpaceRequirement", 5.0f), minDistance, maxDistance);
    if (candidates.empty())
        return false;
    // The nearer half to the points, then the roomier half of those.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const ArrangerLocation* a, const ArrangerLocation* b)
                     { return a->nearestPointDistance < b->nearestPointDistance; });
    candidates.resize((candidates.size() + 1) / 2);
    const ArrangerLocation* chosen = ChooseRoomiestHalf(candidates);
    AddRecord(PLK_AP_CRATE, *chosen);
    m_grid.MarkBlocked(chosen->position, exclusionRadius);
    return true;
}

// Leaves out the nearness step of DoPlaceAPCrate: of ten candidates the roomiest 5 stay in the
// draw, wherever in the band they lie.
bool CEntityArranger::DoPlaceBPCrate(float minDistance, float maxDistance, float exclusionRadius)
{
    std::vector<ArrangerLocation*> candidates =
        FindBandCandidates(m_params.GetFloat("CrateSpaceRequirement", 5.0f), minDistance, maxDistance);
    if (candidates.empty())
        return false;
    const ArrangerLocation* chosen = ChooseRoomiestHalf(candidates);
    AddRecord(PLK_BP_CRATE, *chosen);
    m_grid.MarkBlocked(chosen->position, exclusionRadius);
    return true;
}

// Draws from the whole band without favouring roomy spots. Null means the band is empty, and
// DoPlaceStructures then skips just that structure.
ArrangerLocation* CEntityArranger::FindStructureLocation(float minDistance, float maxDistance)
{
    std::vector<ArrangerLocation*> candidates =
        FindBandCandidates(m_params.GetFloat("StructureSpaceRequirement", 5.0f), minDistance, maxDistance);
    if (candidates.empty())
        return nullptr;
    return candidates[Random().GetRangeInt(0, static_cast<int>(candidates.size()) - 1)];
}

// Spends power on randomly drawn affordable types, then places the purchases by descending type
// number. Types out of range are dropped, while a type listed twice makes two offers and is drawn
// more often. A purchase that finds no spot is not refunded.
void CEntityArranger::DoPlaceStructures(float power, const std::vector<int>& types)
{
    std::vector<std::pair<int, float>> offers;
    for (int type : types)
    {
        if (type >= 0 && type < BT_COUNT)
            offers.emplace_back(type, GetBuildingTypeCost(type));
    }
    if (offers.empty())
        return;
    if (!std::isfinite(power))
    {
        // An endless budget would buy forever.
        CLog::GetInstance().Printf("MapEntities: enemy structures with a power of %g skipped", power);
        return;
    }
    std::stable_sort(offers.begin(), offers.end(),
                     [](const std::pair<int, float>& a, const std::pair<int, float>& b)
                     { return a.second < b.second; });

    // Affordability compares the exact cost; each purchase lowers the whole
    // budget by the cost rounded up.
    std::vector<int> chosen;
    // The budget stays a whole number throughout: a power of 100.7 starts as 100, and a purchase
    // at 30.5 leaves trunc(69.5), which is 69.
    float budget = std::trunc(power);
    // The offers are sorted by cost, so the loop can end once the first is too dear, and inside it
    // at least one offer is affordable.
    while (offers.front().second <= budget)
    {
        int affordable = 0;
        while (affordable < static_cast<int>(offers.size()) && offers[affordable].second <= budget)
            ++affordable;
        const std::pair<int, float>& offer = offers[Random().GetRangeInt(0, affordable - 1)];
        // Stored before the checks below, so the purchase that ends the loop is still placed. An
        // offer that costs 0 leaves the budget as it was and therefore ends the buying when drawn.
        chosen.push_back(offer.first);
        const float left = std::trunc(budget - offer.second);
        // A budget so large that a purchase no longer lowers it would buy
        // for ever; a script that asks for millions pays for each.
        if (!(left < budget) || !CScriptBudget::ChargeRunningScript(kInstructionsPerPurchase))
            break;
        budget = left;
    }

    // The dearest first, so that with little room they get the places.
    std::stable_sort(chosen.begin(), chosen.end(), [](int a, int b) { return a > b; });
    const long long walk = static_cast<long long>(m_locations.size()) * kInstructionsPerLocationWalked;
    for (int type : chosen)
    {
        // A refused charge drops this structure and those after it; records already added stay.
        if (!CScriptBudget::ChargeRunningScript(walk))
            break;
        const std::string name = GetBuildingTypeName(type);
        const float minDistance = m_params.GetFloat(name + "MinPtDist", 10.0f);
        const float maxDistance = m_params.GetFloat(name + "MaxPtDist", 30.0f);
        const float exclusion = m_params.GetFloat(name + "ExclusionRadius", 10.0f);
        const ArrangerLocation* location = FindStructureLocation(minDistance, maxDistance);
        if (!location)
            continue;
        PlacementRecord& record = AddRecord(PLK_STRUCTURE, *location);
        // CreateEntities picks the class to make by this number, as the record's kind says only
        // that it is a structure.
        record.buildingType = type;
        ApplyStrength(record, kStructureStrengths[type]);
        m_grid.MarkBlocked(location->position, exclusion);
    }
}
