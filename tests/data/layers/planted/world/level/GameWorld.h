/*
 * The world points to its map, and the map's header only forward-declares the world, avoiding an
 * include cycle.
 */
#pragma once
#include "map/VectorMap.h"
#include "ui/Widget.h"
#include "glm/vec2.hpp"
#include <vector>
// #include "app/Application.h" is only a comment
#include "frontend/Screen.h"
const char* kNote = "#include \"mission/Rules.h\" inside a string";
#  include <mission/Rules.h>
class CGameWorld
{
    // Within the class this hides the global enum Style from ui/Widget.h.
    struct Style
    {
    };
    CVectorMap* m_map = nullptr;
};
