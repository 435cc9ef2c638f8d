-- The custom game on a generated cave: everything the set-up screen chose
-- arrives as "Custom:" level parameters (see MakeCustom).

Include("DATA:levels/include/level_utils.lua")

MakeCustom("custom", false)
