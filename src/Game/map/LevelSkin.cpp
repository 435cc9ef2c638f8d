/*
 * Holds the fallback table object, which CLevelSkinTable inherits without overriding.
 */
#include "map/LevelSkin.h"

#include <luabind/object.hpp>

luabind::object ILevelSkin::GetLevelSkinTable() const
{
    return luabind::object();
}
