-- Spore Fields, day 27: the overgrown terraces east of Hollow Town, where
-- the hives grow their spore beds. When the beds ripen they seed the wind,
-- and every field downwind becomes a nest. Six beds, one clock. Thorn
-- towers guard the hollow, the middle and the east; a nest in the grove
-- sends its brood to defend them, and the colony's taken field hands walk
-- the rows.

Include("DATA:levels/include/mission_utils.lua")

local kBeds = { "Bed_Hollow", "Bed_Terrace", "Bed_Roots", "Bed_Creek", "Bed_Crown", "Bed_Shade" }
-- The beds seed this long after the squad lands.
local kSeedMs = Minutes(7)
-- Hollow Town's field hands, taken in the fields, walk from the crown to
-- the roots.
local kFieldHands = 3
-- The Scout's warnings of the time left, in minutes.
local kWarnings = { 4, 2, 1 }

Mission.Drawn({
    svg = "mission5.svg",
    skin = "jungle.lua",
    nests = { "Nest_Grove" },
    marines = 4,
    startBP = 16,
    hiveLevel = 3,
    -- The grove's one hive spends the whole rate, and every brood it sends
    -- turns on the marines it passes; the beds, the towers and the clock
    -- make the fight, not the size of the raids.
    spawnRate = 30,
    -- The brood is quick from the start; spitters come only as the beds
    -- near ripeness (see the warnings below).
    mutations = {
        Default = "disabled",
        Active = { "ZU_WALK_SPEED" },
        Queue = { "ZU_SPAWN_SPITTERS" },
        MaxMutations = 1,
    },
    upgrades = Mission.TrainedKit,
})

local function BedsLeft()
    local left = 0
    for _, id in ipairs(kBeds) do
        if Mission.Stands(id) then
            left = left + 1
        end
    end
    return left
end

After(200, function()
    GameWorld:AddObjective("burn", "Burn the spore beds before they seed (" .. #kBeds .. " left)")
    GameWorld:AddObjective("grove", "Optional: take the nest in the grove, north of the roots", "incomplete")
    Mission.Goals({ "burn" }, function()
        Mission.Say("Fields are clean. Whatever those beds were growing, it will not reach the wind now.", "Commander")
    end)

    Mission.Say("Spore beds, six of them, and they seed in seven minutes. When they do, this whole valley is a nest. Burn every one before then.", "Commander")
    After(6000, function()
        Mission.Say("Thorn towers by the hollow, in the middle field and by the crown. They spit far; do not stand and trade with them.", "Scout")
    end)
    After(12000, function()
        Mission.Say("The beds are soft until they harden. Concentrated fire takes them down fast.", "Tech")
    end)
    After(18000, function()
        Mission.Say("Leave a marine on the landing point. It is our only foothold in these fields: if the swarm takes it, we are finished.", "Commander")
    end)
    for _, id in ipairs(kBeds) do
        GameWorld:CreateTrainingArrow(id)
    end
    GameWorld:CreatePathMarker(Mission.PosOf("Landing_Point"), Mission.PosOf("Bed_Hollow"))
    Mission.InfestedParty("FieldHand_", kFieldHands, "Bed_Crown", Mission.PosOf("Bed_Roots"))
    -- A second party comes up from the creek for the squad's landing zone.
    After(Minutes(1), function()
        if not GameWorld:GetIsGameOver() then
            Mission.InfestedParty("Picker_", kFieldHands, "Bed_Creek", Mission.PosOf("Bed_Hollow"))
        end
    end)

    local reported = #kBeds
    Every(1000, function()
        if GameWorld:GetIsGameOver() then
            return false
        end
        local left = BedsLeft()
        if left ~= reported then
            reported = left
            for _, id in ipairs(kBeds) do
                if not Mission.Stands(id) then
                    GameWorld:RemoveTrainingArrow(id)
                end
            end
            GameWorld:ChangeObjectiveText("burn", "Burn the spore beds before they seed (" .. left .. " left)")
            GameWorld:MakeAnnouncement(left > 0 and "A spore bed burns." or "The last spore bed burns.")
        end
        if left == 0 then
            Mission.Done("burn")
            return false
        end
        return true
    end)

    for _, minutes in ipairs(kWarnings) do
        After(kSeedMs - Minutes(minutes), function()
            if not GameWorld:GetIsGameOver() then
                Mission.Say(minutes .. (minutes == 1 and " minute" or " minutes") .. " before the beds seed!", "Scout")
                -- Near ripe, the beds breed spitters into the brood.
                if minutes == kWarnings[2] then
                    GameWorld:ApplyNextMutation(true)
                end
            end
        end)
    end
    After(kSeedMs, function()
        Mission.Fail("The spore beds have seeded the valley.")
    end)
end)

local Grove = {}
function Grove:OnEvent(name, text, position, text2)
    GameWorld:ChangeObjectiveStatus("grove", "complete")
    GameWorld:AwardBuildPoints(10, position)
end
ScriptMgr:SubscribeToEvent("NT_ALL_POINTS_CAPTURED", Grove)
