/*
 * Input object holding a HUD pointer that starts null.
 */
#pragma once
#include "world/hud/Hud.h"
class CInput
{
    CHud* m_hud = nullptr;
};
