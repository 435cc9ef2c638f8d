#pragma once

#include "world/core/EHandle.h"

#include <vector>

class CEntity;

// Keeps blood jets spurting from a wounded alien structure (hive, hive boss,
// necronode): the more it is hurt, the more jets at once, for 10 s after
// its last hit. A value member of the structure, which steps it from its
// own update and restarts it when hit. The jets come from the level's
// effects (IEffectSpawner::CreateBloodJet) and are world entities: they stay
// where they were made, end on their own and outlive the emitter; it keeps
// only handles to them. A level without effects makes none.
//
// Main thread, in the owner's update.
class CBleedEmitter
{
public:
    static constexpr int kPeriodMs = 10000;

    // owner: the structure that bleeds and holds the emitter (never null);
    // maximum: the jets kept alive at once at zero health (15 for hives and
    // the hive boss, 7 for necronodes).
    CBleedEmitter(CEntity* owner, int maximum);

    // Counts the bleeding time down and tops the live jets up to what the
    // owner's wound and the particle detail call for.
    void Update(int dt);
    // Bleeding runs again for the whole period: called on every hit.
    void Restart() { m_countdown = kPeriodMs; }
    // Jets kept whatever the health (and while the bleeding time is over),
    // fast and green: the hive boss set to bleed keeps 10.
    void SetMinimum(int minimum) { m_minimum = minimum; }
    int GetMinimum() const { return m_minimum; }

    // How many jets a wound calls for: int(int(maximum x wound^1.5) x (0.5 +
    // 0.5 detail)), at least the minimum. wound = 1 - the owner's health share.
    static int TargetJets(int maximum, float wound, float detail, int minimum);

    int GetCountdown() const { return m_countdown; }
    // The handles of the jets made and not yet seen gone, as of the last update.
    const std::vector<EHandle<>>& GetJets() const { return m_jets; }

private:
    CEntity* m_owner;
    int m_maximum;
    int m_countdown = kPeriodMs;
    std::vector<EHandle<>> m_jets;
    int m_minimum = 0;
};
