-- The custom game in a xeno hatchery: the set-up screen's choices, and the
-- aliens learn one of the chosen mutations with every nest the marines take.

Include("DATA:levels/include/level_utils.lua")

MakeCustom("custom_xeno", true)
