-- A skin whose table never answers a read.
LevelSkin = setmetatable({}, { __index = function() while true do end end })
