#pragma once

#include "support/fakes/FakeGrenade.h"
#include "world/contracts/GrenadeSetup.h"

#include <string>

// A grenade (CFakeGrenade) that keeps what its thrower set up and flies as
// it was aimed, for the tests of whatever throws grenades by class name: it
// threatens its launch's target within the blast radius it was given.
class CFakeGrenadeSetup : public CFakeGrenade, public IGrenadeSetup
{
public:
    CFakeGrenadeSetup(IEntityWorld* world, const vect2f& pos) : CFakeGrenade(world, pos, 0.3f, 0.0f) {}

    void Launch(const GrenadeLaunch& l) override
    {
        launch = l;
        launched = true;
        target = l.target;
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
    void Update(int dt) override
    {
        m_pos += m_vel * (dt / 1000.0f);
        CTestEntity::Update(dt);
    }

    GrenadeLaunch launch;
    bool launched = false;
    int damage = 0;
    std::string explosionEffect;
    float acceleration = 0.0f;
};
