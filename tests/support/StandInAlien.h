#pragma once

#include "world/core/Entity.h"

// A stand-in for the alien units in the world's step tests and benchmarks:
// it keeps apart from its neighbours on the parallel pass (reading only their
// positions, writing only its own velocity) and, on the serial pass, draws a
// new goal from the simulation generator every so often. With a lifetime it
// dies when that runs out and leaves a fresh one somewhere on the map, so the
// merge and the removal of the dead are exercised too.
class CStandInAlien : public CEntity
{
public:
    // lifetimeMs 0: lives for ever.
    CStandInAlien(IEntityWorld* world, const vect2f& pos, int lifetimeMs = 0);

    void ThreadedUpdate(int dt, int workerIndex) override;
    void Update(int dt) override;
    void OnWallCollision() override { ++m_wallCollisions; }
    bool GetKeepsWallCollisionToItself() const override { return true; }

    int GetWallCollisions() const { return m_wallCollisions; }
    const vect2f& GetGoal() const { return m_goal; }

    static constexpr float kSpeed = 6.0f;
    static constexpr float kNeighbourRadius = 4.0f;

private:
    void PickGoal();

    vect2f m_goal;
    int m_retarget = 0;
    int m_lifetime;
    int m_wallCollisions = 0;
};
