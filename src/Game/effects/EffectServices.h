#pragma once

#include "world/contracts/BlastRequest.h"
#include "world/contracts/FlashRequest.h"
#include "world/contracts/LastingRequest.h"
#include "world/contracts/LaunchRequest.h"
#include "world/contracts/SpillRequest.h"

class IEntityWorld;

// The effects the world, the units and the aliens ask for, family by family,
// made on the level's world with the effect classes and spawning functions.
// One per level, made by the effects' service maker. Main thread.
class CEffectServices : public IEffectSpawner
{
public:
    explicit CEffectServices(IEntityWorld& world);

    void Blast(const BlastRequest& request) override;
    CEntity* Launch(const LaunchRequest& request) override;
    CEntity* Flash(const FlashRequest& request) override;
    CEntity* Spill(const SpillRequest& request) override;
    CEntity* Make(const LastingRequest& request) override;
    void Update(const EffectUpdate& update) override;
    bool HasStaticSparks(const CEntity* entity) const override;

private:
    IEntityWorld& m_world;
};
