-- Lab Work: the last lesson on the station's holo-range. The Sergeant has
-- the squad spend build points on research: each research raises a tech
-- station on the lab pad, and holds while the station stands. Life support
-- first (marines mend out of a fight), then the chopper strike, called down
-- on the nest in the east.

Include("DATA:levels/include/general_utils.lua")

Level = {
    MapSkinFilename = "caves.lua",
    Parameters = {
        MarineCount = 3,
        -- Both researches with a little to spare.
        StartBuildPoints = 30,
        MaxHiveLevel = 2,
        MaxSpawnRate = 20,
    },
    Rules = {},
    -- Two researches on offer and the grenades of the earlier lesson.
    MarineUpgrades = {
        Default = "locked",
        Inactive = { "MU_REGENERATION", "MU_CHOPPER" },
        Active = { "MU_GRENADES" },
    },
}

function Level.MapGenScript()
    MapGeometry:LoadSVG("tutorial_research.svg")
    MapEntities:LoadSVG("tutorial_research.svg")
    return true
end

local kBeat = 4000

local function PosOf(id)
    local entity = GameWorld:GetEntityById(id)
    if entity then
        return entity:GetPos()
    end
    Log("tutorial_research: no marker " .. id)
    return vect2f()
end

local Lesson = { stage = "start" }

local function StartNest()
    Lesson.stage = "nest"
    GameWorld:SpawnHive(PosOf("NestSite"))
    GameWorld:AddObjective("nest", "Destroy the nest in the east: try the chopper strike (C, then click the nest)",
        "incomplete")
    -- The arrow points at the strike's own button, up in the corner: its
    -- trail climbs away from the Sergeant's words below the middle, where one
    -- down to the orders panel would run through them.
    GameWorld:SetUIHighlightArrow("chopperGroup", "ChopperButton", true)
    GameWorld:CreatePathMarker(PosOf("LabPad"), PosOf("NestSite"))
    GameWorld:ShowText("Now use it. Walk up until you can see the nest, hit C and click it: the chopper does "
        .. "the rest. Rifles and grenades finish what it leaves.", "Sergeant")
    After(kBeat * 2, function()
        GameWorld:SetUIHighlightArrow("chopperGroup", "ChopperButton", false)
    end)
end

function Lesson:OnEvent(name, text, position, text2)
    if name == "NT_ENTITY_BUILD_ORDERED" and text2 == "TechStation" and not Lesson.ordered then
        Lesson.ordered = true
        GameWorld:ShowText("That's the tech station going up. A marine has to build it, and while it stands, "
            .. "you keep the research. Lose the station, lose the research.", "Sergeant")
    elseif name == "NT_TECH_RESEARCHED" and text == "MU_REGENERATION" and Lesson.stage == "start" then
        Lesson.stage = "chopper"
        GameWorld:ChangeObjectiveStatus("regen", "complete")
        GameWorld:AddObjective("chopper", "Research CHOPPER STRIKE and put its station beside the first",
            "incomplete")
        GameWorld:ShowText("Life support's on. Your marines and your buildings mend themselves once the shooting "
            .. "stops. Now something with teeth: the chopper strike.", "Sergeant")
    elseif name == "NT_TECH_RESEARCHED" and text == "MU_CHOPPER" and Lesson.stage == "chopper" then
        Lesson.stage = "between"
        GameWorld:ChangeObjectiveStatus("chopper", "complete")
        GameWorld:SetUIHighlight("constructionMenu", "Toggle:Research", false)
        GameWorld:MakeAnnouncement("CHOPPER STRIKE READY")
        After(kBeat, StartNest)
    elseif name == "NT_TECH_RECYCLED" and Lesson.stage ~= "done" then
        GameWorld:AddNotice("A tech station fell: its research is gone until it is rebuilt", true)
    elseif name == "NT_ALIEN_HIVE_KILLED" and Lesson.stage == "nest" then
        Lesson.stage = "done"
        GameWorld:ChangeObjectiveStatus("nest", "complete")
        GameWorld:ShowText("That's the lesson. Build points win fights twice: once in the field, and once in "
            .. "the lab. Next stop is Veyra, marines. Pack your kit.", "Sergeant")
        After(kBeat, function()
            EndLevel(true)
        end)
    end
end

ScriptMgr:SubscribeToEvent("NT_ENTITY_BUILD_ORDERED", Lesson)
ScriptMgr:SubscribeToEvent("NT_TECH_RESEARCHED", Lesson)
ScriptMgr:SubscribeToEvent("NT_TECH_RECYCLED", Lesson)
ScriptMgr:SubscribeToEvent("NT_ALIEN_HIVE_KILLED", Lesson)

After(100, function()
    GameWorld:AddObjective("regen", "Research LIFE SUPPORT: RESEARCH, pick it, then click the lab pad",
        "incomplete")
    -- The research menu's own buttons have no place until it opens: the
    -- hint frames the button that opens it. A ring, not a guide arrow: the
    -- way from the middle of the view down to that corner runs through the
    -- Sergeant's words.
    GameWorld:SetUIHighlight("constructionMenu", "Toggle:Research", true)
    GameWorld:CreateTrainingArrow("LabPad")
    GameWorld:ShowText("Build points don't only buy guns. Open the research menu, bottom right, and buy "
        .. "LIFE SUPPORT. Then click the lab pad: that's where its tech station goes.", "Sergeant")
end)
