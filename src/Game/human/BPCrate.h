#pragma once

#include "human/TowableCrate.h"

// The build-point crate: pays the constant "BPCrateBonus" in build points
// where it is delivered.
class CBPCrate : public CTowableCrate
{
public:
    CBPCrate(IEntityWorld* world, const vect2f& position);
    ~CBPCrate() override;

    void OnDelivered() override;
};
