/*
 * Holds the fixed data for every mutation and serves it by index. The rows are written out once as
 * literals, joined with their id texts into a vector on the first lookup, and read from that
 * vector afterwards. The queue fill and the smart choice take groups, exclusions and requirements
 * from here and keep the changing statuses in their own arrays, so nothing in the table changes
 * during play. A row's position is its mutation index, which ties this list to the order of the
 * enumeration.
 */
#include "mission/MutationTable.h"

namespace
{
// The table without the id texts, which come from the one name list beside
// the enumeration; rows in index order.
struct MutationRow
{
    const char* title;
    // Sharing a number makes rows rivals: once ZU_SPAWN_BRUTES (group 1) is picked,
    // ZU_SPAWN_SPITTERS, ZU_SPAWN_ENRAGED and ZU_DEATH_BONES are ruled out if still available. Any
    // negative value skips the group check. A group with a single row, such as 4, rules out
    // nothing.
    int group;
    // Compared with the number of mutations already queued: tier 0 can be drawn first, tier 2 only
    // from the third pick on. The smart choice does not look at it.
    int tier;
    const char* icon;
    // Read only from the row of the mutation that was chosen, so a mutual ban has to be listed on
    // both rows. ZU_SPIKE_POWER names ZU_SANDKING_GUARDIANS, and that row names ZU_SPIKE_POWER
    // back; with one side missing, the order of picks would decide whether both can occur.
    std::vector<int> exclusions;
    // One entry in force is enough. In the queue fill, earlier picks count as in force, so
    // ZU_REFLECTION, though tier 0, can follow a queued ZU_BONE_SHIELD but cannot open a fill when
    // none of its five requirements is active.
    std::vector<int> requirements;
    const char* description;
};

// The assertion on the rows checks their number, not their order: two swapped rows still compile,
// and each index then gets the other's title and rules under its own id text.
std::vector<MutationInfo> BuildTable()
{
    // Descriptions are shown as written, double blanks and stray full stops included.
    // clang-format off
    const MutationRow rows[] = {
        // ZU_NONE
        {"NOTHING", -1, 0, "MutateGeneric", {}, {},
         ""},
        // ZU_SPAWN_SPITTERS
        {"SPITTER SPAWN", 1, 1, "MutateSpitterSpawn", {}, {},
         "Ranged spitter aliens will now attack your positions."},
        // ZU_SPAWN_BRUTES
        {"BRUTE SPAWN", 1, 1, "MutateBruteSpawn", {}, {},
         "Slow, tough brute aliens will now attack your positions."},
        // ZU_SPAWN_ENRAGED
        {"ENRAGED SPAWN", 1, 1, "MutateEnragedSpawn", {}, {},
         "Fast, explosive aliens will now attack your positions."},
        // ZU_DEF_SPITTERS
        {"SPITTER GUARD", 2, 1, "MutateSpitterDefence", {}, {},
         "Ranged spitter aliens will now defend enemy positions."},
        // ZU_DEF_BRUTES
        {"BRUTE GUARD", 2, 1, "MutateBruteDefence", {}, {},
         "Slow, tough brute aliens will now defend enemy positions"},
        // ZU_DEF_ENRAGED
        {"ENRAGED GUARD", 2, 1, "MutateEnragedDefence", {}, {},
         "Fast, explosive aliens will now defend enemy positions."},
        // ZU_WALK_SPEED
        {"COUNTERATTACK", -1, 0, "MutateAlienCharge", {}, {},
         "After losing a point, aliens counterattack with amazing speed.."},
        // ZU_SPIKE_POWER
        {"IMPACT", -1, 1, "MutateImpact", {ZU_SANDKING_GUARDIANS}, {},
         "Spit from defensive towers knocks back targets."},
        // ZU_SHARPNESS
        {"SHARP SPIKES", -1, 1, "MutateSharpSpikes", {ZU_SANDKING_GUARDIANS}, {},
         "Poison spikes now deal a part of their damage instantly."},
        // ZU_BOMBARDMENT
        {"BOMBARDMENT", -1, 1, "MutateBombardment", {ZU_SANDKING_GUARDIANS}, {},
         "Defensive spit towers now have a much larger range."},
        // ZU_NECROPHAGE
        {"NECROPHAGE", -1, 1, "MutateNecrophage", {}, {},
         "Mimic eggs appear wherever marines die. They clone nearby marines if not destroyed."},
        // ZU_HIVE_SPIKES
        {"HIVE SPIT", 4, 0, "MutateHiveSpit", {}, {},
         "Damaged hives now retaliate with poisonous spit."},
        // ZU_ZOMBIE_MINES
        {"SPORE MINES", -1, 0, "MutateHiveMines", {}, {},
         "All hives are surrounded by proximity mines."},
        // ZU_IMMUNITY
        {"HIVE HARDENING", -1, 0, "MutateHiveHardening", {}, {},
         "Hives deploy a shield if struck by explosions."},
        // ZU_SPAWNER_SPECIAL
        {"TOWER SPAWNER", -1, 1, "MutateSpawnerSpecial", {}, {},
         "Hives periodically generate spawner aliens.  Spawners create towers when they die."},
        // ZU_TAKEOVER_SPECIAL
        {"BURROWING HIVE", -1, 2, "MutateTakeoverSpecial", {}, {},
         "A hive periodically emerges from under the ground in the humans' territory."},
        // ZU_HARDPOINT
        {"BULWARKS", -1, 1, "MutateHardpoints", {}, {},
         "Tough, regenerating alien outposts are periodically spawned by hives."},
        // ZU_HARDPOINT_MIMIC
        {"MIMIC NEST", -1, 2, "MutateMimicHardpoints", {}, {},
         "Tough, regenerating alien outposts with mimic eggs are periodically spawned by hives."},
        // ZU_HARDPOINT_GUARDS
        {"GUARDIAN NEST", -1, 2, "MutateGuardHardpoints", {}, {},
         "Tough, regenerating alien outposts with guardians are periodically spawned by hives."},
        // ZU_BONE_SHIELD
        {"BARRIERS", -1, 1, "MutateBoneShield", {}, {},
         "Hives under attack create hardened barriers that resist bullets."},
        // ZU_NECRONODE
        {"PROTOHIVES", -1, 1, "MutateNecronode", {}, {},
         "Young hives are periodically spawned.  They produce random alien types."},
        // ZU_DEATH_BONES
        {"CALCIFICATION", 1, 1, "MutateDeathBones", {}, {},
         "Barriers grow along alien attack paths after point capture."},
        // ZU_SANDKING_GUARDIANS
        {"GUARDIANS", 2, 2, "MutateSandKingGuards", {ZU_TOWER_CARAPACE, ZU_SPIKE_POWER, ZU_BOMBARDMENT, ZU_SHARPNESS}, {},
         "Defensive towers are replaced with aggressive guardian defenders."},
        // ZU_RUST
        {"RUST", -1, 0, "MutateRust", {}, {},
         "Human structures become severly susceptible to poison attacks."},
        // ZU_SLOWING_POISON
        {"NEUROTOXINS", -1, 0, "MutateSlowingPoison", {}, {},
         "Poison slows marine movement."},
        // ZU_REFLECTION
        {"REFLECTION", -1, 0, "MutateReflection", {}, {ZU_TOWER_CARAPACE, ZU_DEATH_BONES, ZU_BONE_SHIELD, ZU_SPAWN_BRUTES,
          ZU_DEF_BRUTES},
         "Barriers now reflect bullets back at you."},
        // ZU_TOWER_CONSUMPTION
        {"CONSUMPTION", -1, 0, "MutateTowerConsume", {}, {},
         "Hives can eat towers to heal and protect themselves."},
        // ZU_TOWER_CARAPACE
        {"CARAPACE", -1, 1, "MutateTowerCarapace", {ZU_SANDKING_GUARDIANS}, {},
         "Towers grow a hard exoskeleton barrier to protect themselves."},
        // ZU_INFESTATION
        {"INFESTATION", -1, 0, "MutateInfestation", {}, {},
         "Dead human structures become infested."},
        // ZU_REVIVAL
        {"HIVE SHELL", -1, 0, "MutateHiveShell", {}, {},
         "Hives with less than a third of their towers intact resist damage."},
        // ZU_MARTYRDOM
        {"ASSASSINS", -1, 0, "MutateVirulence", {}, {},
         "Teams of clones periodically hunt officers.  3 hunters appear per officer."},
        // ZU_REGENERATION
        {"REGENERATION", -1, 0, "MutateRegeneration", {}, {},
         "Hives can heal nearby aliens and structures."},
        // ZU_CLONES
        {"CLONE STRIKE", -1, 2, "MutateClones", {}, {},
         "Clones of your marine team perdiodically attack your positions."},
        // ZU_MIMICRY
        {"MIMICRY", -1, 0, "MutateMimicry", {}, {},
         "Dead hives spawn mimic eggs. Mimic eggs clone nearby marines if not killed."},
    };
    // clang-format on
    static_assert(sizeof(rows) / sizeof(rows[0]) == kMutationCount, "one row per mutation index");

    std::vector<MutationInfo> table;
    table.reserve(kMutationCount);
    for (int i = 0; i < kMutationCount; ++i)
    {
        const MutationRow& row = rows[i];
        // The values follow the member order of MutationInfo, which differs from the row's: the
        // description comes before the two lists. Icon and description are both plain text
        // pointers, so swapping them would compile unnoticed. The texts are kept as pointers, so
        // the name must live as long as the table; the two lists are copied, because the rows
        // vanish on return.
        table.push_back({GetMutationName(i), row.title, row.group, row.tier, row.icon, row.description,
                         row.exclusions, row.requirements});
    }
    return table;
}
} // namespace

const MutationInfo& GetMutationInfo(int mutation)
{
    static const std::vector<MutationInfo> table = BuildTable();
    // The index is checked first because the vector's subscript does no checking: -1 or
    // kMutationCount would read outside it. The table is constant and never grows, so callers may
    // keep the returned reference.
    return table[mutation >= 0 && mutation < kMutationCount ? mutation : ZU_NONE];
}
