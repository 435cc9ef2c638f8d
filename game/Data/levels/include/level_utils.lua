-- Shared pieces of the generated skirmish levels: one cave grown from the
-- level seed, a landing area with the marines' point, a number of alien
-- nests, crates and infested buildings, and the contest's end (every point
-- held wins, every point lost loses). Each difficulty script fills in a
-- settings table and calls MakeSkirmish with it.

Include("DATA:levels/include/general_utils.lua")
Include("DATA:levels/include/random_achieve.lua")

-- The arranger's spacing, shared by every difficulty; a setting of the same
-- name in a difficulty's table replaces it.
local kDefaultArrangement = {
    CapPtControlRadius = 70,
    CapPtDangerRadius = 30,
    CapPtMinNearDist = 8,
    ArrangementStartingPower = 100,
    ArrangementPowerIncrement = 50,
    BPCrateDefTowers = 3,
}

-- Names for the nests, in the order they are placed; the last ones are
-- placed deeper, seen by more points.
local kNestNames = {
    "Nest_West", "Nest_East", "Nest_Deep", "Nest_North", "Nest_South",
    "Nest_Hollow", "Nest_Spire", "Nest_Rift",
}

-- The objectives a generated level shows, added once the HUD stands.
local kObjectiveDelayMs = 100
kPointsObjective = "points"
kSurviveObjective = "survive"

-- The id of the i-th nest a generated level places.
function NestName(i)
    return kNestNames[i] or ("Nest_" .. i)
end

local function Merged(base, over)
    local out = {}
    for k, v in pairs(base) do out[k] = v end
    for k, v in pairs(over or {}) do out[k] = v end
    return out
end

-- A beginner's first minutes on a generated level: the marines walk onto
-- their point as they land (they fight from there whatever comes), and the
-- nests send nobody for the first minute, then their rate climbs a step
-- each minute up to the level's full rate. A player still reading the
-- objectives and finding the mouse is not overrun.
local kSettleMs = 200
local kQuietMs = Minutes(1)
local kWakeStep = 6

function BeginnerStart(fullRate)
    After(kSettleMs, function()
        GameWorld:SetSpawnRate(0)
        local point = GameWorld:GetEntityById("Landing_Point")
        if not point then
            Log("BeginnerStart: no landing point for the squad to take")
            return
        end
        for _, marine in ipairs(SquadMarines()) do
            marine:SendCommand(ICommandable.CT_MOVE, point:GetPos(), nil, false)
        end
    end)
    local rate = 0
    Every(kQuietMs, function()
        rate = math.min(rate + kWakeStep, fullRate)
        GameWorld:SetSpawnRate(rate)
        return rate < fullRate and not GameWorld:GetIsGameOver()
    end)
end

-- Any other generated level's first half minute: the nests send nobody
-- while a person finds the squad and gives a first order. Their first
-- streams otherwise reach the landing and bury the squad before the player
-- has touched the mouse. Then the level's own rate (a survival level's ramp
-- goes on from where it stands).
local kFirstOrderMs = 30000

function QuietStart(settings)
    After(kSettleMs, function()
        GameWorld:SetSpawnRate(0)
    end)
    After(kFirstOrderMs, function()
        if not GameWorld:GetIsGameOver() then
            GameWorld:SetSpawnRate(settings.currentRate or settings.spawnRate)
        end
    end)
end

-- Nothing of the aliens' is placed nearer the landing area than this: a
-- nest's ring of towers (10.5 out, 30.5 reach) and an infested turret (35
-- reach) beyond it leave the squad unshot where it lands. Its own point
-- then lies beyond it too, still within sight.
kLandingClearance = 50

-- How far a beginner's nests keep from the marines' ground: beyond this
-- danger radius of the landing area and its point.
local kBeginnerDangerRadius = 60
-- And how far at most a beginner's crates and infested buildings stand from
-- the nearest point, so they are still found.
local kBeginnerFarthest = 100

-- The arranger's names for the infested buildings, by building type, for
-- their distance settings ("<name>MinPtDist").
local kStructureNames = {
    "Mortar", "MediPod", "Turret", "ShieldProj", "Necronode", "Hardpoint",
    "Hardpoint_Guards", "Siege", "Hardpoint_Mimics",
}

-- The squad lands on the landing area the arranger lays out, and the camera
-- starts there, so a level never starts without one: a cave with no room
-- for it (no attempt of the arranger found a place) is grown again from the
-- generator's next draws (the same seed still gives the same map), and
-- after kMaxCaves such caves the level fails to load, loudly, rather than
-- start with no squad. A failed arrangement creates nothing, so nothing of
-- it is left behind.
local kMaxCaves = 8

-- Grows a cave of the area (share grown at full size) and runs arrange(),
-- which queues the placements and finalizes them; again with a new cave
-- until the arranger has a landing area, where the squad lands; returns its
-- position.
function GrowCaveWithLandingArea(name, area, fullShare, arrange)
    local landing = vect2f()
    for cave = 1, kMaxCaves do
        MapGeometry:Randomize(area, fullShare)
        arrange()
        if MapEntities:GetLandingArea(landing) then
            GameWorld:AddMarines(landing, GameWorld:GetStartingTeamSize())
            GameWorld:ResetCamera(landing)
            return landing
        end
        Log(name .. ": cave " .. cave .. " has no room for a landing area; growing another")
    end
    error(name .. ": no cave of " .. kMaxCaves .. " had room for a landing area")
end

-- Whether the marines' ground is kept clear of the nests and their guns as
-- a beginner's is: a beginner's, and a survival level's, whose squad holds
-- its landing point for the whole level. A nest or turret within reach of
-- that point shoots the marines on it from the first second to the last, and
-- no holding out wins against it.
function Sheltered(settings)
    return settings.beginner or settings.survive
end

-- settings:
--   name         the script's own name, for its log line
--   skin         the map skin file ("caves.lua", "jungle.lua", "hatchery.lua")
--   area         the cave's size in square units
--   fullShare    the share of the cave grown at full size
--   marines, startBP, hiveLevel, spawnRate   the level's parameters
--   nests        how many alien points
--   apCrates, bpCrates   how many crates of each kind
--   structurePower, structures   the infested buildings bought from that power
--   arrangement  spacing settings over the shared ones
--   mutations    the level's Mutations table, or nil
--   parameters   more level parameters over the ones above, or nil
--   survive      ms the marines must hold out for a win (survival levels), or nil
--   endless      the swarm grows as with survive, but only the points end it
--   spawnRamp    with survive or endless: the spawn rate's rise every
--                minute, from spawnStart up to spawnRate
--   beginner     the nests keep their distance and BeginnerStart paces
--                the first minutes
function MakeSkirmish(settings)
    Level = {
        MapSkinFilename = settings.skin or "caves.lua",
        Parameters = {
            MarineCount = settings.marines,
            StartBuildPoints = settings.startBP,
            MaxHiveLevel = settings.hiveLevel,
            MaxSpawnRate = settings.spawnRate,
        },
        Rules = {},
        Mutations = settings.mutations,
    }
    for k, v in pairs(settings.parameters or {}) do
        Level.Parameters[k] = v
    end

    local function Arrange()
        local arrangement = Merged(kDefaultArrangement, settings.arrangement)
        if Sheltered(settings) then
            arrangement.CapPtDangerRadius = kBeginnerDangerRadius
            -- The infested buildings keep out of the squad's reach too: a
            -- turret beside the landing point shoots the marines as they land.
            for _, name in ipairs(kStructureNames) do
                arrangement[name .. "MinPtDist"] = kBeginnerDangerRadius
                arrangement[name .. "MaxPtDist"] = kBeginnerFarthest
            end
        end
        MapEntities:SetParameters(arrangement)
        MapEntities:GenerateLocations()

        MapEntities:PlaceLandingArea(kLandingClearance)
        -- The marines' point within sight of where they land (seen by the
        -- landing area alone): placed where nothing sees it, it would lie
        -- across the cave, and the first wave would take it unopposed.
        MapEntities:PlaceCapPoint(true, 1, 1, false, 25, "Landing_Point")
        for i = 1, settings.nests do
            -- The first two are seen by few points, the rest lie deeper.
            local fewest = i <= 2 and 0 or 1
            local most = math.min(i + 1, 4)
            -- A sheltered level's nests stand where no point's danger
            -- reaches: a nest within the landing point's hears the squad
            -- there, and its hive's defences wear the marines down before
            -- the player has found the mouse. All of them, not only the
            -- first two: a deeper nest may still be seen by the landing
            -- point, and one placed 26 units from it (survival2, seed 7)
            -- has its ring of towers shooting the squad that holds the
            -- point from the first second to the last.
            if Sheltered(settings) then
                fewest, most = 0, 0
            end
            MapEntities:PlaceCapPoint(false, fewest, most, true, 20, NestName(i))
        end
        for _ = 1, settings.apCrates or 0 do
            MapEntities:PlaceAPCrate(15, 45, 10)
        end
        -- A build-point crate comes with guard towers; a beginner's stand
        -- beyond their reach of the landing point.
        local bpNearest = Sheltered(settings) and kBeginnerDangerRadius or 20
        local bpFarthest = Sheltered(settings) and kBeginnerFarthest or 60
        for _ = 1, settings.bpCrates or 0 do
            MapEntities:PlaceBPCrate(bpNearest, bpFarthest, 10)
        end
        if settings.structures and #settings.structures > 0 then
            MapEntities:PlaceEnemyStuctures(settings.structurePower or 3.0, settings.structures)
        end
        MapEntities:FinalizePlacement()
    end

    function Level.MapGenScript()
        Level.landingArea = GrowCaveWithLandingArea(settings.name, settings.area, settings.fullShare or 0.5, Arrange)
    end

    settings.generated = true
    ContestEnding(settings)
    ShowContestObjectives(settings)
    if settings.beginner then
        BeginnerStart(settings.spawnRate)
    else
        QuietStart(settings)
    end
end

-- A generated level tells the player what wins it: no briefing comes
-- before a skirmish, and the objectives list is where one looks.
-- ContestEnding ticks the lines at the end.
function ShowContestObjectives(settings)
    After(kObjectiveDelayMs, function()
        GameWorld:AddObjective(kPointsObjective, "Take every alien point and hold them all at once", "incomplete")
        if settings.survive then
            GameWorld:AddObjective(kSurviveObjective, "Or hold out for " .. math.floor(settings.survive / 60000)
                .. " minutes", "incomplete")
        end
    end)
end

-- The contest's end: every point held wins, every point lost loses; with
-- survive, holding out that long wins too, while the swarm grows each
-- minute (also with endless). A generated level's win sets its
-- achievement.
function ContestEnding(settings)
    -- won: the objective met (kPointsObjective or kSurviveObjective), or
    -- nil for a loss, which fails every one still open.
    local function Finish(won)
        if not GameWorld:GetIsGameOver() and settings.generated then
            if won then
                AwardRandomAchievement(settings.name)
                GameWorld:ChangeObjectiveStatus(won, "complete")
            else
                GameWorld:ChangeObjectiveStatus(kPointsObjective, "failed")
                if settings.survive then
                    GameWorld:ChangeObjectiveStatus(kSurviveObjective, "failed")
                end
            end
        end
        EndLevel(won ~= nil)
    end
    local Outcome = {}
    function Outcome:OnEvent(name, text, position, text2)
        Finish(name == "NT_ALL_POINTS_CAPTURED" and kPointsObjective or nil)
    end
    ScriptMgr:SubscribeToEvent("NT_ALL_POINTS_CAPTURED", Outcome)
    ScriptMgr:SubscribeToEvent("NT_ALL_POINTS_LOST", Outcome)

    if settings.survive or settings.endless then
        -- The swarm grows each minute until the marines have held out.
        -- The rate now, kept where a quiet start looks for it.
        settings.currentRate = settings.spawnStart or settings.spawnRate
        GameWorld:SetSpawnRate(settings.currentRate)
        Every(Minutes(1), function()
            settings.currentRate = math.min(settings.currentRate + (settings.spawnRamp or 0), settings.spawnRate)
            GameWorld:SetSpawnRate(settings.currentRate)
            return not GameWorld:GetIsGameOver()
        end)
        if settings.survive then
            After(settings.survive, function()
                Finish(kSurviveObjective)
            end)
        end
    end
end

-- Bone walls round a nest in a broken ring: they soak the marines' fire
-- and slow the approach, but the gaps leave the point reachable on foot.
local kBulwarkRadius = 14
local kBulwarkWalls = 4
-- The nests join the world with the first step.
local kBulwarkDelayMs = 100

function RaiseBulwarks(nestId)
    local nest = GameWorld:GetEntityById(nestId)
    if not nest then
        return 0
    end
    local centre = nest:GetPos()
    local made = 0
    for w = 1, kBulwarkWalls do
        local angle = (w - 1) * 2 * math.pi / kBulwarkWalls
        local at = vect2f(centre.x + kBulwarkRadius * math.cos(angle), centre.y + kBulwarkRadius * math.sin(angle))
        local wall = GameWorld:CreateEntity("Barrier", nestId .. "_Bulwark" .. w, at)
        if wall then
            -- Stands until broken, unlike the short-lived walls of a fight.
            wall:ToCBulwark():SetDuration(0)
            made = made + 1
        end
    end
    return made
end

-- The custom game: every setting of the set-up screen arrives as a "Custom:"
-- level parameter. A xeno game grows a hatchery whose aliens learn a
-- mutation with every nest taken; otherwise the chosen mutations wake one
-- by one as the marines advance, the first ones at once.
function MakeCustom(name, xeno)
    local function Int(key, default)
        local text = GameWorld:GetParam("Custom:" .. key)
        if text == nil or text == "" then return default end
        return GameWorld:GetParamInt("Custom:" .. key)
    end
    local function Float(key, default)
        local text = GameWorld:GetParam("Custom:" .. key)
        if text == nil or text == "" then return default end
        return GameWorld:GetParamFloat("Custom:" .. key)
    end
    local function Bool(key)
        return GameWorld:GetParam("Custom:" .. key) == "true"
    end

    local kinds = {}
    local toggles = {
        { "TurretOn", EntityArranger_EBType.BT_TURRET },
        { "MortarOn", EntityArranger_EBType.BT_MORTAR },
        { "ProtohiveOn", EntityArranger_EBType.BT_NECRONODE },
        { "MediPodOn", EntityArranger_EBType.BT_MEDIPOD },
        { "SiegeOn", EntityArranger_EBType.BT_SIEGE },
        { "ShieldOn", EntityArranger_EBType.BT_HARDPOINT },
        { "GuardiansOn", EntityArranger_EBType.BT_HARDPOINT_GUARDS },
        { "MimicOn", EntityArranger_EBType.BT_HARDPOINT_MIMICS },
    }
    for _, toggle in ipairs(toggles) do
        if Bool(toggle[1]) then kinds[#kinds + 1] = toggle[2] end
    end
    -- The tower count is spread over the chosen kinds in turn.
    local structures = {}
    if #kinds > 0 then
        for i = 1, Int("TowerCount", 0) do
            structures[#structures + 1] = kinds[(i - 1) % #kinds + 1]
        end
    end

    local possible = {}
    for mutation in string.gmatch(GameWorld:GetParam("Custom:PossibleMutations") or "", "[^,]+") do
        possible[#possible + 1] = mutation
    end
    local mutations = nil
    if #possible > 0 then
        local start = Int("StartMutations", 0)
        local active = {}
        for i = 1, math.min(start, #possible) do
            active[#active + 1] = possible[i]
        end
        mutations = {
            Default = "disabled",
            Active = active,
            Queue = possible,
            CapturesPerMutation = xeno and 1 or 2,
            MaxMutations = Int("MutationCount", 0),
            Randomize = true,
        }
    end

    local clustering = Float("HiveClustering", 0.5)
    local nests = Int("HiveCount", 3)
    MakeSkirmish({
        name = name,
        skin = xeno and "hatchery.lua" or "caves.lua",
        area = Float("MapSize", 40000),
        fullShare = 1.0 - 0.5 * Float("MapFeatures", 0.5),
        nests = nests,
        marines = Int("TeamSize", 4),
        startBP = Int("StartBP", 12),
        hiveLevel = Int("HiveLevel", 2) + 1,
        spawnRate = Float("SpawnRate", 30),
        apCrates = Int("CratesAP", 1),
        bpCrates = Int("CratesBP", 1),
        structurePower = 1.0 + Float("ExtraDefense", 20) / 10.0,
        structures = structures,
        -- Clustered hives stand closer to one another.
        arrangement = { CapPtMinNearDist = 4 + 20 * (1.0 - clustering) },
        mutations = mutations,
        -- The screen's hive respawn stretches (above 1) or hurries (below 1)
        -- how fast a nest grows back its hive and climbs its levels.
        parameters = { HiveLifecycleK = Float("HiveRespawn", 1.0) },
    })

    if Bool("BulwarkOn") then
        After(kBulwarkDelayMs, function()
            for i = 1, nests do
                RaiseBulwarks(NestName(i))
            end
        end)
    end
end

-- A level drawn by hand: the drawing's floor and objects, the marines' point
-- drawn in it, and a hive raised on each nest marker of the drawing once
-- the level runs.
--   svg          the drawing beside the script
--   nests        the ids of its nest markers
--   skin, marines, startBP, hiveLevel, spawnRate, survive, endless,
--   spawnStart, spawnRamp   as for MakeSkirmish
--   rules        the level's Rules table
function MakeDrawnLevel(settings)
    Level = {
        MapSkinFilename = settings.skin or "caves.lua",
        Parameters = {
            MarineCount = settings.marines,
            StartBuildPoints = settings.startBP,
            MaxHiveLevel = settings.hiveLevel,
            MaxSpawnRate = settings.spawnRate,
        },
        Rules = settings.rules or {},
        Mutations = settings.mutations,
    }

    function Level.MapGenScript()
        MapGeometry:LoadSVG(settings.svg)
        MapEntities:LoadSVG(settings.svg)
        return true
    end

    -- The markers join the world with the first step.
    After(100, function()
        for _, id in ipairs(settings.nests) do
            local marker = GameWorld:GetEntityById(id)
            if marker then
                GameWorld:SpawnHive(marker:GetPos())
            else
                Log(settings.svg .. ": no nest marker " .. id)
            end
        end
    end)

    ContestEnding(settings)
end
