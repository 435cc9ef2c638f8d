#pragma once

#include "map/LevelSkin.h"

#include <luabind/object_fwd.hpp>
#include <string>

// Reads the named material of a skin script's "LevelSkin" table: the fields
// "Texture", "TrimGroup" (texts), "Colour" (a colour table) and "Solid" (only
// the boolean true makes a wall solid). False, with out reset to the
// defaults, when the skin has no such material table (or no "Materials").
bool ReadLevelMaterial(const luabind::object& levelSkin, const std::string& name, LevelMaterial& out);
