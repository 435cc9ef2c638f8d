#pragma once

#include "engine/Vect2f.h"

class CEntity;

// The aliens' attack director as the world runs and asks it: once a step it
// keeps the alien points' spawning near the level's spawn rate by handing
// idle points orders against what the aliens should attack, and it answers
// where an attack should go, where it should start and where a burrowing
// hive should surface. The aliens implement it; the world owns it through its
// services (a missing one: the aliens never attack on their own, and every
// question finds nothing). Main thread; every choice draws from the
// simulation generator, in a fixed order, so replays stay in step.
class IAttackDirector
{
public:
    virtual ~IAttackDirector() = default;

    // Once per simulation step unless the game is won.
    virtual void UpdateAlienAttacks(int dt) = 0;
    // What the aliens should attack next, or null. Draws once for the raid
    // targets on every call.
    virtual CEntity* GetZombieAttackEntity() = 0;
    // The alien point (owner level at least minimumLevel, with a live
    // upgraded hive when asked) that should attack the target, or null.
    virtual CEntity* GetZombieAttackSpawnEntity(unsigned minimumLevel, const vect2f& target,
                                                bool requireLiveHive) = 0;
    // A burrowing hive's site: position receives the marines' centroid first
    // and keeps it when no candidate qualifies.
    virtual void FindBurrowingHiveSite(vect2f& position) = 0;

    // The marines just took a point: the aliens react for a while.
    virtual void StartCaptureAlert() = 0;
    // Ms left of the reaction; 0 when none runs.
    virtual int GetCaptureAlertCountdown() const = 0;
    bool GetIsCaptureAlertActive() const { return GetCaptureAlertCountdown() != 0; }
};
