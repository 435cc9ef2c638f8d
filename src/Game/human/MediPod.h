#pragma once

#include "human/TowablePod.h"
#include "world/core/EHandle.h"

struct BuildingKind;

// A small building that carries a healing drone: once complete it keeps a
// heal bot looking after friendly units within 40 units, and a marine can
// hitch it and tow it behind the squad (3 units behind, letting go at 10).
// When the marine that tows it dies, the pod hitches itself to the nearest
// free player's marine that comes within 10 units. It neither slows nor
// reveals its tower. Needs no research. Main thread.
class CMediPod : public CTowablePod
{
public:
    static constexpr int kBuildMs = 5000;
    static constexpr int kHitPoints = 60000;
    static constexpr float kRange = 40.0f;
    static constexpr float kFootprint = 2.0f;
    static constexpr float kTowGap = 3.0f;
    static constexpr float kTowBreak = 10.0f;
    static constexpr float kMaxSpeed = 15.0f;
    // An orphaned pod takes a free marine this close.
    static constexpr float kRehitchReach = 10.0f;

    CMediPod(IEntityWorld* world, const vect2f& position);
    ~CMediPod() override;

    // The placement's figures: "MediPod", radius 2, range 40, price
    // "MediPodBPCost", upgrade MU_ROBOTPOD (the pods' research).
    static const BuildingKind& GetKind();

    void Die(int overkill) override;
    void Update(int dt) override;
    void Kill() override;
    void OnCompleted() override;
    void OnAddedToWorld(IEntityWorld* world) override;

private:
    // The nearest player's marine of the pod's side within reach that tows
    // nothing, or null.
    CEntity* FindNewTower() const;
};
