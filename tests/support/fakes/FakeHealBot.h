#pragma once

#include "support/TestEntity.h"
#include "world/contracts/HealBot.h"

// A heal bot serving the source the test gives it.
class CFakeHealBot : public CTestEntity, public IHealBot
{
public:
    CFakeHealBot(IEntityWorld* world, CEntity* servedSource) : CTestEntity(world), source(servedSource) {}
    CEntity* GetSource() const override { return source; }
    CEntity* source;
};
