#pragma once

#include "effects/ProximityNotifier.h"
#include "engine/ClampedCounter.h"
#include "engine/CheckedNumber.h"
#include "human/GrenadeLauncher.h"
#include "human/IdleNotice.h"
#include "human/MarineCloak.h"
#include "human/MarineInspiration.h"
#include "human/MarinePath.h"
#include "human/MarineReactions.h"
#include "human/MarineSlow.h"
#include "world/contracts/Commandable.h"
#include "world/core/EHandle.h"
#include "world/core/EntityRings.h"
#include "world/core/HitTimers.h"
#include "world/core/RangeRing.h"
#include "world/core/Entity.h"
#include "world/contracts/HumanForces.h"
#include "world/core/NotificationSubscriber.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class CBaseWeapon;
class CEntityFactory;
class CPath;

// The marine: the one unit the player commands. It walks the vector map's
// paths, fights with a gun of its weapon class and a melee weapon, and takes
// orders (queued or at once) through its ICommandable part. The world's
// squad code reaches it through IMarine.
//
// The marine keeps its state machine, its orders (HumanOrders.cpp), its
// fight (HumanCombat.cpp) and what hits do to it (HumanDamage.cpp); the
// concerns that keep to themselves are parts it owns: the way it walks
// (CMarinePath), inspiration (CMarineInspiration), the slow of hits and
// towing (CMarineSlow), its puffs, cries and acknowledgements
// (CMarineReactions) and the saboteur's cloak (CMarineCloak). Its weapon
// class's numbers are in MarineClassOf.
//
// Main thread, except ThreadedUpdate, which writes only the marine's own
// push apart (in its path part).
class CHuman : public CEntity,
               public ICommandable,
               public IMarine,
               public CNotificationSubscriber,
               public IHitTimers
{
public:
    enum MarineState
    {
        MS_MOVE = 0,
        MS_ASSAULT = 1,
        MS_GRENADE = 2,
        MS_IDLE = 4,
        MS_FOCUS_ATTACK = 6,
        MS_REST = 7,
        MS_ACTIVATE = 8,
        MS_PROTECT = 9,
    };

    static constexpr int kHitPoints = 200000;
    static constexpr float kRadius = 1.2f;
    static constexpr int kInspirationFloor = 1000;

    CHuman(IEntityWorld* world, const vect2f& pos);
    ~CHuman() override;

    // --- entity slots ------------------------------------------------------------------
    void Update(int dt) override;
    // A marine's wall collision is the empty one of every entity.
    bool GetKeepsWallCollisionToItself() const override { return true; }
    void ThreadedUpdate(int dt, int workerIndex) override;
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;
    void Die(int overkill) override;
    void Kill() override;
    void OnTeleported() override {}
    // Child elements "weapon" (a number or a "WT_..." name), "auto", "hero"
    // and "godmode" ("true"), then the entity's own properties.
    void LoadFromXML(const TiXmlElement* element) override;
    // Officers answer a destroyed hive with an announced inspiration.
    void OnNotification(NotificationType type, const std::string& text, const vect2f* position,
                        const std::string& text2) override;

    // --- ICommandable --------------------------------------------------------------------
    void GetCommandTypes(std::set<ECommandType>& types) const override;
    void IssueCommand(ECommandType type, const vect2f& position, const std::vector<EHandle<>>& targets,
                      bool queue) override;
    void OnSelected() override;
    float GetPathDistance(const vect2f& point) const override;
    bool GetIsActivating() const override { return m_state == MS_ACTIVATE; }

    // --- IMarine -------------------------------------------------------------------------
    int GetWeaponType() const override { return m_weaponType; }
    void SetWeaponType(int weaponType) override;
    bool GetHasCrateWeapon() const override { return m_crateWeapon; }
    void SetIsCrateWeapon(bool crate) override { m_crateWeapon = crate; }
    void MakeAutoMarine() override;
    bool GetIsPlayerControlled() const override { return m_commandable != nullptr; }
    void SetSpawnState(bool spawning, int ms) override;
    void CommandAssaultTo(const vect2f& pos) override;
    // The idle arrow now, or the one already shown kept up: a marine that
    // arrives by respawn is pointed out at once.
    void PostIdleNotice() override;
    void SetAutoHunt(bool on, int delayMs) override
    {
        m_autoHunt = on;
        m_huntDelay = CClampedCounter(delayMs, delayMs);
    }
    bool GetAutoHunt() const { return m_autoHunt; }
    void AddInspiration(int ms) override;
    // A crate weapon drops as a new crate thrown ahead, a bought one is
    // refunded; the marine is back on the rifle. Only when it may.
    void RecycleWeapon() override;
    // A player's marine with a crate weapon, or with a bought one while the
    // recycling upgrade is on.
    bool GetCanRecycleWeapon() const;
    void AddAmmoFraction() override;
    bool GetOrderRoute(MarineRoute& route) const override;
    void CollectGrenadeTargets(std::vector<int>& keys) const override;
    // An alien has seen through the saboteur's cloak: "DETECTED" over the
    // marine, at most once every 5 s.
    void OnDetected(CEntity*) override { m_reactions.OnDetected(); }

    // --- orders ------------------------------------------------------------------------------
    void ExecuteCommand(ECommandType type, const vect2f& position, const std::vector<EHandle<>>& targets);
    void MoveTo(const vect2f& point) override;
    void MoveToEntity(CEntity* entity);
    void CommandFocusAttack(CEntity* entity, const vect2f& point);
    void StartAssault();
    // Walks the given path (goal first) as an assault, fighting what it
    // meets on the way: the clone squad's march on the player.
    void AssaultAlongPath(const CPath& path);
    // Works down the targets from the nearest, walking to each until it is
    // in the launcher's reach and sight.
    void ThrowGrenade(const std::vector<EHandle<>>& targets, const vect2f& point);
    void Stop();
    void Rest();
    // The player's recycle order: the weapon goes (RecycleWeapon), with the
    // upgrade sound and the world told.
    void RecycleWeaponOrder();
    // Each teammate that stands idle or on guard without a live target takes
    // this one.
    void AlertTeammates(CEntity* target);
    void ShareTarget(CEntity* target);

    // --- parts ---------------------------------------------------------------------------------
    // What tows the marine slows and reveals it through GetSlow; the
    // inspiration effects read GetInspiration.
    CMarineInspiration& GetInspiration() { return m_inspiration; }
    const CMarineInspiration& GetInspiration() const { return m_inspiration; }
    CMarineSlow& GetSlow() { return m_slow; }
    const CMarineSlow& GetSlow() const { return m_slow; }
    // --- IHitTimers: what clings to the marine (static sparks) keeps it
    // slowed and seen, as a tow does.
    void RaiseRevealTimer(int ms) override { m_slow.RevealFor(ms); }
    void RaiseHitTimer(float fraction) override { m_slow.ApplyTowSlow(fraction); }
    CMarineReactions& GetReactions() { return m_reactions; }
    const CMarinePath& GetPath() const { return m_path; }

    // --- queries -------------------------------------------------------------------------------
    MarineState GetState() const { return m_state; }
    bool GetIsIdle() const { return m_state == MS_IDLE && m_commandQueue.empty(); }
    bool GetIsInfested() const;
    CEntity* GetFocusTarget() const;
    CBaseWeapon* GetWeapon() const { return m_weapon.get(); }
    bool GetIsMoving() const { return m_path.GetIsMoving(); }
    const vect2f& GetDestination() const { return m_path.GetDestination(); }
    size_t GetQueuedCommandCount() const { return m_commandQueue.size(); }
    void SetGodMode(bool on) { m_godMode = on; }
    void SetSpeedMultiple(float multiple) { m_speedMultiple = multiple; }

    // --- kinds ---------------------------------------------------------------------------------
    // Four times as tough, with its hit points full.
    void MakeHero();
    // The aliens' marine: their team, out of the player's hands, hunting
    // on its own and wasting away (degeneration). Once only.
    void Infest() override;
    // The period over which poison drains its pool, in ms.
    void SetPoisonResistance(float ms) { SetPoisonPeriod(CheckedTruncToInt(ms)); }
    int GetPoisonResistance() const { return m_poisonPeriod; }
    // Loses hit points every step (a plain marine 38 per 16 ms).
    void SetDegeneration(bool on) { m_degeneration = on; }
    bool GetDegeneration() const { return m_degeneration; }
    float GetDamageLimiterRate() const { return m_damageLimiterRate; }
    // Marines that share targets with this one; each only once.
    void AddTeammate(CEntity* marine);
    const std::vector<EHandle<>>& GetTeammates() const { return m_teammates; }
    // Guards the entity, keeping near the post at offset from it (turned
    // with the entity's facing) and fighting what comes close.
    void CommandProtect(CEntity* entity, const vect2f& offset);
    CEntity* GetProtected() const { return m_targets.empty() ? nullptr : m_targets.back().GetPtr(); }
    // Walks up to the entity's activation and works on it; nothing when it
    // offers none, refuses the order, or is already being worked on by this
    // marine.
    void CommandActivate(CEntity* entity, const vect2f& point);
    float GetWalkSpeed() const;

    // The class tables.
    static const char* GetClassName(int weaponType);
    static const char* GetWeaponIconName(int weaponType);
    static const char* GetAnimPrefix(int weaponType);

private:
    struct CommandRecord
    {
        ECommandType type;
        vect2f position;
        std::vector<EHandle<>> targets;
    };

    void SetState(MarineState state);
    bool ProcessCommandQueue();
    // False when the marine walks no path.
    bool FollowPath(int dt);
    void WalkInDirection(vect2f direction, int dt);
    float TurnTowards(const vect2f& direction, int dt);
    void PlayAnim(const char* base, bool restart);

    // Combat.
    void StandAndFight(int dt);
    bool AssaultStep(int dt);
    // The class's search beyond its gun's range; more while it hunts.
    float GetExtraSearchRange() const;
    void FocusAttackStep(int dt);
    void ActivateStep(int dt);
    void ProtectStep(int dt);
    void GrenadeStep(int dt);
    CEntity* SearchTarget(float range);
    bool FireAt(CEntity* target, int dt, bool meleeOnly = false);
    // A player's marine on the move knifes an enemy just ahead of it.
    bool OpportunityStrike(int dt);

    std::deque<CommandRecord> m_commandQueue;
    MarineState m_state = MS_IDLE;
    // The grenade order's targets, nearest last; or, guarding, the one
    // guarded entity. A target that dies or stops being notable leaves.
    std::vector<EHandle<>> m_targets;
    int m_focusTarget = 0;
    int m_lastFocusTarget = 0;
    bool m_noTargetFound = true;
    bool m_autoHunt = false;
    bool m_crateWeapon = false;
    bool m_godMode = false;
    bool m_degeneration = false;
    std::vector<EHandle<>> m_teammates;
    vect2f m_protectOffset;
    float m_speedMultiple = 1.0f;
    float m_speed = 0.0f;
    int m_weaponType = 0;
    std::unique_ptr<CBaseWeapon> m_weapon;
    std::unique_ptr<CBaseWeapon> m_meleeWeapon;
    CGrenadeLauncher m_launcher;
    // Tells the aliens near the marine that it is there: towers, eggs, mines
    // and crowds never look for targets themselves.
    CProximityNotifier m_proximityNotifier;
    CIdleNotice m_idleNotice;
    // The health ring and the gun's reach, drawn by the world while the
    // marine is the player's.
    CEntityRings m_rings;
    CRangeRing m_weaponRing;
    CClampedCounter m_huntDelay{23000, 23000};
    CClampedCounter m_retargetTimer{500, 0};
    CClampedCounter m_activityTimer{7000, 0};
    CClampedCounter m_combatTimer{7000, 0};
    CClampedCounter m_spawnTimer{0, 0};
    CClampedCounter m_autoGrenadeTimer{300, 0};
    CMarinePath m_path{this};
    CMarineInspiration m_inspiration{this};
    CMarineSlow m_slow;
    CMarineReactions m_reactions{this};
    CMarineCloak m_cloak{this};
};

// The marine's class with the factory ("CHuman"), for level drawings and
// scripts.
void RegisterMarineClass(CEntityFactory& factory);
