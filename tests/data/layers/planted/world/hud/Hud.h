#pragma once
// Planted: the HUD includes the player input above it.
#include "world/input/Input.h"
class CHud
{
};
