-- Assassins: while the aliens hold this mutation, teams of clones hunt the
-- squad's officers. The mutation manager runs this file in a script state
-- of its own each time the mutation comes into force, and each run hunts on
-- its own rhythm: a mutation lost and regained sends a second team.
--
-- Stand-in for the hunt itself: the script API has no way yet to find the
-- officers or to place the clones, so each hunt only warns the player. The
-- rhythm, the warning and the pause while the mutation is lost are final.

local HUNT_PERIOD_MS = 90000  -- a hunt every minute and a half of play
local FIRST_HUNT_MS = 30000   -- the first one soon after the mutation arrives
local HUNTERS_PER_OFFICER = 3 -- as the mutation's description promises

local hunts = 0

local function Hunt()
    if GameWorld:GetIsGameOver() then
        return false -- the level ended: no more hunts
    end
    -- A lost mutation pauses the hunt; it resumes when the mutation returns.
    if GameWorld:GetIsMutationActive("ZU_MARTYRDOM") then
        hunts = hunts + 1
        GameWorld:AddNotice("Assassins are hunting your officers", true)
        Log("hunters.lua: hunt " .. hunts .. ", " .. HUNTERS_PER_OFFICER .. " hunters per officer")
    end
    return true
end

ScriptMgr:DoDelayedCall(FIRST_HUNT_MS, function()
    if Hunt() then
        ScriptMgr:DoDelayedCall(HUNT_PERIOD_MS, Hunt)
    end
    return false
end)
