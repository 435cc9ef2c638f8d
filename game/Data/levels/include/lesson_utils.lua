-- Shared pieces of the training lessons on the orbital station's holo-range:
-- the level drawn by hand, the squad as the script sees it, the Sergeant's
-- lines, the lesson's steps and its end.

Include("DATA:levels/include/general_utils.lua")

-- How often the drills look at the range; a quarter second is well under
-- what a player notices and cheap for the script.
local kWatchMs = 250

-- The Sergeant's closing line stays up this long before the lesson ends.
local kGoodbyeMs = 4000

-- settings: svg, marines, startBP, hiveLevel, spawnRate, skin, rules as for
-- a drawn level; no nests are raised: a lesson places what it needs.
function MakeLesson(settings)
    Level = {
        MapSkinFilename = settings.skin or "caves.lua",
        Parameters = {
            MarineCount = settings.marines,
            StartBuildPoints = settings.startBP or 0,
            MaxHiveLevel = settings.hiveLevel or 1,
            MaxSpawnRate = settings.spawnRate or 0,
        },
        Rules = settings.rules or {},
    }

    function Level.MapGenScript()
        MapGeometry:LoadSVG(settings.svg)
        MapEntities:LoadSVG(settings.svg)
        return true
    end
end

function Sergeant(text)
    return GameWorld:ShowText(text, "Sergeant")
end

-- The middle of the squad, or nil when no marine stands.
function SquadCentre()
    local marines = SquadMarines()
    if #marines == 0 then
        return nil
    end
    local x, y = 0, 0
    for _, marine in ipairs(marines) do
        local p = marine:GetPos()
        x = x + p.x
        y = y + p.y
    end
    return vect2f(x / #marines, y / #marines)
end

-- Whether any marine of the squad stands within the reach of the place.
function SquadNear(place, reach)
    for _, marine in ipairs(SquadMarines()) do
        local p = marine:GetPos()
        local dx, dy = p.x - place.x, p.y - place.y
        if dx * dx + dy * dy <= reach * reach then
            return true
        end
    end
    return false
end

-- How many aliens still stand within the reach of the place; capture points
-- (on the aliens' side even while the marines hold them) and the one named
-- except are left out.
function AliensNear(place, reach, except)
    local found = {}
    GameWorld:AreaQuery(place, reach, found)
    local count = 0
    for _, entity in ipairs(found) do
        if entity:GetIsFriendly(Entity_TeamId.TEAM_RED) and entity:GetHPFraction() > 0
            and not entity:ToCCapturePoint() and entity:GetId() ~= except then
            count = count + 1
        end
    end
    return count
end

-- Calls fn once, as soon as test() holds.
function When(test, fn)
    Every(kWatchMs, function()
        if GameWorld:GetIsGameOver() then
            return false
        end
        if test() then
            fn()
            return false
        end
        return true
    end)
end

-- Calls fn once, at the first of the named notifications that accept (when
-- given) takes; later ones are ignored.
function OnFirst(names, fn, accept)
    local listener = { done = false }
    function listener:OnEvent(name, text, position, text2)
        if self.done or (accept and not accept(name, text, position, text2)) then
            return
        end
        self.done = true
        ScriptMgr:UnsubscribeEvent(self)
        fn(name, text, position, text2)
    end
    for _, name in ipairs(names) do
        ScriptMgr:SubscribeToEvent(name, listener)
    end
end

-- The lesson is won: the objective ticked, the Sergeant's goodbye read, then
-- the end.
function PassLesson(goodbye)
    Sergeant(goodbye)
    After(kGoodbyeMs, function()
        EndLevel(true)
    end)
end

-- A lesson is lost when the squad is wiped out on the range.
function FailWhenSquadLost(text)
    When(function()
        return #SquadMarines() == 0
    end, function()
        Sergeant(text)
        EndLevel(false)
    end)
end
