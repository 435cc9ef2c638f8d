#include "world/core/Entity.h"
// A core source may include the contracts; planted: it includes the HUD.
#include "world/contracts/Activatable.h"
#include "world/hud/Hud.h"
