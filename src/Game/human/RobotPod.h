#pragma once

#include "engine/ClampedCounter.h"
#include "human/TowablePod.h"
#include "world/core/EHandle.h"

struct BuildingKind;

// A building that makes one spider bot at a time (2 AP each) and keeps it
// busy: the robot circles an untowed pod; a marine can hitch the pod and tow
// it like a crate, and then the pod builds five times faster, sends its
// robot ahead of the marine (or at the marine's target), slows the marine
// more over the first two seconds and heals it. Needs MU_ROBOTPOD to be
// placed. Main thread.
class CRobotPod : public CTowablePod
{
public:
    static constexpr int kBuildMs = 5000;
    static constexpr int kHitPoints = 30000;
    static constexpr float kRange = 15.0f;
    static constexpr float kFootprint = 2.0f;
    static constexpr float kTowGap = 3.0f;
    static constexpr float kTowBreak = 10.0f;
    static constexpr float kMaxSpeed = 15.0f;
    static constexpr float kDrag = 0.3f;
    static constexpr int kDragRampMs = 2000;
    static constexpr int kRobotCost = 2;
    // Towed, it builds this many times faster.
    static constexpr int kTowedProduction = 5;
    // The marine it tows gains this many hit points per ms.
    static constexpr int kHealPerMs = 15;

    CRobotPod(IEntityWorld* world, const vect2f& position);
    ~CRobotPod() override;

    // The placement's figures: "RobotPod", radius 2, range 15, price
    // "RobotPodBPCost", upgrade MU_ROBOTPOD.
    static const BuildingKind& GetKind();

    void Die(int overkill) override;
    void Update(int dt) override;
    void Kill() override;
    void OnCompleted() override;
    void OnAddedToWorld(IEntityWorld* world) override;

    CEntity* GetBot() const { return m_bot.GetPtr(); }
    const CClampedCounter& GetProduction() const { return m_production; }

private:
    void Tow(CEntity* tower, int dt, vect2f& dir, float& dist);
    void DirectBot();
    void Produce(int dt);

    EHandle<> m_bot;
    CClampedCounter m_dragRamp{kDragRampMs, kDragRampMs};
    CClampedCounter m_production{1, 0};
};
