-- Counterstrike (Day 35). The Seventh broke into the deep caves; now the
-- hive answers. The squad holds its firebase in the open while the three
-- burrows at the lanes' far ends throw wave after wave at it, and the hive
-- grows bone walls to pen the marines in. The dropships with the heavy
-- guns come when the firebase has held long enough.

Include("DATA:levels/include/level_utils.lua")
Include("DATA:levels/include/mission_utils.lua")

-- How long the firebase must hold, and how the hive's answer grows: the
-- raids quicken every minute until the dropships come.
local kHoldMs = Minutes(5)
local kUpdateMs = 30000

MakeDrawnLevel({
    svg = "mission7.svg",
    skin = "jungle.lua",
    nests = { "Burrow_North", "Burrow_West", "Burrow_East" },
    marines = 5,
    startBP = 20,
    hiveLevel = 3,
    spawnStart = 20,
    spawnRate = 48,
    spawnRamp = 9,
    endless = true,
    mutations = {
        Default = "disabled",
        Active = { "ZU_SLOWING_POISON" },
        Queue = { "ZU_REGENERATION" },
        CapturesPerMutation = 1,
    },
})
-- What the lessons put in the squad's hands: the build points buy it.
Level.MarineUpgrades = Mission.TrainedKit

local function TimeLeftText(ms)
    local seconds = math.max(0, math.floor(ms / 1000))
    return string.format("%d:%02d", math.floor(seconds / 60), seconds % 60)
end

-- Bone walls across the lanes: they stand for a while, long enough to split
-- a squad that strays outside the ring.
local kWallLifeMs = 45000
local kWallStrength = 0.6
local function GrowBoneWalls()
    for _, gap in ipairs({ "Gap_North", "Gap_West", "Gap_East" }) do
        local marker = GameWorld:GetEntityById(gap)
        if marker then
            local wall = GameWorld:CreateEntity("Barrier", gap .. "_Wall", marker:GetPos())
            if wall then
                wall:SetDuration(kWallLifeMs):SetStrength(kWallStrength)
            end
        end
    end
end

local held = 0
local Story = {}

function Story.Start()
    GameWorld:AddObjective("hold", "Hold the firebase until the dropships land (" .. TimeLeftText(kHoldMs) .. ")",
        "incomplete")
    GameWorld:AddObjective("keep", "Do not lose the firebase", "incomplete")
    GameWorld:ShowText("The deep caves cost the hive its nursery. It is coming for us now, all of it. "
        .. "Hold this firebase until the dropships bring the heavy guns.", "Commander")
    GameWorld:MakeAnnouncement("COUNTERSTRIKE\nHold the firebase")
    GameWorld:CreateTrainingArrow("Firebase_Point")
end

Every(kUpdateMs, function()
    if GameWorld:GetIsGameOver() then
        return false
    end
    held = held + kUpdateMs
    local left = kHoldMs - held
    if left <= 0 then
        return false
    end
    GameWorld:ChangeObjectiveText("hold",
        "Hold the firebase until the dropships land (" .. TimeLeftText(left) .. ")")
    if held == kUpdateMs then
        GameWorld:ShowText("Movement in all three lanes. They are coming from the burrows at the far end.",
            "Scout")
        GameWorld:RemoveTrainingArrow("Firebase_Point")
    elseif held == 3 * kUpdateMs then
        GrowBoneWalls()
        GameWorld:ShowText("Bone walls! The hive is growing them across the lanes to pen us in. "
            .. "Stay inside the sandbags; the walls crumble on their own.", "Scout")
        GameWorld:MakeAnnouncement("BONE WALLS")
    elseif held == 4 * kUpdateMs then
        GameWorld:ShowText("Halfway. Ammunition is holding; keep the crates in reach.", "Tech")
    elseif held == 6 * kUpdateMs then
        GameWorld:ShowText("The biggest wave yet is forming. Dropships are two minutes out.", "Commander")
        GameWorld:MakeAnnouncement("THE HIVE'S ANSWER")
        GrowBoneWalls()
    elseif held == 8 * kUpdateMs then
        GameWorld:ShowText("One more minute. Keep them off the point!", "Commander")
    end
    return true
end)

After(kHoldMs, function()
    if GameWorld:GetIsGameOver() then
        return
    end
    GameWorld:ChangeObjectiveText("hold", "Hold the firebase until the dropships land")
    GameWorld:ChangeObjectiveStatus("hold", "complete")
    GameWorld:ChangeObjectiveStatus("keep", "complete")
    GameWorld:ShowText("Dropships down. The heavy guns are ours, Seventh. Next stop: the hatchery.",
        "Commander")
    GameWorld:MakeAnnouncement("THE FIREBASE HELD")
    After(3000, function()
        EndLevel(true)
    end)
end)

-- Losing the firebase fails both objectives; the contest's end ends the level.
local Fall = {}
function Fall:OnEvent(name, text, position, text2)
    GameWorld:ChangeObjectiveStatus("keep", "failed")
    GameWorld:ChangeObjectiveStatus("hold", "failed")
end
ScriptMgr:SubscribeToEvent("NT_ALL_POINTS_LOST", Fall)

-- The firebase is the marines' from the start, but its bunker is still to
-- be built: the squad holds it with its own rifles.
After(100, function()
    local site = GameWorld:GetEntityById("Firebase_Site")
    if site then
        GameWorld:CreateEntity("MarineSpawnPoint", "Firebase_Point", site:GetPos())
    else
        Log("mission7.svg: no firebase site")
    end
end)

After(500, Story.Start)
