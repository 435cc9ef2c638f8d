#pragma once

#include "world/core/EHandle.h"

class CHumanBuilding;

// What the aliens' hold on a building leaves, owned by the building
// (CHumanBuilding::GetInfestation): whether they may take it at all, whether
// the player may win it back (only a building taken without a feeding
// tentacle, once it is ruined), the creeping decal under it and the tentacle
// that feeds it from the nearest capture point. The building itself changes
// sides; this part only keeps and makes what goes with it. Main thread.
class CBuildingInfestation
{
public:
    explicit CBuildingInfestation(CHumanBuilding* owner) : m_owner(owner) {}
    CBuildingInfestation(const CBuildingInfestation&) = delete;
    CBuildingInfestation& operator=(const CBuildingInfestation&) = delete;

    bool GetIsInfestable() const { return m_infestable; }
    void SetInfestable(bool on) { m_infestable = on; }
    bool GetIsReclaimable() const { return m_reclaimable; }
    void SetReclaimable(bool on) { m_reclaimable = on; }

    // The decal under the building, once: a second call keeps the first.
    // Nothing without effects.
    void AddInfestDecal();
    // Fades the decal out, if there is one.
    void RemoveInfestDecal();
    // A feeding tentacle from the nearest capture point not locked; nothing
    // without one, or without effects.
    void GrowFeedingTentacle();

private:
    CHumanBuilding* m_owner; // owns this part
    bool m_infestable = false;
    bool m_reclaimable = false;
    EHandle<> m_decal;
};
