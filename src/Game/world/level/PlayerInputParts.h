#pragma once

#include "world/input/GameWorldInput.h"

class CGameWorld;

// The parts of a whole world its own player input drives: the world builds
// its input from them, and so do tests that drive an input of their own.
CGameWorldInput::WorldParts PlayerInputPartsOf(CGameWorld& world);
