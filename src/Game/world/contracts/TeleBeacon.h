#pragma once

#include "engine/Vect2f.h"

class CEntity;

// A teleport beacon as the world's reinforcements use it. The human side's
// CTeleBeacon implements it beside CEntity and IHumanBuilding and registers
// itself with the world's role index as ER_TELE_BEACON.
class ITeleBeacon
{
public:
    virtual ~ITeleBeacon() = default;
    // Whether it can send a marine of the kind (a weapon type) now:
    // complete, not busy with its last teleport, and the player holds that
    // teleport's cost in AP.
    virtual bool GetIsReady(int kind) const = 0;
    // How far from its destination a beacon may send a marine (70).
    virtual float GetTeleportRange() const = 0;
    // Charges the cost and places the marine at the position with the
    // beacon's effect.
    virtual void TeleportMarine(CEntity* marine, const vect2f& position) = 0;
};
