-- Fire in the Hole: the fourth lesson on the station's holo-range. The
-- Sergeant teaches the grenade order: paint an egg cluster in the pit behind
-- the sandbags, which shrugs off rifles, then a live nest deep in a walled
-- pocket, painted from outside it. A throw needs its target within reach and
-- a clear line to it: the order itself walks the marines in through the
-- mouth until they have both, and no further, so the player never has to
-- march them in.

Include("DATA:levels/include/general_utils.lua")

Level = {
    MapSkinFilename = "caves.lua",
    Parameters = {
        MarineCount = 4,
        StartBuildPoints = 0,
        -- Below level 2 a point grows no hive to throw at.
        MaxHiveLevel = 2,
        MaxSpawnRate = 8,
    },
    Rules = {},
    -- Grenades and nothing else: the lesson is about one order.
    MarineUpgrades = {
        Default = "locked",
        Active = { "MU_GRENADES" },
    },
}

function Level.MapGenScript()
    MapGeometry:LoadSVG("tutorial_grenades.svg")
    MapEntities:LoadSVG("tutorial_grenades.svg")
    return true
end

local kEggs = "EggCluster"
-- Read-through pauses between the Sergeant's lines.
local kBeat = 4000

local function PosOf(id)
    local entity = GameWorld:GetEntityById(id)
    if entity then
        return entity:GetPos()
    end
    Log("tutorial_grenades: no marker " .. id)
    return vect2f()
end

local Lesson = { stage = "start" }

local function StartNest()
    Lesson.stage = "nest"
    local nest = GameWorld:SpawnHive(PosOf("NestSite"))
    if nest then
        Lesson.nestId = nest:GetId()
        GameWorld:CreateTrainingArrow(nest)
    end
    GameWorld:AddObjective("nest", "Destroy the nest in the east pocket with grenades", "incomplete")
    GameWorld:CreatePathMarker(PosOf("FiringLine"), PosOf("NestLine"))
    GameWorld:ShowText("That pocket in the east holds a live nest. Don't march the squad in yourself: "
        .. "give the grenade order from out here, G, and paint the nest. They walk in through the mouth "
        .. "only as far as a clean throw needs, and their rifles answer whatever it spawns.", "Sergeant")
    GameWorld:MakeAnnouncement("LIVE NEST ON THE RANGE")
end

function Lesson:OnEvent(name, text, position, text2)
    if name == "NT_ENTITY_GRENADE_COMMAND" and Lesson.stage == "throw" then
        Lesson.stage = "eggs"
        GameWorld:ChangeObjectiveStatus("throw", "complete")
        GameWorld:SetUIHighlight("commandMenu", "Command:GrenadeAttack", false)
        GameWorld:AddObjective("eggs", "Break the egg cluster", "incomplete")
        GameWorld:ShowText("Good arm. Egg clusters shrug off bullets, not blasts. When it bursts, "
            .. "whatever was inside comes for you: keep your rifles up.", "Sergeant")
    elseif name == "NT_ENTITY_DESTROYED" and text == kEggs and Lesson.stage ~= "nest" and Lesson.stage ~= "done" then
        GameWorld:ChangeObjectiveStatus("throw", "complete")
        GameWorld:ChangeObjectiveStatus("eggs", "complete")
        GameWorld:RemoveTrainingArrow(kEggs)
        GameWorld:ShowText("Cluster's down. Clean up the hatchlings, then we go live.", "Sergeant")
        Lesson.stage = "between"
        After(kBeat * 2, StartNest)
    elseif name == "NT_ALIEN_HIVE_KILLED" and Lesson.stage == "nest" then
        Lesson.stage = "done"
        GameWorld:ChangeObjectiveStatus("nest", "complete")
        GameWorld:ShowText("Nest's gone, and nobody walked a step further in than a throw needed. That's how "
            .. "it's done on Veyra. Fire in the hole, marines.", "Sergeant")
        After(kBeat, function()
            EndLevel(true)
        end)
    end
end

ScriptMgr:SubscribeToEvent("NT_ENTITY_GRENADE_COMMAND", Lesson)
ScriptMgr:SubscribeToEvent("NT_ENTITY_DESTROYED", Lesson)
ScriptMgr:SubscribeToEvent("NT_ALIEN_HIVE_KILLED", Lesson)

-- The markers join the world with the first step.
After(100, function()
    GameWorld:CreateEntity("DummyTarget", kEggs, PosOf("EggPit"))
    GameWorld:CreateTrainingArrow(kEggs)
    GameWorld:AddObjective("throw", "Give a grenade order: select the squad, press G, paint the eggs", "incomplete")
    -- A ring on the order's button, not a guide arrow: the Sergeant's words
    -- and the order's prompt stand between the middle of the view and the
    -- orders panel, so an arrow marching down to the button would run over
    -- them. No place for the reader at the narrowest window clears that path.
    GameWorld:SetUIHighlight("commandMenu", "Command:GrenadeAttack", true)
    GameWorld:ShowText("Listen up. Some things you can't shoot: they sit behind cover, or they're "
        .. "too tough for rifles. Select the squad, hit the grenade order, G, and paint the egg "
        .. "cluster behind those sandbags.", "Sergeant")
    Lesson.stage = "throw"
end)
