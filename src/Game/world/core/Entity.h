#pragma once

#include "engine/ClampedCounter.h"
#include "engine/Colour.h"
#include "engine/Rectf.h"
#include "engine/Vect2f.h"
#include "render/AnimationPlayer.h"
#include "world/core/CircleProxy.h"
#include "world/core/EntityConstants.h"
#include "world/core/ThreatCalc.h"

#include <string>

class CAnimation;
class CEntityRings;
class IActivatable;
class ICommandable;
class IEntityWorld;
class CRangeRing;
class CShaderProgram;
class IEntityFilter;
class TiXmlElement;

// The base of every object in a level: marines, aliens, buildings,
// projectiles, pickups, markers and effects. It holds what they share: the
// circle, the team, hit points and the whole damage model (types, immunities,
// invulnerability, burning, poison, healing, the damage limiter), the death
// notice, the sprite with its tint, shadow and status overlays, and a word of
// behaviour flags.
//
// An entity registers with its world's handle table as the last step of its
// construction; the world owns it from AddEntity on, steps it, draws it and
// deletes it once it is dead. It sees its world through IEntityWorld
// (EntityWorld.h), the narrow view every entity class includes. Everything
// runs on the main thread except ThreadedUpdate (the worker pool's parallel
// pass).
class CEntity : public CircleProxy, public CThreatCalc
{
public:
    using TeamId = Entity_TeamId;

    explicit CEntity(IEntityWorld* world);
    virtual ~CEntity();
    CEntity(const CEntity&) = delete;
    CEntity& operator=(const CEntity&) = delete;

    // --- the virtual slots subclasses override ---------------------------------
    // The hit points ran out; overkill is the damage beyond what was left.
    virtual void Die(int overkill);
    virtual void Draw();
    // The parallel part of a step, on the thread of stripe workerIndex (0 is
    // the main thread). May read the world, query the grid with workerIndex as
    // its slot and change this entity only: no creating, damaging or killing,
    // no notifications.
    virtual void ThreadedUpdate(int dt, int workerIndex);
    virtual void Update(int dt);
    // True when CEntity::Update would change nothing, whatever the positive
    // step: no burn, heat, poison, pending hit points, invulnerability,
    // damage limiter or animation to run down, and the time since damage at
    // its cap. Kept beside Update so a countdown added there is added here
    // too; a class may then pass over the base update on its word.
    bool GetUpdateIsIdle() const;
    virtual void OnWallCollision();
    // True when OnWallCollision reads and changes nothing of other entities
    // (nor kills, damages or pushes them): the step may then move the
    // entities that hit no wall on the worker threads before this one's
    // handler runs. False unless a class says so, so a handler that reaches
    // others (a blast, say) is safe by default: the moves from the first
    // such entity on keep to the list's order.
    virtual bool GetKeepsWallCollisionToItself() const { return false; }
    virtual void LoadFromXML(const TiXmlElement* element);
    virtual void PostLoad(float scale);
    virtual void Kill();
    virtual void SetArmed(bool armed);
    // The damage model; false when the hit was refused (an immunity).
    virtual bool Damage(int amount, int type, int attackerKey, const vect2f& direction);
    virtual void OnAreaDamaged();
    virtual void OnTeleported();
    virtual void OnAddedToWorld(IEntityWorld* world);
    virtual void OnThreatNearby(CEntity* threat);
    virtual void OnMutationActivated(int mutation);
    virtual void OnMutationDeactivated(int mutation);

    // --- identity ------------------------------------------------------------
    IEntityWorld* GetWorld() const { return m_world; }
    int GetHandleKey() const { return m_handleKey; }
    // The live entity of a key in this entity's world, or null.
    CEntity* GetEntityByHandleKey(int key) const;
    std::string GetId() const { return m_id; }
    void SetName(const std::string& name) { m_id = name; }

    TeamId GetTeam() const { return m_team; }
    void SetTeam(const TeamId& team) { m_team = team; }
    bool GetIsFriendly(TeamId team) const { return m_team == team; }
    bool GetIsFriendlyWith(const CEntity* other) const { return m_team == other->m_team; }

    bool GetIsDead() const { return m_dead; }
    // A never-shootable entity keeps EF_SHOOTABLE off whatever is asked.
    void SetFlag(bool on, int bits);
    // For good: clears EF_SHOOTABLE and keeps it off, so shots may leave the
    // entity out of their candidates without looking at it.
    void MakeNeverShootable();
    bool HasFlag(int bits) const { return (m_flags & bits) != 0; }
    int GetFlags() const { return m_flags; }
    // Whether this entity pushes apart from other: bit 4 of other when the teams
    // are equal, bit 8 when they differ.
    bool GetCollidesWith(const CEntity* other) const;

    // --- damage ------------------------------------------------------------------
    bool GetIsImmuneTo(int type) const;
    void SetImmunity(int type, bool on);
    bool GetIsInvulnerable() const { return m_invulnerability.GetValue() != 0; }
    // Below 500 ms left, or none at all.
    bool GetIsInvulAlmostOver() const { return m_invulnerability.GetValue() < kInvulAlmostOverMs; }
    void ApplyInvulnerability(int ms);
    void RemoveInvulnerability();
    // 1 when not invulnerable; otherwise fades with the recent damage level.
    float GetInvulnerabilityFadeFactor() const;
    void SetDamageLimiterRate(float msPerUnit) { m_damageLimiterRate = msPerUnit; }
    float GetDamageLimiterLevel() const { return m_damageLimiterLevel; }
    void SetExecuteThreshold(float fraction) { m_explosiveThreshold = fraction; }
    void SetSecondaryHPThreshold(float fraction) { m_secondaryThreshold = fraction; }
    float GetSecondaryHPThreshold() const { return m_secondaryThreshold; }

    void SetBurnDuration(float seconds);
    void Ignite(float factor, int sourceKey);
    bool GetIsBurning() const { return m_burn.GetValue() != 0; }
    void Extinguish();
    int GetBurnTimeLeft() const { return m_burn.GetValue(); }
    int GetBurnSourceKey() const { return m_burnSourceKey; }
    const CClampedCounter& GetHeatMeter() const { return m_heat; }

    bool GetIsPoisoned() const { return m_poisonDealt > 0; }
    int GetPoisonPool() const { return m_poisonPool; }
    bool GetIsDamageTallyAtLeastHP() const { return m_poisonPool >= m_hitPoints.GetValue(); }
    float GetDamageTallyFraction() const;
    int GetDamageTallyCapped() const;
    void ReduceDamageTally(int amount);
    int GetPendingHPChange() const { return m_pendingHPChange; }
    void SetPoisonPeriod(int ms) { m_poisonPeriod = ms; }

    // since-damage value / maximum: 0 right after a hit, 1 a second later.
    float GetDamageRecoveryFraction() const;
    float GetHealFactor() const;

    int GetHitPoints() const { return m_hitPoints.GetValue(); }
    int GetMaxHitPoints() const { return m_hitPoints.GetMaximum(); }
    // Sets maximum and current hit points.
    void SetMaxHitPoints(int hitPoints) { m_hitPoints.Reset(hitPoints); }
    // value / maximum; 0 for an entity without hit points.
    float GetHPFraction() const;
    void SetHPFraction(float fraction);
    // Scripts' DamageKill: the remaining hit points as stasis damage.
    void DamageKill();

    void SetKillCategory(int category) { m_killCategory = category; }
    int GetKillCategory() const { return m_killCategory; }
    void RecordKillStat(const CEntity* killer);
    void SetDeathNoticeKind(int kind) { m_deathNoticeKind = kind; }

    // --- motion ---------------------------------------------------------------------
    const vect2f& GetVel() const { return m_vel; }
    void SetVel(const vect2f& vel) { m_vel = vel; }
    const vect2f& GetKnockBack() const { return m_knockBack; }
    // The step decays the push by itself after each move.
    void SetKnockBack(const vect2f& push) { m_knockBack = push; }
    void SetMass(float mass) { m_mass = mass; }
    float GetMass() const { return m_mass; }
    void ApplyImpulse(const vect2f& impulse);
    float GetAngle() const { return m_angle; }
    void SetAngle(float degrees) { m_angle = degrees; }
    float DistanceSqTo(const vect2f& point) const { return (point - m_pos).LengthSq(); }

    // --- state flags ------------------------------------------------------------------
    void SetIsInvisible(bool invisible) { m_invisible = invisible; }
    bool GetIsInvisible() const { return m_invisible; }
    bool GetIsTargetable() const { return m_targetable; }
    void SetIsTargetable(bool targetable) { m_targetable = targetable; }
    bool GetIsEnabled() const { return m_armed; }
    bool GetPickupFlag() const { return m_pickup; }
    bool GetBuilding() const { return m_building; }

    // --- what the player may do with it ------------------------------------------------
    // A class that takes orders or activations points these at its own
    // interface parts in its constructor; null (the default) means the world
    // never selects, orders or activates the entity. Clearing the command
    // pointer is how a marine stops being the player's.
    ICommandable* GetCommandable() const { return m_commandable; }
    void SetCommandable(ICommandable* commandable) { m_commandable = commandable; }
    IActivatable* GetActivatable() const { return m_activatable; }
    void SetActivatable(IActivatable* activatable) { m_activatable = activatable; }

    // --- targets (the spatial grid's slot 0: main thread only) -------------------------
    bool GetIsValidTarget(CEntity* candidate, float range, IEntityFilter& filter, bool allowInvisible) const;
    CEntity* FindBestTarget(float range, IEntityFilter& filter, bool skipNearlyImmune, bool preferClose);
    // Reaches range - 1 straight ahead and 1 straight behind (plus both radii).
    CEntity* FindBestTarget(float range, IEntityFilter& filter, bool skipNearlyImmune, bool preferClose,
                            const vect2f& facing);

    // --- looks ---------------------------------------------------------------------------
    void SetColour(const CColour& colour) { m_colour = colour; }
    // A copy of the colour table's entry (opaque black for a name it lacks).
    void SetColourByName(const std::string& name);
    const CColour& GetColour() const { return m_colour; }
    void SetShaderProgram(CShaderProgram* program) { m_program = program; }
    void SetDrawLayer(int layer) { m_drawLayer = layer; }
    int GetDrawLayer() const { return m_drawLayer; }
    void SetShadow(float offset, float alpha)
    {
        m_shadowOffset = offset;
        m_shadowAlpha = alpha;
    }
    float GetRingRadius() const { return m_ringRadius; }
    float GetCullRadius() const { return m_cullRadius; }
    void SetCullRadius(float radius) { m_cullRadius = radius; }
    // Ring radius when above 0, else the cull radius.
    float GetSelectionRadius() const { return m_ringRadius > 0.0f ? m_ringRadius : m_cullRadius; }
    void SetAnimation(CAnimation* animation, bool restart);
    void SetAnimationByName(const std::string& name, bool restart);
    void CopyAnimationFrom(const CEntity* other) { m_animation = other->m_animation; }
    const CAnimationPlayer& GetAnimationPlayer() const { return m_animation; }
    CEntityRings* GetStatusRings() const { return m_statusRings; }
    CRangeRing* GetRangeRing() const { return m_rangeRing; }
    bool IsInView(const rectf& view) const;

    // --- drawing (main thread, GL) ---------------------------------------------------------
    void DrawWithShader(CShaderProgram* program, const CColour& colour);
    void DrawShadow();
    void DrawStatusOverlays();

    // --- program-wide switches ---------------------------------------------------------------
    // Set by the world's entry from the "UseEntityShaders" and "DrawShadows" toggles.
    static void SetUseEntityShaders(bool on);
    static bool GetUseEntityShaders();
    static void SetDrawShadows(bool on);
    static bool GetDrawShadows();
    // The running number behind the next entity's "#N" id.
    static int GetNextIdNumber();

    static constexpr int kInvulAlmostOverMs = 500;

protected:
    // The base update's three steps, in order.
    void UpdateBurning(int dt);
    void UpdatePoison(int dt);
    void ApplyPendingHPChange();
    // GetUpdateIsIdle but for the animation: every countdown of the base
    // update rests where it is, whatever the step that is not negative.
    bool GetCountdownsAreIdle() const;

    IEntityWorld* m_world;
    int m_handleKey = 0;
    int m_immunityMask = 0;
    CClampedCounter m_burn;
    CClampedCounter m_heat;
    int m_poisonPool = 0;
    int m_poisonDealt = 0;
    CClampedCounter m_sinceDamage;
    float m_damageLimiterLevel = 0.0f;
    float m_damageLimiterRate = 40000.0f;
    int m_pendingHPChange = 0;
    float m_secondaryThreshold = -1.0f;
    float m_explosiveThreshold = -1.0f;
    int m_flags = kDefaultEntityFlags;
    CClampedCounter m_invulnerability;
    bool m_armed = true;
    bool m_targetable = true;
    int m_burnSourceKey = 0;
    int m_killCategory = KC_DEFAULT;
    TeamId m_team = TEAM_NONE;
    bool m_pickup = false;
    bool m_building = false;
    bool m_invisible = false;
    bool m_dead = false;
    float m_mass = 0.0f;
    int m_poisonPeriod = 30000;
    float m_ringRadius = 0.0f;
    float m_cullRadius = -1.0f;
    int m_drawLayer = 6;
    float m_shadowOffset = 0.0f;
    float m_shadowAlpha = 0.4f;
    std::string m_id;
    int m_deathNoticeKind = DNK_NONE;
    CEntityRings* m_statusRings = nullptr; // owned by the subclass
    CRangeRing* m_rangeRing = nullptr;     // owned by the subclass
    ICommandable* m_commandable = nullptr; // a part of this entity
    IActivatable* m_activatable = nullptr; // a part of this entity
    CAnimationPlayer m_animation;
    CColour m_colour{1.0f, 1.0f, 1.0f, 1.0f};
    CShaderProgram* m_program;
    float m_angle = 0.0f;
    vect2f m_vel;
    vect2f m_knockBack;
    CClampedCounter m_hitPoints;
};

// The player's side, TEAM_BLUE.
inline CEntity::TeamId GetPlayerTeam()
{
    return TEAM_BLUE;
}

// Types that invulnerability never scales: 2, 4, 16, 256 and 512.
bool IsUnresistableDamage(int type);

// Where to aim a projectile of the given speed to meet a target moving at
// targetVel: five refinements of the lead. A speed that is not positive (or
// not finite) gives the target's position.
vect2f PredictInterceptPoint(const vect2f& shooter, float speed, const vect2f& targetPos,
                             const vect2f& targetVel);
