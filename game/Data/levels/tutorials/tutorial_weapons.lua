-- Armoury, the third lesson: Sergeant Kest hands out the special weapons
-- that come in crates and teaches which one a job wants. A flamethrower for
-- a crowd at close quarters; a sniper rifle for a tower that outranges a
-- rifle.
--
-- Steps: one marine takes the flamethrower from its crate; a crowd of
-- hatchlings is let out of the pen and burned; one marine takes the sniper
-- rifle; the spitting tower on its ledge is shot down from past its reach.

Include("DATA:levels/include/lesson_utils.lua")

MakeLesson({
    svg = "tutorial_weapons.svg",
    marines = 4,
    startBP = 0,
    hiveLevel = 1,
    spawnRate = 0,
})

local kFlamerCrate = "FlamerCrate"
local kSniperCrate = "SniperCrate"
local kPen = "CrowdPen"
local kSniperNest = "SniperNest"
local kTower = "SpitTower"
-- How long the squad panel is pointed out once a marine has re-armed.
local kPanelHintMs = 6000
-- How far round the pen the script looks for the crowd still alive.
local kCrowdReach = 160

-- The number of the card in the squad panel of the first marine who
-- carries the weapon, or nil. The cards stand in the order the marines
-- landed, which is the order the range lists them in while nobody has
-- fallen, as nobody has before the pen opens.
local function CardOf(weapon)
    for number, marine in ipairs(SquadMarines()) do
        if marine:GetWeaponType() == weapon then
            return number
        end
    end
    return nil
end

-- Once a marine of the squad carries the weapon, however early he took it.
local function WhenArmed(weapon, fn)
    When(function()
        return CardOf(weapon) ~= nil
    end, fn)
end

local function ShootTheTower()
    GameWorld:AddObjective("tower", "Shoot the spitting tower down with the sniper rifle", "incomplete")
    GameWorld:CreateTrainingArrow(kTower)
    local nest = GameWorld:GetEntityById(kSniperNest)
    if nest then
        GameWorld:CreateTrainingArrow(kSniperNest)
        local from = SquadCentre()
        if from then
            GameWorld:CreatePathMarker(from, nest:GetPos())
        end
    end
    Sergeant("That tower spits further than a rifle shoots. Your sniper doesn't care. Walk him to the "
        .. "marker past the trench and right-click the tower. Keep the rest back.")
    OnFirst({ "NT_ENTITY_DESTROYED" }, function()
        GameWorld:ChangeObjectiveStatus("tower", "complete")
        GameWorld:RemoveTrainingArrow(kSniperNest)
        PassLesson("Flame for the crowd, a long gun for the tower. Pick the tool for the job and the job "
            .. "gets done. Next drill: grenades.")
    end, function(name, text)
        return text == kTower
    end)
end

local function TakeTheSniperRifle()
    GameWorld:AddObjective("sniper", "Give one marine the sniper rifle from its crate", "incomplete")
    GameWorld:CreateTrainingArrow(kSniperCrate)
    Sergeant("Crowd's ash. Now the blue crate: the sniper rifle. Slow, but it reaches twice as far as a rifle. "
        .. "Pick a marine and right-click the crate.")
    WhenArmed(WeaponType.WT_SNIPERRIFLE, function()
        GameWorld:ChangeObjectiveStatus("sniper", "complete")
        GameWorld:RemoveTrainingArrow(kSniperCrate)
        ShootTheTower()
    end)
end

local function BurnTheCrowd()
    GameWorld:AddObjective("crowd", "Burn the crowd from the pen", "incomplete")
    Sergeant("See his card in the squad panel? That's your flamer. Opening the pen: box the squad and "
        .. "send it at them, flamer and all, and let them bunch up on him. Fire loves a crowd.")
    local pen = GameWorld:GetEntityById(kPen):GetPos()
    -- A cluster of eggs broken open by the range: its brood runs at the squad.
    GameWorld:CreateEntity("DummyTarget", "PenEggs", pen)
    -- The cluster joins the world with the next step; then the range breaks it.
    After(200, function()
        local eggs = GameWorld:GetEntityById("PenEggs")
        if eggs then
            eggs:Kill()
        end
    end)
    After(2500, function()
        When(function()
            return AliensNear(pen, kCrowdReach, kTower) == 0
        end, function()
            GameWorld:ChangeObjectiveStatus("crowd", "complete")
            TakeTheSniperRifle()
        end)
    end)
end

local function TakeTheFlamethrower()
    GameWorld:AddObjective("flamer", "Give one marine the flamethrower from its crate", "incomplete")
    GameWorld:CreateTrainingArrow(kFlamerCrate)
    WhenArmed(WeaponType.WT_FLAMETHROWER, function()
        GameWorld:ChangeObjectiveStatus("flamer", "complete")
        GameWorld:RemoveTrainingArrow(kFlamerCrate)
        -- The squad panel now shows who carries the flamer: the arrow points
        -- at his card, whichever marine the crate armed.
        local card = "marineTab" .. (CardOf(WeaponType.WT_FLAMETHROWER) or 1)
        GameWorld:SetUIHighlightArrow("MarineTabGroup", card, true)
        After(kPanelHintMs, function()
            GameWorld:SetUIHighlightArrow("MarineTabGroup", card, false)
        end)
        BurnTheCrowd()
    end)
end

After(100, function()
    Sergeant("Armoury day. Those crates by the racks hold special weapons. Click one marine to pick him "
        .. "alone, then right-click the orange crate: he swaps his rifle for a flamethrower.")
    TakeTheFlamethrower()
    FailWhenSquadLost("Squad wiped. The weapons were right there, marines. Again.")
end)
