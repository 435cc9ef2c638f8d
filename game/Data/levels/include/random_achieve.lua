-- The achievements of the generated levels: winning one sets the
-- achievement named after the level ("SKIRMISH_RANDOM5_XENO",
-- "SKIRMISH_SURVIVAL1", "SKIRMISH_CUSTOM").

function RandomAchievementOf(levelName)
    return "SKIRMISH_" .. string.upper(levelName)
end

-- Quietly nothing where the game has no achievements.
function AwardRandomAchievement(levelName)
    if SteamAchievements == nil then
        return false
    end
    return SteamAchievements:SetAchievement(RandomAchievementOf(levelName))
end
