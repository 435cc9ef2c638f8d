#pragma once

#include <functional>

class CGameWorld;
class CWorldServices;

// Hands the world's services what a test brings, after the entity factory's
// service makers ran and before the level is built. It lives apart from the
// world so that test helpers can pass set-ups along without the whole world.
using WorldServicesSetUp = std::function<void(CGameWorld&, CWorldServices&)>;
