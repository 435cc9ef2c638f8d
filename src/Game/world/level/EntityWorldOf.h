#pragma once

class CGameWorld;
class IEntityWorld;

// The level as its entities see it. For the service makers, which app/ hands
// the concrete world; everything below the level sees only IEntityWorld.
IEntityWorld& EntityWorldOf(CGameWorld& world);
