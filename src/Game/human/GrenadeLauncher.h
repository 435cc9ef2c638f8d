#pragma once

#include "engine/Vect2f.h"

class CEntity;

// A marine's grenades, a small part every marine holds by value: the frag
// grenades it throws when ordered (2 ammunition each), the automatic
// concussion ("mini") grenades it lobs at crowds under the mini-grenade
// upgrade (free), and, for the saboteur, proton fire in place of grenades,
// which turns the squad's ammunition into direct damage on a structure. Its
// only state is the cooldown it shares between them.
//
// Ammunition is the squad's pool (CAmmoPool); grenades are made by the
// effects' spawner, which lists them in the world's grenade list so that no
// two throws land on one spot. Main thread, inside the marine's update.
class CGrenadeLauncher
{
public:
    static constexpr int kGrenadeCooldownMs = 5000;
    static constexpr int kMiniCooldownMs = 4000;
    static constexpr int kProtonDamage = 3150;
    static constexpr float kThrowSpeed = 40.0f;
    static constexpr float kCrowdRadius = 7.0f;

    // owner: the marine, which outlives the launcher.
    CGrenadeLauncher(CEntity* owner, float range);

    // --- set by the marine as its weapon class changes ------------------------------------
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    void SetMiniEnabled(bool enabled) { m_miniEnabled = enabled; }
    void SetProtonMode(bool proton) { m_protonMode = proton; }
    void SetRange(float range) { m_range = range; }
    // Factors of the 5000 ms grenade (and proton) and 4000 ms mini cooldowns.
    void SetCooldownScales(float grenade, float mini)
    {
        m_grenadeCooldownScale = grenade;
        m_miniCooldownScale = mini;
    }
    bool GetProtonMode() const { return m_protonMode; }
    float GetRange() const { return m_range; }
    bool GetIsReady() const { return m_cooldown == 0; }
    int GetCooldown() const { return m_cooldown; }
    int GetCooldownPeriod() const { return m_cooldownPeriod; }

    // Counts the cooldown down, never below 0.
    void UpdateCooldown(int dt);
    // The mini-grenade upgrade is active and this marine may use it.
    bool GetIsMiniGrenadeReady() const;

    // --- what the marine asks of it -------------------------------------------------------
    // An ordered attack: proton fire on a structure in proton mode, else a
    // frag grenade, each only when its checks pass (cooldown, range, cost,
    // no wall in the way, no other grenade landing there).
    void TryAttack(CEntity* target);
    // A mini grenade at the target, aimed at the middle of the crowd around
    // it; the farther the throw, the bigger the crowd it needs unless the
    // target itself may be targeted.
    void TryMiniGrenade(CEntity* target);
    // When ready: a mini grenade at the nearest enemy within range.
    void AutoMiniGrenade();
    // Throws a grenade of the kind (0 frag, 1 mini) at the point and starts
    // the cooldown; null when cooling down, short of ammunition or when no
    // grenade could be made.
    CEntity* Toss(const vect2f& point, int kind);
    // Burns ammunition into pulses of damage on the target until the pool
    // or the target gives out; nothing while cooling down.
    void ProtonFire(CEntity* target);

    // The enemies within 7 of the aim, counted; aim moves to their middle
    // (at most the range away), or to the target when there are none.
    int CountEnemiesNear(vect2f& aim, const CEntity* target) const;

    // 2 ammunition for a frag grenade, nothing for any other kind.
    static int GetGrenadeCost(int kind) { return kind == 0 ? 2 : 0; }
    static int GetProtonCost() { return 1; }

private:
    // The lead on the target, in range; false when out of range or not ready.
    bool Aim(CEntity* target, vect2f& aim) const;
    bool GetIsClearThrow(const vect2f& aim) const;
    int GetResources() const;
    void StartCooldown(int base);

    CEntity* m_owner;
    bool m_enabled = true;
    bool m_miniEnabled = true;
    bool m_protonMode = false;
    float m_grenadeCooldownScale = 1.0f;
    float m_miniCooldownScale = 1.0f;
    int m_cooldownPeriod = kGrenadeCooldownMs;
    int m_cooldown = 0;
    float m_range;
};
