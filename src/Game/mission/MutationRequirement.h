#pragma once

// What the mutation manager's random queue and smart choice both ask before
// they pick a mutation: for the manager's own sources only.

#include "mission/MutationManager.h"
#include "mission/MutationTable.h"

#include <array>

using MutationStatuses = std::array<MutationStatus, kMutationCount>;

// A mutation with no requirement is always open; otherwise one of the
// mutations it requires must be in force.
inline bool HasMutationRequirement(const MutationInfo& info, const MutationStatuses& statuses)
{
    if (info.m_requirements.empty())
        return true;
    for (int required : info.m_requirements)
        if (required >= 0 && required < kMutationCount && statuses[required] == MS_ACTIVE)
            return true;
    return false;
}
