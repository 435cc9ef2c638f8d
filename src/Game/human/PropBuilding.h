#pragma once

#include "human/HumanBuilding.h"
#include "world/contracts/BuildingPlacement.h"

// A large building of the player's side that a level places as scenery or
// an objective: it builds itself for nothing, takes no orders, is removed
// rather than ruined, and once standing keeps a heal bot that looks after
// friendly units within 12 units. It never regenerates, takes damage even
// while it builds itself, piles fire hits within a step with less and less
// effect, and an infested one takes double. Main thread.
class CPropBuilding : public CHumanBuilding
{
public:
    static constexpr int kBuildMs = 15000;
    static constexpr int kHitPoints = 4800000;

    CPropBuilding(IEntityWorld* world, const vect2f& position);
    ~CPropBuilding() override;

    // Its figures: "PropBuilding", radius 7, range 12 (its heal bot's reach),
    // sprite "PropBuilding", no price. Levels and scripts place it, never the
    // build menu, so the placement is not offered them.
    static const BuildingKind& GetKind();

    void Die(int overkill) override;
    void Update(int dt) override;
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;
    void OnCompleted() override;
    // The building's infestation without a feeding tentacle.
    void Infest(bool withTentacle) override;

    // What a hit of the type deals after the building's own scaling, heat
    // piled up by earlier grenade hits of this step included (and raised).
    int ScaleDamage(int amount, int type);
    float GetHeat() const { return m_heat; }

private:
    float m_heat = 0.0f;
};
