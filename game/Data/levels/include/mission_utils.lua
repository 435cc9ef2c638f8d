-- Pieces the hand-drawn campaign missions share: the level table over a
-- drawing, hives raised on the drawing's nest markers, looks at where the
-- squad stands, and one way to end the mission with its objectives settled.

Include("DATA:levels/include/general_utils.lua")

Mission = {}

-- What the training lessons put in the squad's hands, for an operation's
-- MarineUpgrades: the campaign locks every upgrade a level does not name, so
-- an operation that names none leaves the build menus greyed out with build
-- points to spend. Grenades (Fire in the Hole); turrets, mines and the
-- bunker a taken point raises (Dig In); the sniper rifle and the flamethrower
-- (Armoury), here for build points; life support and the chopper strike to
-- research (Lab Work).
Mission.TrainedKit = {
    Default = "locked",
    Active = { "MU_GRENADES", "MU_TURRET", "MU_MINES", "MU_BUNKERS", "MU_SNIPER", "MU_FLAMETHROWER" },
    Inactive = { "MU_REGENERATION", "MU_CHOPPER" },
}

-- settings:
--   svg          the drawing beside the script
--   nests        the ids of its nest markers; a hive rises on each
--   skin, marines, startBP, hiveLevel, spawnRate, mutations, rules
--                the level's table, as for MakeDrawnLevel
--   upgrades     the level's MarineUpgrades (Mission.TrainedKit), or nil
function Mission.Drawn(settings)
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
        MarineUpgrades = settings.upgrades,
    }

    function Level.MapGenScript()
        MapGeometry:LoadSVG(settings.svg)
        MapEntities:LoadSVG(settings.svg)
        return true
    end

    -- The markers join the world with the first step.
    After(100, function()
        for _, id in ipairs(settings.nests or {}) do
            Mission.hives[id] = Mission.RaiseHive(id)
        end
    end)
end

-- The hives Mission.Drawn raised, by the id of their nest marker.
Mission.hives = {}

-- A line of dialogue in the reader, taken down once it has been read: the
-- reader sits mid-screen, where the player's clicks on the map must land.
local kReadMs = 7000
function Mission.Say(text, portrait)
    local shown = GameWorld:ShowText(text, portrait)
    After(kReadMs, function()
        shown:ClearText()
    end)
end

-- A hive on the marker of that id; the marker missing is the drawing's
-- fault and is logged, so the level's check finds it.
function Mission.RaiseHive(id)
    local marker = GameWorld:GetEntityById(id)
    if marker then
        return GameWorld:SpawnHive(marker:GetPos())
    end
    Log("mission: no nest marker " .. id)
    return nil
end

-- The marines of the squad alive within the radius of the place.
function Mission.MarinesNear(position, radius)
    local found = {}
    GameWorld:AreaQuery(position, radius, found)
    local count = 0
    for _, entity in ipairs(found) do
        local marine = entity:ToCHuman()
        if marine and entity:GetIsFriendly(GetPlayerTeam()) and not marine:GetIsInfested()
            and entity:GetHPFraction() > 0 then
            count = count + 1
        end
    end
    return count
end

-- The place of the entity of that id; the map's origin when it is gone.
function Mission.PosOf(id)
    local entity = GameWorld:GetEntityById(id)
    if entity then
        return entity:GetPos()
    end
    return vect2f(0, 0)
end

-- Whether the entity of that id still stands: found and not worn down.
function Mission.Stands(id)
    local entity = GameWorld:GetEntityById(id)
    return entity ~= nil and entity:GetHPFraction() > 0
end

-- Whether the capture point of that id is the squad's.
function Mission.Held(id)
    local entity = GameWorld:GetEntityById(id)
    local point = entity and entity:ToCCapturePoint()
    return point ~= nil and point:IsLocked()
end

-- A party of infested marines rising at the marker of that id and sent to
-- assault the place: the taken crews and colonists of Veyra, who fight as
-- marines do and so reach the squad where the hives' brood does not. The ids
-- are the prefix and a number, so a script can count the party down.
function Mission.InfestedParty(prefix, count, fromId, target)
    local from = Mission.PosOf(fromId)
    local kSpread = 4
    for i = 1, count do
        local offset = vect2f(kSpread * math.cos(i * 2.1), kSpread * math.sin(i * 2.1))
        local marine = GameWorld:CreateEntity("InfestedMarine", prefix .. i, from + offset)
        if marine then
            marine:CommandAssaultTo(target)
        end
    end
end

-- Calls fn once, the first time a live marine comes within the radius of
-- the place; checked twice a second.
function Mission.OnReach(position, radius, fn)
    Every(500, function()
        if GameWorld:GetIsGameOver() then
            return false
        end
        if Mission.MarinesNear(position, radius) > 0 then
            fn()
            return false
        end
        return true
    end)
end

-- The mission ends when each of the goals is done, or at once when the
-- marines lose their last point. Goals are objective ids; Mission.Done(id)
-- completes one. A lost mission fails the goals still open.
function Mission.Goals(ids, onWin)
    Mission.open = {}
    for _, id in ipairs(ids) do
        Mission.open[id] = true
    end
    local Lost = {}
    function Lost:OnEvent(name, text, position, text2)
        Mission.Fail("The Seventh has lost its last foothold.")
    end
    ScriptMgr:SubscribeToEvent("NT_ALL_POINTS_LOST", Lost)
    Mission.onWin = onWin
end

function Mission.Done(id)
    if GameWorld:GetIsGameOver() or not Mission.open or not Mission.open[id] then
        return
    end
    Mission.open[id] = nil
    GameWorld:ChangeObjectiveStatus(id, "complete")
    if next(Mission.open) == nil then
        if Mission.onWin then
            Mission.onWin()
        end
        -- The last words a moment to be read before the end.
        After(3000, function()
            EndLevel(true)
        end)
    end
end

function Mission.Fail(reason)
    if GameWorld:GetIsGameOver() or Mission.failed then
        return
    end
    Mission.failed = true
    for id, _ in pairs(Mission.open or {}) do
        GameWorld:ChangeObjectiveStatus(id, "failed")
    end
    Mission.open = {}
    GameWorld:MakeAnnouncement(reason)
    EndLevel(false)
end
