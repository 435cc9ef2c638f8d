#pragma once

#include "engine/ConstantManager.h"
#include "engine/Vect2f.h"
#include "world/arranger/LocationGrid.h"
#include "world/arranger/ArrangerTypes.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CEntityFactory;
class CRandomGenerator;
class IEntityWorld;

// Lays out the objects of a random map: the marines' start point, the
// landing area, alien capture points, crates and enemy structures. Map
// generation scripts drive it as "MapEntities": GenerateLocations spreads
// candidate spots over the open floor, the Place calls queue requests, and
// FinalizePlacement runs the queue up to twenty times, keeps the arrangement
// whose alien groups rise most evenly in strength, and creates its entities.
//
// Every random choice comes from the simulation generator in a fixed order,
// so a level seed always gives the same arrangement. Main thread (or the
// level-loading thread while the world is built); no lock.
//
// One header; the definitions are split by concern:
//   EntityArranger.cpp           parameters, candidate locations, the queue
//   EntityArrangerPlacement.cpp  the rule of each placement
//   EntityArrangerSearch.cpp     the search, grouping, scoring and creation
class CEntityArranger
{
public:
    static constexpr int kAttempts = 20;
    static constexpr float kLocationRadius = 2.0f;
    static constexpr float kLocationSpacing = 2.5f;
    static constexpr float kGridCellSize = 4.0f;

    // What the arranger needs of its level beyond the entities' view: the
    // makers of the classes it places (a test may swap them after the
    // arranger is made, hence asked each time), the level file its drawings
    // sit beside, the level's drawing import and its failure. The world must
    // outlive the arranger.
    struct Level
    {
        IEntityWorld& world;
        std::function<const CEntityFactory&()> factory;
        std::function<std::string()> levelFile;
        // Replaces the level's entities by a drawing's objects (an aliased name).
        std::function<bool(const std::string& path)> loadObjects;
        std::function<void()> failLevel;
    };

    explicit CEntityArranger(Level level);
    ~CEntityArranger();
    CEntityArranger(const CEntityArranger&) = delete;
    CEntityArranger& operator=(const CEntityArranger&) = delete;

    // --- parameters (read afresh by each operation, defaults when missing) ----------
    // Each text replaces the stored one; other keys stay.
    void SetParameters(const std::map<std::string, std::string>& values);
    // A number is stored with six significant digits.
    void SetParam(const std::string& name, double value);
    void SetParam(const std::string& name, const std::string& value);
    CConstantManager& GetParams() { return m_params; }

    // --- the script's calls ------------------------------------------------------------
    // Level objects from a drawing beside the level file (a name relative to
    // its folder, which may not leave it). A name that would leave it, or a
    // drawing that cannot be read, fails the level.
    void LoadSVG(const std::string& fileName);
    // The aliased name of fileName in the level file's folder; false for a
    // name that would leave it (an absolute path, "..", an alias, "\\").
    static bool NameBesideLevel(const std::string& levelFile, const std::string& fileName, std::string& out);
    // Forgets every location, request and placement, then spreads new
    // candidate locations over the open floor of the current map.
    void GenerateLocations();
    // A uniformly drawn unblocked location with more than `space` wall
    // clearance; false (out unchanged) when none.
    bool GetRandomPlacementArea(vect2f& out, float space);
    void PlaceLandingArea(float radius);
    void PlaceCapPoint(bool locked, int minCount, int maxCount, bool useDangerCount, float radius,
                       const std::string& name);
    void PlaceAPCrate(float minDistance, float maxDistance, float radius);
    void PlaceBPCrate(float minDistance, float maxDistance, float radius);
    // The script's table form: the types to choose from (values outside 0-8
    // are dropped when the request runs).
    void PlaceEnemyStuctures(float power, const std::vector<int>& types);
    // The script's number form: every type whose cost differs from the number.
    void PlaceEnemyStuctures(float power, double excludedCost);
    void FinalizePlacement();
    bool GetLockedPoint(vect2f& out) const;
    bool GetLandingArea(vect2f& out) const;

    // --- the steps, open to tests and tools ---------------------------------------------------
    void Clear();
    void ResetPlacement();
    // Runs the queue once; true when every landing area and start point found
    // a place.
    bool RunRequests(bool sortFirst);
    void ComputeGroups();
    // 0 is perfect; lower is worse.
    float ScoreArrangement() const;
    void CreateEntities();

    bool DoPlaceLandingArea(float exclusionRadius);
    bool DoPlaceCapPoint(bool locked, int low, int high, bool useDanger, float exclusionRadius,
                         const std::string& name);
    bool DoPlaceAPCrate(float minDistance, float maxDistance, float exclusionRadius);
    bool DoPlaceBPCrate(float minDistance, float maxDistance, float exclusionRadius);
    void DoPlaceStructures(float power, const std::vector<int>& types);
    ArrangerLocation* FindStructureLocation(float minDistance, float maxDistance);
    // Updates the locations a newly placed point sees (five rays from its
    // side offsets; the first clear one counts).
    void CountSight(const vect2f& centre, float controlRadius, float dangerRadius, float exclusionRadius);

    // --- contents ---------------------------------------------------------------------------------
    const std::vector<std::unique_ptr<ArrangerLocation>>& GetLocations() const { return m_locations; }
    std::vector<std::unique_ptr<ArrangerLocation>>& GetLocations() { return m_locations; }
    LocationGrid& GetGrid() { return m_grid; }
    const std::vector<PlacementRecord>& GetRecords() const { return m_records; }
    std::vector<PlacementRecord>& GetRecords() { return m_records; }
    const std::map<int, PlacementGroup>& GetGroups() const { return m_groups; }
    std::map<int, PlacementGroup>& GetGroups() { return m_groups; }
    const std::vector<PlacementRequest>& GetRequests() const { return m_requests; }

    // The type's parameter-key prefix ("Mortar", "Hardpoint_Guards", ...)
    // and its price from the power budget; null and 0 outside 0-8.
    static const char* GetBuildingTypeName(int type);
    static float GetBuildingTypeCost(int type);

private:
    CRandomGenerator& Random() const;
    // Sorts by wall clearance, keeps the roomier half, draws one of it.
    ArrangerLocation* ChooseRoomiestHalf(std::vector<ArrangerLocation*>& candidates) const;
    PlacementRecord& AddRecord(int kind, const ArrangerLocation& location);
    // Unblocked locations with more than `space` wall clearance whose
    // nearest seeing point lies in minDistance .. maxDistance, in list order.
    std::vector<ArrangerLocation*> FindBandCandidates(float space, float minDistance,
                                                      float maxDistance) const;
    // The position of the first kept record of the kind.
    bool FindFirstRecord(int kind, vect2f& out) const;

    Level m_level;
    CConstantManager m_params;
    LocationGrid m_grid;
    std::vector<std::unique_ptr<ArrangerLocation>> m_locations;
    std::vector<PlacementRecord> m_records;
    std::map<int, PlacementGroup> m_groups;
    std::vector<PlacementRequest> m_requests;
};
