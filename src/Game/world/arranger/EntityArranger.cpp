/*
 * Spreads candidate spots over a map's open floor, queues what a script wants placed on them and
 * keeps each spot's placement marks. GenerateLocations comes first: it empties the queue as well
 * as the spots, so earlier requests are lost. The Place calls only append to m_requests;
 * GetLockedPoint and GetLandingArea read m_records, the placed items. CountSight marks the spots
 * around a new point through the grid, whose plain pointers refer to objects that m_locations
 * owns, so the two must change together.
 */
#include "world/arranger/EntityArranger.h"

#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/NamedValueMap.h"
#include "engine/RandomGenerator.h"
#include "engine/ScriptBudget.h"
#include "map/VectorMap.h"
#include "world/core/EntityWorld.h"

#include <cmath>
#include <deque>
#include <sstream>
#include <utility>

namespace
{
// The grid visitor of a newly placed capture point or landing area: each
// location within the control radius that one of five rays from the point's
// side offsets reaches is counted as seen.
struct SightCounter
{
    const CVectorMap& map;
    vect2f centre;
    float controlRadius;
    float dangerRadius;
    float exclusionRadius;

    bool operator()(ArrangerLocation& location) const
    {
        static const float kSideSteps[] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
        constexpr float kSideOffset = 15.0f;
        const vect2f offset = location.position - centre;
        const float d = offset.FLength();
        // Written as a negation so that a distance that is not a number is left out too.
        if (!(d < controlRadius))
            return true;
        const vect2f u = vect2f(offset).Normalize();
        // A vector at right angles to the line of sight; the rays start 15, 7.5 and 0 units to
        // either side of the centre and all end at the location.
        const vect2f side = vect2f(u.y, -u.x) * kSideOffset;
        bool seen = false;
        for (float t : kSideSteps)
        {
            if (!map.RaycastNoHitPoint(centre + side * t, location.position))
            {
                seen = true;
                break;
            }
        }
        if (!seen)
            return true;
        // Reached only by locations in sight, so a spot behind a wall is neither counted nor
        // blocked, however near it is.
        if (dangerRadius > d)
            ++location.dangerCount;
        if (d < location.nearestPointDistance)
            location.nearestPointDistance = d;
        if (exclusionRadius > d)
            location.blocked = true;
        ++location.controlCount;
        return true;
    }
};

struct BuildingTypeInfo
{
    const char* name;
    float cost;
};
// Indexed by EntityArranger_EBType, so the entries must keep the enum's order.
const BuildingTypeInfo kBuildingTypes[BT_COUNT] = {
    {"Mortar", 0.9f},           {"MediPod", 0.9f},   {"Turret", 1.0f},
    {"ShieldProj", 1.5f},       {"Necronode", 3.9f}, {"Hardpoint", 4.5f},
    {"Hardpoint_Guards", 4.8f}, {"Siege", 5.0f},     {"Hardpoint_Mimics", 5.5f},
};

// A name beside the level file: no way out of its folder.
bool IsNameInsideFolder(const std::string& name)
{
    // The colon test refuses aliases and drive letters, the backslash test the other path
    // separator.
    if (name.empty() || name[0] == '/' || name.find_first_of(":\\") != std::string::npos)
        return false;
    std::stringstream parts(name);
    std::string part;
    while (std::getline(parts, part, '/'))
    {
        // Only a whole part counts: "a/../b" is refused, "a..b" passes.
        if (part == "..")
            return false;
    }
    return true;
}
} // namespace

CEntityArranger::CEntityArranger(Level level) : m_level(std::move(level)) {}

CEntityArranger::~CEntityArranger()
{
    Clear();
}

CRandomGenerator& CEntityArranger::Random() const
{
    return CRandomGenerator::GetInstance();
}

const char* CEntityArranger::GetBuildingTypeName(int type)
{
    return type >= 0 && type < BT_COUNT ? kBuildingTypes[type].name : nullptr;
}

float CEntityArranger::GetBuildingTypeCost(int type)
{
    return type >= 0 && type < BT_COUNT ? kBuildingTypes[type].cost : 0.0f;
}

// --- parameters -------------------------------------------------------------------------

void CEntityArranger::SetParameters(const std::map<std::string, std::string>& values)
{
    for (const auto& value : values)
        m_params.SetString(value.first, value.second);
}

void CEntityArranger::SetParam(const std::string& name, double value)
{
    std::ostringstream text;
    text << value;
    m_params.SetString(name, text.str());
}

void CEntityArranger::SetParam(const std::string& name, const std::string& value)
{
    m_params.SetString(name, value);
}

// --- the script's calls -------------------------------------------------------------------

bool CEntityArranger::NameBesideLevel(const std::string& levelFile, const std::string& fileName,
                                      std::string& out)
{
    if (!IsNameInsideFolder(fileName))
        return false;
    // Level files are aliased names ("DATA:levels/yard/yard.lua"): the folder
    // is everything up to the last slash, or the alias alone.
    const size_t slash = levelFile.find_last_of('/');
    // "map.svg" beside "DATA:levels/yard/yard.lua" becomes "DATA:levels/yard/map.svg", and beside
    // "DATA:yard.lua" it becomes "DATA:map.svg". With neither slash nor colon the name stays as it
    // is.
    const size_t colon = levelFile.find(':');
    std::string folder;
    if (slash != std::string::npos)
        folder = levelFile.substr(0, slash + 1);
    else if (colon != std::string::npos)
        folder = levelFile.substr(0, colon + 1);
    out = folder + fileName;
    return true;
}

void CEntityArranger::LoadSVG(const std::string& fileName)
{
    // A script past its budget is being stopped: no more imports for it.
    if (CScriptBudget::RunningScriptSpent())
        return;
    std::string path;
    if (!NameBesideLevel(m_level.levelFile(), fileName, path))
    {
        CLog::GetInstance().Printf("MapEntities:LoadSVG: \"%s\" is not a file beside the level; refused",
                                   fileName.c_str());
        m_level.failLevel();
        return;
    }
    m_level.loadObjects(path);
}

void CEntityArranger::Clear()
{
    m_locations.clear();
    m_grid.Clear();
    m_requests.clear();
    ResetPlacement();
}

// Undoes placements but keeps the spots, their wall distances and the queue, so the same requests
// can be run again on the same floor.
void CEntityArranger::ResetPlacement()
{
    m_records.clear();
    m_groups.clear();
    for (auto& location : m_locations)
    {
        location->controlCount = 0;
        location->dangerCount = 0;
        location->blocked = false;
        location->nearestPointDistance = std::numeric_limits<float>::infinity();
    }
}

void CEntityArranger::GenerateLocations()
{
    Clear();
    const CVectorMap& map = m_level.world.GetVectorMap();
    const float w = map.GetWidth();
    const float h = map.GetHeight();
    m_grid.Init(std::fabs(w), h, kGridCellSize);

    // A breadth-first fill from the map's centre: each accepted spot offers six
    // jittered neighbours, which are accepted where they overlap no spot yet.
    CRandomGenerator& random = Random();
    std::deque<std::unique_ptr<ArrangerLocation>> queue;
    auto seed = std::make_unique<ArrangerLocation>();
    seed->position = vect2f(w * 0.5f, h * 0.5f);
    queue.push_back(std::move(seed));
    while (!queue.empty())
    {
        std::unique_ptr<ArrangerLocation> q = std::move(queue.front());
        queue.pop_front();
        // A circle that only overlaps the map's edge is accepted: at width 100 and radius 2, x =
        // 101 passes because 99 < 100. Walls are not tested here, so the fill passes through them
        // and also reaches rooms cut off from the centre.
        const float r = q->radius;
        const bool accepted = q->position.x + r > 0.0f && q->position.x - r < w && q->position.y + r > 0.0f &&
                              q->position.y - r < h && !m_grid.AnyOverlap(q->position, r);
        // A rejected spot offers no neighbours, and only so many circles fit on the map without
        // overlapping, so the queue runs dry.
        if (!accepted)
            continue;
        const float start = random.GetRange(0.0f, TWO_PI);
        for (int k = 0; k < 6; ++k)
        {
            // Each neighbour keeps to its own sixth of the circle: k = 2 gives j from 1.5 to 2.5,
            // which is 90 to 150 degrees past start. At radius 2 the centres lie 2 + 2.5 = 4.5
            // apart, leaving a gap of 0.5 to the parent.
            const float j = random.GetRange(k - 0.5f, k + 0.5f);
            auto next = std::make_unique<ArrangerLocation>();
            next->position = q->position + MakePolar(r + kLocationSpacing, j * TWO_PI / 6.0f + start);
            queue.push_back(std::move(next));
        }
        // The grid takes the plain pointer before the move empties q; the object itself stays
        // where it is on the heap.
        m_grid.Insert(q.get());
        m_locations.push_back(std::move(q));
    }

    // Keep the spots whose whole circle is open floor.
    m_grid.Clear();
    size_t i = 0;
    while (i < m_locations.size())
    {
        ArrangerLocation& location = *m_locations[i];
        location.stamp = 0;
        location.wallDistance = (map.GetNearestWallPoint(location.position) - location.position).FLength();
        // Both tests are needed: a spot deep inside a solid block can be far from the nearest wall
        // line. The negated comparison also drops a distance that is not a number.
        if (!(location.wallDistance >= location.radius) || map.IsInsideWall(location.position))
        {
            // The last spot fills the gap and i stays put, so that spot is tested next. This
            // changes the list order, which later random picks index into.
            m_locations[i] = std::move(m_locations.back());
            m_locations.pop_back();
            continue;
        }
        m_grid.Insert(&location);
        ++i;
    }
}

bool CEntityArranger::GetRandomPlacementArea(vect2f& out, float space)
{
    std::vector<const ArrangerLocation*> candidates;
    for (const auto& location : m_locations)
    {
        if (location->wallDistance > space && !location->blocked)
            candidates.push_back(location.get());
    }
    // Returns before drawing a number, so a failed call leaves the random sequence where it was.
    if (candidates.empty())
        return false;
    out = candidates[Random().GetRangeInt(0, static_cast<int>(candidates.size()) - 1)]->position;
    return true;
}

void CEntityArranger::PlaceLandingArea(float radius)
{
    PlacementRequest request;
    request.kind = PRK_LANDING_AREA;
    request.radius = radius;
    m_requests.push_back(request);
}

void CEntityArranger::PlaceCapPoint(bool locked, int minCount, int maxCount, bool useDangerCount,
                                    float radius, const std::string& name)
{
    PlacementRequest request;
    request.kind = locked ? PRK_START_POINT : PRK_ALIEN_POINT;
    request.minCount = minCount;
    request.maxCount = maxCount;
    request.useDangerCount = useDangerCount;
    request.radius = radius;
    request.name = name;
    m_requests.push_back(request);
}

void CEntityArranger::PlaceAPCrate(float minDistance, float maxDistance, float radius)
{
    PlacementRequest request;
    request.kind = PRK_AP_CRATE;
    request.minDistance = minDistance;
    request.maxDistance = maxDistance;
    request.radius = radius;
    m_requests.push_back(request);
}

void CEntityArranger::PlaceBPCrate(float minDistance, float maxDistance, float radius)
{
    PlaceAPCrate(minDistance, maxDistance, radius);
    // Both crate kinds use the same fields, so the request just queued only needs its kind
    // changed.
    m_requests.back().kind = PRK_BP_CRATE;
}

void CEntityArranger::PlaceEnemyStuctures(float power, const std::vector<int>& types)
{
    PlacementRequest request;
    request.kind = PRK_STRUCTURES;
    request.power = power;
    request.buildingTypes = types;
    m_requests.push_back(request);
}

void CEntityArranger::PlaceEnemyStuctures(float power, double excludedCost)
{
    std::vector<int> types;
    for (int type = 0; type < BT_COUNT; ++type)
    {
        // The script's double is narrowed to float first, since 0.9 as a double would not equal
        // the stored 0.9f. Passing 0.9 leaves out both types of that cost; a number that matches
        // no cost, such as 2.0, keeps all nine.
        if (kBuildingTypes[type].cost != static_cast<float>(excludedCost))
            types.push_back(type);
    }
    PlaceEnemyStuctures(power, types);
}

// Leaves out unchanged when no record has the kind, as is the case before anything is placed.
bool CEntityArranger::FindFirstRecord(int kind, vect2f& out) const
{
    for (const PlacementRecord& record : m_records)
    {
        if (record.kind == kind)
        {
            out = record.position;
            return true;
        }
    }
    return false;
}

bool CEntityArranger::GetLockedPoint(vect2f& out) const
{
    return FindFirstRecord(PLK_START_POINT, out);
}

bool CEntityArranger::GetLandingArea(vect2f& out) const
{
    return FindFirstRecord(PLK_LANDING_AREA, out);
}

// Locations at controlRadius or beyond are skipped first, so a larger danger or exclusion radius
// has no effect past it.
void CEntityArranger::CountSight(const vect2f& centre, float controlRadius, float dangerRadius,
                                 float exclusionRadius)
{
    m_grid.VisitWithin(
        centre, controlRadius,
        SightCounter{m_level.world.GetVectorMap(), centre, controlRadius, dangerRadius, exclusionRadius});
}
