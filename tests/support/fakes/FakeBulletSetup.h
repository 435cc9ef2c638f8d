/*
 * Records a launcher's settings in public fields and flies in a straight line. Launch sets the
 * position, team and velocity, and Update then moves the bullet by that velocity. The setters
 * return the bullet itself, so calls can be chained, and Launch leaves their values alone.
 */
#pragma once

#include "support/TestEntity.h"
#include "world/contracts/BulletSetup.h"

#include <string>

// A bullet that keeps what its launcher set up and moves as it was aimed, for
// the tests of whatever fires bullets by class name.
class CFakeBulletSetup : public CTestEntity, public IBulletSetup
{
public:
    CFakeBulletSetup(IEntityWorld* world, const vect2f& pos) : CTestEntity(world, pos, 0.05f) {}

    void Launch(const BulletLaunch& l) override
    {
        launch = l;
        launched = true;
        m_pos = l.start;
        SetTeam(l.team);
        const vect2f towards = l.target - l.start;
        const float length = towards.Length();
        // Scales the aim to the launch speed: an offset of (3, 4) has length 5, so speed 10 gives
        // (6, 8). A target at the start has no direction; the check avoids dividing by zero and
        // the bullet stays put.
        m_vel = length > 0.0f ? towards * (l.speed / length) : vect2f();
    }
    IBulletSetup* SetScale(float s) override
    {
        scale = s;
        return this;
    }
    IBulletSetup* SetRadius(float r) override
    {
        m_radius = r;
        return this;
    }
    IBulletSetup* SetDamageType(int type) override
    {
        damageType = type;
        return this;
    }
    IBulletSetup* SetSecondaryDamage(int type, float fraction) override
    {
        secondaryType = type;
        secondaryFraction = fraction;
        return this;
    }
    IBulletSetup* SetKnockback(float k) override
    {
        knockback = k;
        return this;
    }
    IBulletSetup* SetImpactEffect(const std::string& name) override
    {
        impactEffect = name;
        return this;
    }
    void Update(int dt) override
    {
        // dt is in milliseconds and the velocity in units a second: 50 ms at (6, 8) moves it by
        // (0.3, 0.4).
        m_pos += m_vel * (dt / 1000.0f);
        CTestEntity::Update(dt);
    }

    BulletLaunch launch;
    bool launched = false;
    float scale = 1.0f;
    int damageType = 0;
    int secondaryType = 0;
    float secondaryFraction = 0.0f;
    float knockback = -1.0f; // never set
    std::string impactEffect;
};
