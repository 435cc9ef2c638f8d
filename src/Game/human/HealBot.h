#pragma once

#include "world/contracts/HealBot.h"
#include "world/core/EHandle.h"
#include "world/core/Entity.h"

// A small healing drone that serves a source: a medic, a bunker, a medical
// pod or a prop building, and on the alien side a hive, the hive boss or a
// tower hardpoint. It picks the friend near its source that most needs
// healing, circles it and heals it a fixed amount each step while close
// enough; with nobody to heal it circles its source (or its last patient)
// slowly. It dies when its source is gone.
//
// It holds source and patient by handle only: either may leave the world at
// any step. A bot whose source is gone goes too; one whose patient is gone
// drifts on until its next choice. Main thread (the serial pass); the
// constructor draws three values from the simulation generator.
class CHealBot : public CEntity, public IHealBot
{
public:
    // Made at the source, on its team; range: how far from the source it
    // looks for patients.
    CHealBot(IEntityWorld* world, CEntity* source, float range);
    ~CHealBot() override;

    void Update(int dt) override;
    // Lists itself as a heal bot and leaves its trail behind it.
    void OnAddedToWorld(IEntityWorld* world) override;

    // The source while the world holds it (a dying source still names its
    // bots, so that its death can kill them), else null.
    CEntity* GetSource() const override;
    // The entity it heals or circles now, or null.
    CEntity* GetTarget() const { return m_target.GetPtr(); }
    float GetRange() const { return m_range; }
    // e stands within the range of the source (its own radius counts).
    bool GetIsInRange(const CEntity* source, const CEntity* e) const;
    // The patient for the coming steps: the most urgent friend around the
    // source, else the patient it has while that one still needs healing,
    // else the source itself. heal: the hit points one step gives.
    void SelectTarget(int heal);

    // How much e needs a heal of that size now: its missing share of hit
    // points, less the share of the heal that others already bring it this step.
    static float GetHealPriority(const CEntity* e, int heal);

private:
    float m_range;
    EHandle<> m_source;
    EHandle<> m_target;
    CClampedCounter m_retarget;
    vect2f m_orbitOffset;
    float m_orbitSpeed;
};
