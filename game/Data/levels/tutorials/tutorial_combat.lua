-- First Contact, the second lesson: Sergeant Kest's range shoots back. The
-- squad learns to focus its fire (a right click on an alien), to stand
-- together against a small swarm, and to kill a hive and take its point.
--
-- Steps: focus fire on the egg cluster in the yard; the cluster bursts into
-- hatchlings, which the squad cuts down; a hive then rises in the east field
-- behind the barricade; killing it and standing on its point wins.

Include("DATA:levels/include/lesson_utils.lua")

MakeLesson({
    svg = "tutorial_combat.svg",
    marines = 4,
    startBP = 0,
    hiveLevel = 2,
    -- Quiet until the hive rises: the yard is for the drill.
    spawnRate = 0,
})

local kEggs = "EggCluster"
local kNest = "HiveNest"
local kHive = "Range_Hive"
-- The hive's field sends a trickle, enough to feel and not to drown a
-- squad of four that is learning.
local kHiveSpawnRate = 6
-- How far round the squad the script looks for hatchlings still alive.
local kSwarmReach = 160

local function TakeTheHivePoint()
    GameWorld:AddObjective("point", "Stand on the hive's point until it is yours", "incomplete")
    Sergeant("Hive's dead, but the ground's still theirs. Get on that point and hold it till the ring fills.")
    OnFirst({ "NT_POINT_CAPTURED" }, function()
        GameWorld:ChangeObjectiveStatus("point", "complete")
        PassLesson("That's a hive killed and its ground taken. That's the war in one drill, Seventh. "
            .. "Next: the armoury.")
    end)
end

local function KillTheHive()
    local nest = GameWorld:GetEntityById(kNest):GetPos()
    -- A point of the aliens' with its hive on it: once the hive is dead the
    -- ground is still theirs until the squad holds it.
    GameWorld:CreateEntity("SpawnPoint", kHive, nest)
    GameWorld:SetSpawnRate(kHiveSpawnRate)
    GameWorld:AddObjective("hive", "Destroy the hive in the east field", "incomplete")
    GameWorld:CreateTrainingArrow(kHive)
    local from = SquadCentre()
    if from then
        GameWorld:CreatePathMarker(from, nest)
    end
    Sergeant("There's the source. A hive: it breeds them and sends them at you. Through the gap in the "
        .. "barricade, right-click the hive and keep shooting till it pops.")
    OnFirst({ "NT_ALIEN_HIVE_KILLED" }, function()
        GameWorld:ChangeObjectiveStatus("hive", "complete")
        GameWorld:RemoveTrainingArrow(kHive)
        GameWorld:MakeAnnouncement("Hive destroyed")
        TakeTheHivePoint()
    end)
end

local function CutDownTheHatchlings()
    GameWorld:AddObjective("swarm", "Cut down the hatchlings", "incomplete")
    Sergeant("Hatchlings! Keep the squad together and let them come to your guns. "
        .. "Four rifles on one target beats four on four.")
    -- A beat for the burst to land before the yard is counted.
    After(2000, function()
        When(function()
            local centre = SquadCentre()
            return centre ~= nil and AliensNear(centre, kSwarmReach) == 0
        end, function()
            GameWorld:ChangeObjectiveStatus("swarm", "complete")
            KillTheHive()
        end)
    end)
end

local function FocusOnTheEggs()
    GameWorld:AddObjective("focus", "Select your squad and right-click the egg cluster to focus fire",
        "incomplete")
    GameWorld:CreateTrainingArrow(kEggs)
    OnFirst({ "NT_ENTITY_ATTACK_COMMAND" }, function()
        GameWorld:ChangeObjectiveStatus("focus", "complete")
        GameWorld:RemoveTrainingArrow(kEggs)
        Sergeant("That's it: every rifle you've picked on one target. Mind what's inside.")
    end)
    OnFirst({ "NT_ENTITY_DESTROYED" }, function()
        -- A cluster shot without the order still teaches the swarm.
        GameWorld:ChangeObjectiveStatus("focus", "complete")
        GameWorld:RemoveTrainingArrow(kEggs)
        CutDownTheHatchlings()
    end, function(name, text)
        return text == kEggs
    end)
end

After(100, function()
    Sergeant("Today the range shoots back. See that egg cluster in the yard? Box your squad, then "
        .. "right-click the eggs: every marine you've selected puts his fire on it.")
    FocusOnTheEggs()
    FailWhenSquadLost("Whole squad down. On a holo-range. Reset it and try again, and stick together this time.")
end)
