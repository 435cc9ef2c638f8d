-- Broken Relay, day 23: the hilltop relay that carried Hollow Town's last
-- call. Corporal Sato can bring it back, but only with the squad standing
-- round the mast while she works. The swarm hears the work: walking
-- spawners climb the slopes to plant their towers, the relay's own taken
-- crew come back for it, brutes follow, and mimic eggs lie on the approaches.

Include("DATA:levels/include/mission_utils.lua")

local kNests = { "Nest_Ridge", "Nest_Gully" }
-- The repair needs this long with a marine at the mast, and stops without.
local kRepairMs = 100000
local kRelayReach = 18
-- The swarm's full tide: the relay must be up before it.
local kDeadlineMs = Minutes(10)
-- The slopes the walking spawners climb from, and when. They plant their
-- towers on the slope this far short of the mast: a field on the hilltop
-- itself would shoot the crew off the relay with no way to answer it.
local kPlantShort = 65
local kSpawnerWaves = {
    { at = 20000, from = "North_Slope" },
    { at = 50000, from = "East_Slope" },
    { at = 80000, from = "North_Slope" },
}
-- The relay's own crew, taken by the hives, come back for it, and when.
local kCrewAt = 35000
local kCrewSize = 3
-- A pack of brutes the noise draws up the north slope, and when.
local kBrutesAt = 65000
local kBrutePackRadius = 4

Mission.Drawn({
    svg = "mission4.svg",
    nests = kNests,
    marines = 4,
    startBP = 16,
    hiveLevel = 3,
    spawnRate = 46,
    mutations = {
        Default = "disabled",
        Active = { "ZU_SPAWN_SPITTERS" },
        Queue = { "ZU_WALK_SPEED" },
        MaxMutations = 1,
    },
    upgrades = Mission.TrainedKit,
})

local repaired = 0
local working = false
local halfWayTold = false

local function Percent()
    return math.floor(100 * repaired / kRepairMs)
end

local function StartRepair()
    GameWorld:RemoveTrainingArrow("Relay")
    GameWorld:ChangeObjectiveStatus("reach", "complete")
    GameWorld:AddObjective("repair", "Hold the relay while Sato repairs it (0%)", "incomplete")
    Mission.Say("Mast is cracked, power coupling's fried. Give me a minute and a half, and don't let anything chew on me while I work.", "Tech")
    GameWorld:MakeAnnouncement("Repair started: keep a marine at the relay.")
    After(8000, function()
        Mission.Say("Stay on the relay's point. If the swarm takes it, the relay goes with it.", "Commander")
    end)

    for _, wave in ipairs(kSpawnerWaves) do
        After(wave.at, function()
            if GameWorld:GetIsGameOver() then
                return
            end
            local from = Mission.PosOf(wave.from)
            local mast = Mission.PosOf("Relay")
            local away = from - mast
            GameWorld:CreateSpawnerAttack(from, mast + away * (kPlantShort / away:Length()))
            Mission.Say("Something big is crawling up the slope, and it is dropping towers as it goes!", "Scout")
        end)
    end

    After(kCrewAt, function()
        if GameWorld:GetIsGameOver() then
            return
        end
        Mission.InfestedParty("RelayCrew_", kCrewSize, "East_Slope", Mission.PosOf("Relay"))
        Mission.Say("Marines on the east slope... no. That is the relay crew. What is left of them. Do not let them near Sato.", "Scout")
    end)

    After(kBrutesAt, function()
        if GameWorld:GetIsGameOver() then
            return
        end
        GameWorld:CreateEntity("Brutes", "", Mission.PosOf("North_Slope"), kBrutePackRadius)
        Mission.Say("Brutes, coming over the crest! Stay on the mast and focus your fire.", "Scout")
    end)

    local kTick = 1000
    Every(kTick, function()
        if GameWorld:GetIsGameOver() then
            return false
        end
        local guarded = Mission.MarinesNear(Mission.PosOf("Relay"), kRelayReach) > 0
        if guarded then
            repaired = math.min(repaired + kTick, kRepairMs)
        end
        if guarded ~= working then
            working = guarded
            GameWorld:AddNotice(guarded and "Sato is back at work on the relay." or "Nobody at the relay: the repair has stopped.", not guarded)
        end
        GameWorld:ChangeObjectiveText("repair", "Hold the relay while Sato repairs it (" .. Percent() .. "%)")
        if repaired >= kRepairMs then
            GameWorld:MakeAnnouncement("The relay is transmitting.")
            Mission.Done("repair")
            return false
        end
        if repaired >= kRepairMs / 2 and not halfWayTold then
            halfWayTold = true
            Mission.Say("Halfway. Coupling's in; aligning the dish now.", "Tech")
            -- The hives hear the dish turn and quicken their brood.
            GameWorld:ApplyNextMutation(true)
        end
        return true
    end)
end

-- The relay stands on a point the Seventh holds: the hives' raids come for
-- it, and if they take it the relay is lost with it.
local RelayLost = {}
function RelayLost:OnEvent(name, text, position, text2)
    if text == "Relay" then
        Mission.Fail("The swarm has taken the relay.")
    end
end
ScriptMgr:SubscribeToEvent("NT_POINT_LOST", RelayLost)

After(200, function()
    GameWorld:AddObjective("reach", "Bring Corporal Sato to the relay")
    Mission.Goals({ "repair" }, function()
        Mission.Say("Relay's live. Orbit hears us again, and so does every hive on Veyra. Good work, Seventh.", "Commander")
    end)

    Mission.Say("That relay carried Hollow Town's last call. Get Sato to it and keep the swarm off her until it is talking again.", "Commander")
    After(6000, function()
        Mission.Say("Eggs on the approaches, east and west. The road up the middle is clean.", "Scout")
    end)
    After(12000, function()
        Mission.Say("The relay's point is ours, but raids are climbing for it: if they take it, the relay is lost. And the swarm's full tide is ten minutes out.", "Commander")
    end)
    After(kDeadlineMs - Minutes(2), function()
        if not GameWorld:GetIsGameOver() then
            Mission.Say("Two minutes to the full tide. Finish that relay!", "Commander")
        end
    end)
    GameWorld:CreateTrainingArrow("Relay")
    GameWorld:CreatePathMarker(Mission.PosOf("Landing_Point"), Mission.PosOf("Relay"))
    Mission.OnReach(Mission.PosOf("Relay"), kRelayReach, StartRepair)

    After(kDeadlineMs, function()
        Mission.Fail("The swarm has overrun the hilltop: the relay is lost.")
    end)
end)
