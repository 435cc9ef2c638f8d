#pragma once

#include "world/core/Entity.h"

// The flamethrower's shot: a puff that flies for half a second, setting
// alight, burning and pushing the enemies it touches. It stops at its first
// hit unless it pierces, and at a wall. It lights the ground as it goes.
class CFlame : public CEntity
{
public:
    // Flies from position towards target at speed (units per second); push
    // is the impulse at the muzzle, gone after 20 units of flight.
    CFlame(IEntityWorld* world, int attackerKey, TeamId team, const vect2f& position, const vect2f& target,
           float speed, float push, int pierce);

    void Update(int dt) override;
    void Draw() override;
    // Puts the flame out, nothing else.
    void OnWallCollision() override;
    bool GetKeepsWallCollisionToItself() const override { return true; }

    float GetTravelled() const { return m_travelled; }

private:
    // Burns, damages and pushes what it touches; false once it has stopped.
    bool Scorch(CEntity& victim);

    int m_attackerKey;
    float m_speed;
    float m_push;
    float m_travelled = 0.0f;
    int m_pierce;
};
