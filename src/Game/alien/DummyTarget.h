#pragma once

#include "engine/ClampedCounter.h"
#include "world/core/EHandle.h"
#include "world/core/Entity.h"

// An alien egg cluster that levels and scripts place as a target: sturdy,
// immobile, drawing the marines' fire (base threat 100), and bursting into
// ten defenders however it goes, shot or removed by a script. Made by the
// scripts' "DummyTarget" and by level files ("CDummyTarget"). Main thread.
class CDummyTarget : public CEntity
{
public:
    CDummyTarget(IEntityWorld* world, const vect2f& position);
    ~CDummyTarget() override;

    // Bursts and releases the defenders once, however often it is called.
    void Kill() override;
    // Blasts hit it fifteen times as hard; never pushed.
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;

    static constexpr int kHitPoints = 30000;
    static constexpr int kDefenders = 10;
    static constexpr int kSplashDamage = 10000;

private:
    CClampedCounter m_splashGauge{kSplashDamage, 0};
    EHandle<> m_bloodFountain;
};

// Throws a puff of alien blood beside a wounded structure: along the hit's
// direction, swung by up to an eighth turn and pulled in up to half way.
void ThrowStructureSplash(IEntityWorld* world, const vect2f& position, const vect2f& direction);
