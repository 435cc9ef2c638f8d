#pragma once

#include "world/core/EHandle.h"
#include "world/core/Entity.h"

// The tentacle that joins a capture point to a human building the aliens
// have cut off. Twice a second it looks at both ends: once the point is gone
// or the marines have locked it, the tentacle is cut off for good, and an
// unfinished building at its end is destroyed (it never had the strength to
// stand alone). It is drawn only while it still feeds. It lives until its
// building is gone. Main thread.
class CFeedingTentacle : public CEntity
{
public:
    static constexpr int kPeriodMs = 500;
    // The blast that marks the destroyed building: a flash, a scorch and a
    // fireball, no damage.
    static constexpr float kBlastRadius = 7.0f;

    // The creator adds it to the world (AddEntity, not into the grid).
    CFeedingTentacle(IEntityWorld* world, CEntity* capturePoint, CEntity* building);

    void Update(int dt) override;
    void Draw() override;

    bool GetIsCutOff() const { return m_cutOff; }

private:
    // Whether the point no longer feeds: gone, or held by the marines.
    bool IsSourceLost() const;
    void DestroyBuilding(CEntity& building);

    EHandle<> m_source;
    EHandle<> m_building;
    int m_period = kPeriodMs;
    int m_countdown = 0;
    bool m_cutOff = false;
};
