#pragma once

#include "engine/ParamMap.h"
#include "map/Polygon.h"
#include "world/GameWorld.h"

#include <memory>

// A level without a window or GL context, for the tests of everything that
// lives in the world: no application, a fixed 1280 x 720 screen, a map of
// exactly mapWidth x mapHeight units (a plain rectangular floor inset by the
// map's fit margin, no walls inside) and the spatial grid laid over it. The
// camera is reset onto the map's centre. The map sides must exceed twice the
// fit margin (60 units). A host (options, a state stack) and launch
// parameters may be given for the tests of recording and playback.
std::unique_ptr<CGameWorld> MakeHeadlessWorld(float mapWidth = 200.0f, float mapHeight = 200.0f,
                                              IGameStateHost* host = nullptr,
                                              const CParamMap& params = CParamMap());

// A solid axis-aligned rectangle for a test's floor or wall block, in the
// map's import coordinates (before the fit margin is added).
CPolygon SolidBox(float x0, float y0, float x1, float y1);
