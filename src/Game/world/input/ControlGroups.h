#pragma once

#include "world/core/EHandle.h"

#include <map>
#include <vector>

// The player's numbered control groups: each group number holds entity
// handles and squad slot indices. Slots survive a marine's death and respawn;
// handles name buildings and other units. Group 0 is the whole squad.
class CControlGroups
{
public:
    // Makes the group hold exactly the given slots (with merge: the group's
    // slots as well), ascending and without duplicates.
    void AssignSlots(int group, std::vector<int> slots, bool merge);
    // The same with entity handles, in handle order.
    void AssignHandles(int group, std::vector<EHandle<>> handles, bool merge);
    // Appends the group's entries in their stored order.
    void GetHandles(int group, std::vector<EHandle<>>& out) const;
    void GetSlots(int group, std::vector<int>& out) const;
    // The groups a level starts with, for slot indices 0 to slotCount
    // inclusive: group i + 1 holds slot i alone and group 0 holds them all.
    // One index past the last slot takes part, so that the marine a level
    // adds next is already in groups 0 and slotCount + 1.
    void AssignDefaultGroups(int slotCount);
    void Clear();

private:
    // Ordered by group only; entries of one group keep their insertion order.
    std::multimap<int, EHandle<>> m_handles;
    std::multimap<int, int> m_slots;
};
