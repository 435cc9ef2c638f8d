#pragma once

#include "support/fakes/FakeHumanBuilding.h"
#include "world/contracts/TeleBeacon.h"

#include <vector>

// A teleport beacon, complete from the start, that records the marines it
// sends and the kinds it was asked to serve; whether it can the test says.
class CFakeTeleBeacon : public CFakeHumanBuilding, public ITeleBeacon
{
public:
    CFakeTeleBeacon(IEntityWorld* world, const vect2f& pos) : CFakeHumanBuilding(world, pos, "TeleBeacon")
    {
        status = COMPLETE;
    }
    bool GetIsReady(int kind) const override
    {
        kindsAsked.push_back(kind);
        return ready;
    }
    float GetTeleportRange() const override { return 70.0f; }
    void TeleportMarine(CEntity* marine, const vect2f& position) override
    {
        teleports.push_back({marine, position});
    }

    struct Teleport
    {
        CEntity* marine;
        vect2f position;
    };
    bool ready = true;
    mutable std::vector<int> kindsAsked;
    std::vector<Teleport> teleports;
};
