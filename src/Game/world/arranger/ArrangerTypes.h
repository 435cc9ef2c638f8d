#pragma once

#include "engine/Vect2f.h"

#include <limits>
#include <string>
#include <vector>

// The records the entity arranger works with: candidate locations on the open
// floor, queued placement requests, placed items and capture-point groups.

// One candidate spot: a small circle of open floor. The last four fields are
// the placement state that every placed item changes around it.
struct ArrangerLocation
{
    vect2f position;
    float radius = 2.0f;
    int stamp = 0; // the last grid query that visited it
    float wallDistance = 0.0f;
    int controlCount = 0; // placed points that see it within their control radius
    int dangerCount = 0;  // ... and within their danger radius
    bool blocked = false; // takes no further item
    float nearestPointDistance = std::numeric_limits<float>::infinity();
};

enum PlacementRequestKind
{
    PRK_LANDING_AREA = 0,
    PRK_START_POINT = 1,
    PRK_ALIEN_POINT = 2,
    PRK_AP_CRATE = 3,
    PRK_BP_CRATE = 4,
    PRK_STRUCTURES = 5,
};

// What a script queued; fields a kind does not use stay zero or empty.
struct PlacementRequest
{
    int kind = PRK_LANDING_AREA;
    int minCount = 0;
    int maxCount = 0;
    bool useDangerCount = false;
    float radius = 0.0f;
    std::string name;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    float power = 0.0f;
    std::vector<int> buildingTypes;
};

enum PlacementRecordKind
{
    PLK_START_POINT = 0,
    // 1 to 4: alien capture points, tower ratio kind = kind - 1
    PLK_ALIEN_POINT_FIRST = 1,
    PLK_ALIEN_POINT_LAST = 4,
    PLK_STRUCTURE = 5,
    PLK_BP_CRATE = 6,
    PLK_AP_CRATE = 7,
    PLK_LANDING_AREA = 8,
    PLK_UNSET = 9,
};

// One placed item, with what it adds to the strength of the alien groups.
struct PlacementRecord
{
    std::string name;
    int group = -1;
    int kind = PLK_UNSET;
    int buildingType = 9;
    vect2f position;
    bool source = false;    // an alien capture point: a strength of its own
    bool needsSight = true; // its reach stops at walls
    float reach = 0.0f;
    float linkStrength = 0.0f;
    float ownStrength = 0.0f;
};

struct PlacementGroup
{
    int id = 0;
    int count = 0; // 0 once merged into another group
    float strength = 0.0f;
};

// The enemy structure types scripts name (EntityArranger_EBType).
enum EntityArranger_EBType
{
    BT_MORTAR = 0,
    BT_MEDIPOD = 1,
    BT_TURRET = 2,
    BT_MEDICENT = 3,
    BT_NECRONODE = 4,
    BT_HARDPOINT = 5,
    BT_HARDPOINT_GUARDS = 6,
    BT_SIEGE = 7,
    BT_HARDPOINT_MIMICS = 8,
    BT_COUNT = 9,
};
