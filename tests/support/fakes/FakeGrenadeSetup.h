#pragma once

#include "support/TestEntity.h"
#include "world/contracts/Grenade.h"
#include "world/contracts/GrenadeSetup.h"

#include <string>

// A grenade that keeps what its thrower set up and flies as it was aimed,
// for the tests of whatever throws grenades by class name.
class CFakeGrenadeSetup : public CTestEntity, public IGrenadeSetup, public IGrenade
{
public:
    CFakeGrenadeSetup(IEntityWorld* world, const vect2f& pos) : CTestEntity(world, pos, 0.3f) {}

    void Launch(const GrenadeLaunch& l) override
    {
        launch = l;
        launched = true;
        m_pos = l.start;
        SetTeam(l.team);
        const vect2f towards = l.target - l.start;
        const float length = towards.Length();
        m_vel = length > 0.0f ? towards * (l.speed / length) : vect2f();
    }
    IGrenadeSetup* SetBlastRadius(float r) override
    {
        blastRadius = r;
        return this;
    }
    IGrenadeSetup* SetDamage(int d) override
    {
        damage = d;
        return this;
    }
    IGrenadeSetup* SetExplosionEffect(const std::string& name) override
    {
        explosionEffect = name;
        return this;
    }
    IGrenadeSetup* SetAcceleration(float a) override
    {
        acceleration = a;
        return this;
    }
    bool GetIsThreatTo(const vect2f& position) const override
    {
        return (position - launch.target).LengthSq() < blastRadius * blastRadius;
    }
    void Update(int dt) override
    {
        m_pos += m_vel * (dt / 1000.0f);
        CTestEntity::Update(dt);
    }

    GrenadeLaunch launch;
    bool launched = false;
    float blastRadius = 0.0f;
    int damage = 0;
    std::string explosionEffect;
    float acceleration = 0.0f;
};
