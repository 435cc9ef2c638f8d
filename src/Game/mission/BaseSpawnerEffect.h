#pragma once

#include "engine/ClampedCounter.h"
#include "map/Path.h"
#include "world/core/EHandle.h"
#include "world/core/Entity.h"
#include "world/core/NotificationSubscriber.h"

#include <limits>
#include <string>
#include <vector>

class CPathLights;

// The timer behind a special attack that an alien mutation sets off at
// intervals (hardpoints, protohives, tower spawners, clone strikes): an
// invisible entity the mutation manager makes. It counts down to the next
// attack; in the last stretch (the warning window) it warns the player,
// picks a target and an alien point of owner level 2 or more to start from,
// and lights the route; at zero the concrete class sends the attacker.
//
// It pauses while its mutation is out of force, and holds the attack while
// the marines are below their record of points held (unless the level's
// "DisableLockdown" rule is set) or while enough of the structures its
// attackers become still stand. Every block pushes the attack back to 5 s
// before the window ends, so the warning comes again once the block lifts.
// It removes itself at game over or in a level whose hives stop below level 2.
//
// Main thread; notifications arrive synchronously from the level's bus.
class CBaseSpawnerEffect : public CEntity, public CNotificationSubscriber
{
public:
    // Subscribes to the marines' captures and the aliens' berserk signal:
    // each brings a distant attack to within kCaptureCutMs.
    explicit CBaseSpawnerEffect(IEntityWorld* world);
    ~CBaseSpawnerEffect() override;

    void Update(int dt) override;
    void OnNotification(NotificationType type, const std::string& text, const vect2f* position,
                        const std::string& text2) override;

    // --- what every concrete effect supplies ----------------------------------------------
    // The mutation (MutationType) whose force runs this effect.
    virtual int GetMutationType() const = 0;
    // Sends the attack from the source point towards the target along the
    // path, following the lights; any of them may be null. Returns the
    // attacker, or null.
    virtual CEntity* SpawnAttacker(CEntity* sourcePoint, CEntity* target, const CPath* path,
                                   CPathLights* lights) = 0;
    // The urgent notice given as the warning window opens.
    virtual const char* GetWarningText() const = 0;

    // --- set-up by the concrete constructors ---------------------------------------------
    // The first attack comes warningTime ms after creation, each later one
    // period ms after the one before; the window is the last warningTime ms.
    void SetTimer(int period, int warningTime);
    // Despite its name it sets no text (GetWarningText gives that): it counts
    // the structures of that class (as the structure-spawned notification
    // names them) and holds the attack while limit of them stand.
    void SetWarningText(const char* className, int limit);

    // An announced attack is on its way: the plan holds, the window is open
    // and its lights burn.
    bool CanSpawn() const;
    bool IsPlanValid() const;
    // Forgets the dead counted structures; true when limit of them stand.
    bool IsAtStructureLimit();

    // --- for tests and the debug overlay ---------------------------------------------------
    const CClampedCounter& GetAttackTimer() const { return m_attackTimer; }
    int GetWarningTime() const { return m_warningTime; }
    bool GetIsWarned() const { return m_warned; }
    CEntity* GetSourcePoint() const { return m_sourcePoint.GetPtr(); }
    CEntity* GetTarget() const { return m_target.GetPtr(); }
    const CPath& GetPlannedPath() const { return m_path; }
    CPathLights* GetPathLights() const;
    const std::string& GetTrackedClass() const { return m_trackedClass; }
    int GetStructureLimit() const { return m_structureLimit; }

    // How close a capture (or the berserk signal) and a block bring the next
    // attack: the window plus this much.
    static constexpr int kPostponeMs = 5000;
    // Attacks start only from alien points of this owner level and above,
    // and only in levels whose hives may reach it.
    static constexpr int kMinimumSourceLevel = 2;

private:
    void Postpone();
    void PlanAttack();
    void ClearPlan();
    void ReleasePathLights();
    bool IsBlocked();
    bool IsMutationInForce() const;

    CClampedCounter m_attackTimer{0, 0};
    int m_warningTime = 10000;
    bool m_warned = false;
    EHandle<> m_sourcePoint;
    EHandle<> m_target;
    CPath m_path;
    EHandle<> m_pathLights;
    std::string m_trackedClass;
    int m_structureLimit = std::numeric_limits<int>::max();
    std::vector<EHandle<>> m_trackedStructures;
};
