/*
 * Turns a mutation name into its index by searching a table whose order fixes the numbers.
 */
#include "world/MutationManager.h"

namespace
{
// In index order: the position is the mutation's index.
const char* const kMutationNames[] = {
    "ZU_NONE",
    "ZU_SPAWN_SPITTERS",
    "ZU_SPAWN_BRUTES",
    "ZU_SPAWN_ENRAGED",
    "ZU_DEF_SPITTERS",
    "ZU_DEF_BRUTES",
    "ZU_DEF_ENRAGED",
    "ZU_WALK_SPEED",
    "ZU_SPIKE_POWER",
    "ZU_SHARPNESS",
    "ZU_BOMBARDMENT",
    "ZU_NECROPHAGE",
    "ZU_HIVE_SPIKES",
    "ZU_ZOMBIE_MINES",
    "ZU_IMMUNITY",
    "ZU_SPAWNER_SPECIAL",
    "ZU_TAKEOVER_SPECIAL",
    "ZU_HARDPOINT",
    "ZU_HARDPOINT_MIMIC",
    "ZU_HARDPOINT_GUARDS",
    "ZU_BONE_SHIELD",
    "ZU_NECRONODE",
    "ZU_DEATH_BONES",
    "ZU_SANDKING_GUARDIANS",
    "ZU_RUST",
    "ZU_SLOWING_POISON",
    "ZU_REFLECTION",
    "ZU_TOWER_CONSUMPTION",
    "ZU_TOWER_CARAPACE",
    "ZU_INFESTATION",
    "ZU_REVIVAL",
    "ZU_MARTYRDOM",
    "ZU_REGENERATION",
    "ZU_CLONES",
    "ZU_MIMICRY",
};
} // namespace

// "ZU_WALK_SPEED" is found at position 7, the value WorldMutationId gives it. A name inserted
// before it would shift that number, so additions belong at the end.
int GetMutationId(const std::string& name)
{
    const int count = static_cast<int>(sizeof(kMutationNames) / sizeof(kMutationNames[0]));
    // Starts at 1 because 0 is also the answer for unknown text; "ZU_NONE" falls through to the
    // same 0.
    for (int i = 1; i < count; ++i)
        if (name == kMutationNames[i])
            return i;
    return 0;
}
