-- Boot Camp, the first lesson: on the orbital station's holo-range Sergeant
-- Kest teaches the view (edge scrolling), selecting (a box or a click),
-- moving (a right click) and taking a capture point. No alien is on the range.
--
-- The inputs that win it, on a 1024x768 window, with the view as the level
-- starts (squad in the middle of the screen, the lit marker and the range
-- point on one line to its right, 3.75 pixels to a map unit):
--   1. drag a box with the left button from (574,431) to (477,334): the squad
--      is selected. Drawn from its lower right, since the objectives list
--      reaches to x 476 at the height of the squad, and a press on the list is
--      the list's, not the view's;
--   2. right-click the lit marker at about (756,384): the squad walks there
--      (about 5 s);
--   3. right-click the range point at about (999,384), or anywhere on it;
--   4. wait: the point is taken in about 10 s and the lesson ends 4 s later.
-- Scrolling is taught but never required. Steps 2 and 3 may be one: a right
-- click on the point walks the squad over the marker on its way.

Include("DATA:levels/include/lesson_utils.lua")

MakeLesson({
    svg = "tutorial_basics.svg",
    marines = 4,
    startBP = 0,
    hiveLevel = 1,
    spawnRate = 0,
})

local kMarker = "MoveMarker"
local kPoint = "Range_Point"
-- The squad has reached the marker when a marine stands this close.
local kMarkerReach = 12

local function TakeThePoint()
    ScriptMgr:SubscribeToEvent("NT_POINT_CAPTURED", {
        OnEvent = function(self, name, text)
            if text ~= kPoint or GameWorld:GetIsGameOver() then
                return
            end
            GameWorld:ChangeObjectiveStatus("capture", "complete")
            GameWorld:RemoveTrainingArrow(kPoint)
            PassLesson("Point's ours. That's the whole job down there, marines: look, pick, move, hold. "
                .. "Next drill has things that bite back.")
        end,
    })
    GameWorld:SetCapPointCapturable(kPoint, true)
    GameWorld:CreateTrainingArrow(kPoint)
    GameWorld:AddObjective("capture", "Stand on the range point until it is yours", "incomplete")
    Sergeant("Good. Now the point past the marker: put your squad on it and stay there. "
        .. "The ring fills while you hold it. Nobody leaves until it's full.")
end

local function WalkToTheMarker()
    local marker = GameWorld:GetEntityById(kMarker)
    local place = marker:GetPos()
    GameWorld:CreateTrainingArrow(kMarker)
    local from = SquadCentre()
    if from then
        GameWorld:CreatePathMarker(from, place)
    end
    GameWorld:AddObjective("move", "Right-click the lit marker to move there", "incomplete")
    Sergeant("Now they're listening. Right-click the ground where you want them. "
        .. "See the lit marker? Send them to it.")
    When(function()
        return SquadNear(place, kMarkerReach)
    end, function()
        GameWorld:ChangeObjectiveStatus("move", "complete")
        GameWorld:RemoveTrainingArrow(kMarker)
        GameWorld:MakeAnnouncement("Marker reached")
        TakeThePoint()
    end)
end

local function PickTheSquad()
    GameWorld:AddObjective("select", "Select your squad: drag a box round them with the left button",
        "incomplete")
    local marines = SquadMarines()
    if marines[1] then
        GameWorld:CreateTrainingArrow(marines[1])
    end
    -- The squad's cards, up in the corner, are the marines the box picks.
    -- The arrow points at the first card: its trail comes up from below and
    -- stops short of the row, where the way to the title would lie over the
    -- cards' weapon names.
    GameWorld:SetUIHighlightArrow("MarineTabGroup", "marineTab1", true)
    OnFirst({ "NT_ENTITY_BOX_SELECTION", "NT_ENTITY_SELECTION" }, function()
        GameWorld:SetUIHighlightArrow("MarineTabGroup", "marineTab1", false)
        GameWorld:ChangeObjectiveStatus("select", "complete")
        if marines[1] then
            GameWorld:RemoveTrainingArrow(marines[1]:GetId())
        end
        WalkToTheMarker()
    end)
end

-- The view: taught first, ticked whenever the player tries it.
local function LookAround()
    GameWorld:AddObjective("look", "Scroll the view: rest the pointer on an edge of the screen", "incomplete")
    OnFirst({ "NT_MAP_SCROLL" }, function()
        GameWorld:ChangeObjectiveStatus("look", "complete")
    end)
end

-- The range stays shut until the squad has been to the marker.
After(100, function()
    GameWorld:SetCapPointCapturable(kPoint, false)
    Sergeant("Welcome to the holo-range, Seventh. I'm Sergeant Kest and for the next six drills you're mine. "
        .. "Push the pointer to a screen edge and the view follows. Then draw a box round your four "
        .. "and they're yours to command.")
    LookAround()
    PickTheSquad()
    FailWhenSquadLost("You lost a whole squad on a range with nothing on it. Again, from the top.")
end)
