-- Assassins: while the aliens hold this mutation, teams of clones hunt the
-- squad's officers. The mutation manager runs this file in a script state
-- of its own each time the mutation comes into force, and each run hunts on
-- its own rhythm: a mutation lost and regained sends a second team.

local HUNT_PERIOD_MS = 90000  -- a hunt every minute and a half of play
local FIRST_HUNT_MS = 30000   -- the first one soon after the mutation arrives
local HUNTERS_PER_OFFICER = 3 -- as the mutation's description promises
local AMBUSH_DISTANCE = 40    -- where a team lands when no alien point is near
local TEAM_SPREAD = 3         -- how far apart the clones of a team appear

local hunts = 0

-- The player's officers, alive now.
local function FindOfficers()
    local officers = {}
    for i = 0, GameWorld:GetEntityCount() - 1 do
        local entity = GameWorld:GetEntityByIndex(i)
        local marine = entity and entity:ToCHuman()
        if marine and not marine:GetIsInfested() and marine:GetHPFraction() > 0
            and marine:GetWeaponType() == WeaponType.WT_OFFICER then
            officers[#officers + 1] = marine
        end
    end
    return officers
end

-- A team sets out from the alien point that should attack the officer, or
-- else breaks out of the ground a little way off.
local function SendTeam(officer)
    local target = officer:GetPos()
    local start
    local point = GameWorld:GetZombieAttackSpawnEntity(1, target, false)
    if point then
        start = point:GetPos()
    else
        start = target + MakePolar(AMBUSH_DISTANCE, GetRandomRange(0, 2 * math.pi))
    end
    local team = {}
    for i = 1, HUNTERS_PER_OFFICER do
        local at = start + MakePolar(TEAM_SPREAD, i * 2 * math.pi / HUNTERS_PER_OFFICER)
        local clone = GameWorld:CreateEntity("InfestedMarine", "", at)
        if clone then
            clone:SetWeaponType(WeaponType.WT_OFFICER)
            clone:CommandFocusAttack(officer, target)
            for _, mate in ipairs(team) do
                clone:AddTeammate(mate)
                mate:AddTeammate(clone)
            end
            team[#team + 1] = clone
        end
    end
    return #team
end

local function Hunt()
    if GameWorld:GetIsGameOver() then
        return false -- the level ended: no more hunts
    end
    -- A lost mutation pauses the hunt; it resumes when the mutation returns.
    if GameWorld:GetIsMutationActive("ZU_MARTYRDOM") then
        local officers = FindOfficers()
        if #officers > 0 then
            hunts = hunts + 1
            local hunters = 0
            for _, officer in ipairs(officers) do
                hunters = hunters + SendTeam(officer)
            end
            GameWorld:AddNotice("Assassins are hunting your officers", true)
            Log("hunters.lua: hunt " .. hunts .. ", " .. hunters .. " hunters after " .. #officers .. " officers")
        end
    end
    return true
end

ScriptMgr:DoDelayedCall(FIRST_HUNT_MS, function()
    if Hunt() then
        ScriptMgr:DoDelayedCall(HUNT_PERIOD_MS, Hunt)
    end
    return false
end)
