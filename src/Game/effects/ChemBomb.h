#pragma once

#include "world/contracts/LastingRequest.h"

// The chemical bomb's gas: the cloud it releases, reaching as far as the
// bomb's range ring shows, short-lived and of no side, so that it poisons
// both. No level of the game places a chemical bomb yet; what it would
// release is fixed here, beside the gas cloud it makes.
class CChemBomb
{
public:
    static constexpr int kCloudLifeMs = 2500;

    // The cloud's radius, which is also the range ring's.
    static float GetCloudRadius() { return 50.0f; }
    // The cloud the bomb releases at the position.
    static LastingRequest CloudRequest(const vect2f& position)
    {
        return LastingRequest::GasCloud(position, GetCloudRadius(), kCloudLifeMs);
    }
};
