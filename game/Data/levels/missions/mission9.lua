-- Last Light (Day 43). The hatchery is ash; what is left of the hive has
-- drawn back round its queen in the brood chamber under the front. Three
-- guard nests feed her and keep her whole; while one stands, nothing the
-- Seventh fires can hurt her, and a gate of bone shuts her chamber. Break
-- the guard, then bring her down and end the war.

Include("DATA:levels/include/level_utils.lua")
Include("DATA:levels/include/mission_utils.lua")

local kGuards = { "Guard_West", "Guard_East", "Guard_Gate" }
local kQueen = "Queen"
local kGate = { "Bone_Gate_West", "Bone_Gate_Mid", "Bone_Gate_East" }

-- Drawn by hand, but not a contest: taking every nest does not end it, the
-- queen's death does; the failing light of the descent's lamps ends it
-- too.
Level = {
    MapSkinFilename = "caves.lua",
    Parameters = {
        MarineCount = 6,
        StartBuildPoints = 20,
        MaxHiveLevel = 3,
        MaxSpawnRate = 40,
        -- What is left of the hive: a thin ring of towers round each guard
        -- nest, not the full ten of a hive at strength.
        DefaultHiveTowerCount = 4,
    },
    -- What the lessons put in the squad's hands, grenades among it: a
    -- queen in the open bleeds to rifles far slower than her brood pours
    -- out, and a grenade is what breaks her.
    MarineUpgrades = Mission.TrainedKit,
    -- A guard nest taken is dead ground: the hive cannot take it back.
    Rules = { NoPushback = true },
    Mutations = {
        Default = "disabled",
        Active = { "ZU_SLOWING_POISON", "ZU_BOMBARDMENT" },
        Queue = { "ZU_REGENERATION" },
        CapturesPerMutation = 1,
    },
}

function Level.MapGenScript()
    MapGeometry:LoadSVG("mission9.svg")
    MapEntities:LoadSVG("mission9.svg")
    return true
end

-- What share of her health the queen keeps with each guard nest still
-- standing: the guard feeds her, so each nest that falls takes its share.
local kHealthCapByGuards = { [3] = 1.0, [2] = 0.5, [1] = 0.2, [0] = 0.003 }
-- Once exposed she shrugs off less of every hit.
local kExposedResistance = 0.3

-- The descent's lamps run on what the dropships left: when they fail the
-- squad must pull out, and the queen lives.
local kLightMs = Minutes(25)
local kLightWarningMs = Minutes(20)

local guardsLeft = #kGuards
local exposed = false

local function Queen()
    local queen = GameWorld:GetEntityById(kQueen)
    return queen and queen:ToCHiveBoss() or nil
end

local function GuardText()
    return string.format("Break the queen's guard (%d nests left)", guardsLeft)
end

local function ExposeQueen()
    if exposed then
        return
    end
    exposed = true
    local queen = Queen()
    if queen then
        queen:SetGodMode(false)
        queen:SetDamageResistance(kExposedResistance)
        queen:SetBleeding(true)
        -- Her last brood is what she can still hatch in the open: drones
        -- the squad cuts through on its way in. Spitters poured out by the
        -- hundred at every step and shot the squad down short of grenade
        -- range, charge after charge, until the lamps failed.
        queen:SetDefensiveSpawn(CHiveBoss.ST_ZOMBIE)
    end
    for _, id in ipairs(kGate) do
        GameWorld:KillEntity(id)
    end
    -- With the queen bleeding the hive has nothing left to retake its
    -- guard's ground.
    for _, id in ipairs(kGuards) do
        GameWorld:SetCapPointCapturable(id, false)
    end
    GameWorld:ChangeObjectiveStatus("guard", "complete")
    GameWorld:AddObjective("queen", "Kill the brood queen", "incomplete")
    GameWorld:CreateTrainingArrow(kQueen, "PNT_TRAINING")
    GameWorld:MakeAnnouncement("THE GUARD IS BROKEN\nKill the queen")
    GameWorld:ShowText("Her gate is down and she is bleeding. All guns on the queen, Seventh, "
        .. "and every grenade you carry: rifles alone will not finish her. Finish it.", "Commander")
end

local Story = {}

function Story.Start()
    GameWorld:AddObjective("guard", GuardText(), "incomplete")
    GameWorld:AddObjective("descent", "Finish it before the lamps of the descent fail (25:00)", "incomplete")
    GameWorld:ShowText("Last push, Seventh. The queen is in that chamber. "
        .. "Three guard nests keep her whole: take them, and she is just meat.", "Commander")
    GameWorld:MakeAnnouncement("LAST LIGHT\nBreak the queen's guard")
    for _, id in ipairs(kGuards) do
        GameWorld:CreateTrainingArrow(id)
    end
    After(10000, function()
        GameWorld:ShowText("Eggs on the cave floor and by the pillars. "
            .. "And the spines by the chamber wake when she calls.", "Scout")
    end)
end

local Captures = {}
function Captures:OnEvent(name, text, position, text2)
    for _, id in ipairs(kGuards) do
        if text == id then
            guardsLeft = guardsLeft - 1
            GameWorld:RemoveTrainingArrow(id)
            GameWorld:ChangeObjectiveText("guard", GuardText())
            local queen = Queen()
            if queen then
                queen:LockMaxHPFraction(kHealthCapByGuards[math.max(guardsLeft, 0)])
            end
            if guardsLeft <= 0 then
                ExposeQueen()
            elseif guardsLeft == 1 then
                GameWorld:ShowText("She is weakening. One nest left.", "Tech")
            else
                GameWorld:ShowText("One guard nest down. She felt that.", "Scout")
            end
            return
        end
    end
end
ScriptMgr:SubscribeToEvent("NT_POINT_CAPTURED", Captures)

-- The queen's death is the level's end.
local Deaths = {}
function Deaths:OnEvent(name, text, position, text2)
    if text ~= kQueen or GameWorld:GetIsGameOver() then
        return
    end
    GameWorld:ChangeObjectiveStatus("queen", "complete")
    GameWorld:ChangeObjectiveStatus("descent", "complete")
    GameWorld:MakeAnnouncement("THE QUEEN IS DEAD")
    GameWorld:ShowText("She is down. The hives are going quiet all along the front. "
        .. "Good work, Seventh. Let's go home.", "Commander")
    After(3000, function()
        EndLevel(true)
    end)
end
ScriptMgr:SubscribeToEvent("NT_ENTITY_DESTROYED", Deaths)

After(kLightWarningMs, function()
    if not GameWorld:GetIsGameOver() then
        GameWorld:ShowText("Five minutes of light left in the descent. Then we pull out, queen or no queen.",
            "Tech")
        GameWorld:MakeAnnouncement("FIVE MINUTES OF LIGHT")
    end
end)
After(kLightMs, function()
    if not GameWorld:GetIsGameOver() then
        GameWorld:ChangeObjectiveStatus("descent", "failed")
        if GameWorld:GetObjectiveExists("queen") then
            GameWorld:ChangeObjectiveStatus("queen", "failed")
        else
            GameWorld:ChangeObjectiveStatus("guard", "failed")
        end
        GameWorld:ShowText("The lamps are out. Fall back to the dropships, Seventh.", "Commander")
        EndLevel(false)
    end
end)

After(100, function()
    for _, id in ipairs(kGuards) do
        local site = GameWorld:GetEntityById("Site_" .. id)
        if site then
            GameWorld:CreateEntity("SpawnPoint", id, site:GetPos())
        else
            Log("mission9.svg: no nest site Site_" .. id)
        end
    end
    local queen = Queen()
    if queen then
        queen:SetGodMode(true)
        queen:SetDefensiveSpawn(CHiveBoss.ST_ZOMBIE)
    else
        Log("mission9.svg: no queen")
    end
end)

After(500, Story.Start)
