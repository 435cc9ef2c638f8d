-- The "_xeno" skirmishes: the same caves as their plain difficulty, but the
-- aliens mutate as the marines take their nests. XenoMutations gives a
-- level's Mutations table with the first `count` entries of the ladder below
-- queued in a shuffled order, one mutation per capture, at most `most` at
-- once.

-- Gentle ones first: a short queue never holds the crushing ones.
local kLadder = {
    "ZU_SLOWING_POISON", "ZU_REGENERATION", "ZU_RUST", "ZU_WALK_SPEED",
    "ZU_HIVE_SPIKES", "ZU_SPIKE_POWER", "ZU_BOMBARDMENT", "ZU_ZOMBIE_MINES",
    "ZU_MARTYRDOM", "ZU_REVIVAL", "ZU_BONE_SHIELD", "ZU_TOWER_CARAPACE",
    "ZU_SPAWN_BRUTES", "ZU_DEF_BRUTES",
}

function XenoMutations(count, most)
    local queue = {}
    for i = 1, math.min(count, #kLadder) do
        queue[#queue + 1] = kLadder[i]
    end
    return {
        Default = "disabled",
        Queue = queue,
        CapturesPerMutation = 1,
        MaxMutations = most,
        Randomize = true,
    }
end
