#pragma once

#include "world/core/Entity.h"

// A burning patch on the ground: for 6 to 10 seconds it burns every enemy
// standing on it, 12 hit points a second. Walls do not stop it.
class CFire : public CEntity
{
public:
    CFire(IEntityWorld* world, int attackerKey, TeamId team, const vect2f& position);

    void Update(int dt) override;
    void Draw() override;
    void OnWallCollision() override {}

    int GetLife() const { return m_life; }
    int GetRemainingLife() const { return m_remaining; }

private:
    int m_attackerKey;
    int m_life;
    int m_remaining;
};
