#pragma once

#include "world/contracts/MutationManager.h"

#include <string>
#include <vector>

// One mutation of the compiled-in table: what the HUD, the debug menu and the
// front-end screens show of it, and the rules by which the queue fill and the
// smart choice may pick it. What a mutation does is up to the entities that
// react to it. A value type: screens copy whole entries.
struct MutationInfo
{
    // The id text, equal to the enumerator's name ("ZU_SPAWN_SPITTERS").
    const char* m_name;
    // Upper case: announcements, the HUD list, the debug menu.
    const char* m_title;
    // Exclusive group: at most one mutation of a group is ever chosen; -1 for none.
    int m_group;
    // The random fill picks it only once this many mutations are queued.
    int m_tier;
    // The icon's sprite name.
    const char* m_icon;
    // One sentence for the HUD tip and the front-end screens.
    const char* m_description;
    // No longer available once this one is chosen or in force.
    std::vector<int> m_exclusions;
    // When not empty: available only while one of these is in force.
    std::vector<int> m_requirements;
};

// The entry of a mutation index, 0 to 34 (any other index gives the ZU_NONE
// entry). The table is built on the first call, on whichever thread calls
// first (C++ guarantees the one initialisation), and lives until the
// program ends.
const MutationInfo& GetMutationInfo(int mutation);
