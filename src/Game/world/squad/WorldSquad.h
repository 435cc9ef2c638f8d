#pragma once

#include "engine/Vect2f.h"
#include "world/contracts/SquadSlot.h"
#include "world/core/EHandle.h"

#include <functional>
#include <vector>

class CEntity;
class CWorldCamera;
class CWorldCounters;
class CWorldHudLink;
class IEntityWorld;
class IWorldHud;

// The player's squad: one slot per marine the player owns, whether it lives,
// waits to respawn or is still arriving, and what brings marines back: the
// respawns at bunkers, beacons and points, the reinforcement chopper with its
// cooldown, the marine price of the spawn panel, and the chopper strike with
// its falling price. Owned by the world (CGameWorld::GetSquad); the step
// calls UpdateRespawns and UpdateChopperPrice at their places in its order.
//
// Marines are made by the human side (IHumanForces, a service); without it
// nothing is made and the calls log. Every random draw goes through the
// game's one generator in a fixed order, so replays see the same squad.
// Main thread.
class CWorldSquad
{
public:
    // The chopper strike's price falls by one every period while the upgrade is on.
    static constexpr int kChopperCostPeriodMs = 4500;

    // What the squad asks of the world beyond the entity view (each may be
    // empty: a missing HUD, buff or anchor is then none).
    struct Hooks
    {
        // The world's HUD seam, which may change or be null.
        std::function<IWorldHud*()> hud;
        // A campaign buff bought for this mission ("CampaignBuff:<name>").
        std::function<bool(const char* buff)> isBuffOn;
        // Where marines respawn and dropped crates land: the nearest complete
        // bunker, the nearest respawn source that can serve, the marines' point
        // closest to being lost, the nearest usable teleport beacon (for a
        // kind other than 0, a weapon type: one that can send such a marine
        // now).
        std::function<CEntity*(const vect2f&)> nearestBunker;
        std::function<CEntity*(const vect2f&)> nearestRespawnSource;
        std::function<CEntity*(const vect2f&)> marinePointByProgress;
        std::function<CEntity*(const vect2f&, int kind)> nearestTeleBeacon;
    };

    // The world and its parts must outlive the squad.
    CWorldSquad(IEntityWorld& world, CWorldCounters& counters, CWorldHudLink& hudLink,
                const CWorldCamera& camera, Hooks hooks);
    CWorldSquad(const CWorldSquad&) = delete;
    CWorldSquad& operator=(const CWorldSquad&) = delete;

    // --- the slots ---------------------------------------------------------------------------------
    std::vector<SquadSlot>& GetSlots() { return m_slots; }
    const std::vector<SquadSlot>& GetSlots() const { return m_slots; }
    // Squad slots, live or not.
    int GetSize() const { return static_cast<int>(m_slots.size()); }
    // The live marine of a slot, or null. The slot services (refresh,
    // revoke, shared damage, refill) take the slot's marine as long as the
    // world has it (SquadSlot::GetMarine), a marine killed this step too.
    CEntity* GetSquadMarine(const SquadSlot& slot) const;
    // Copies position, weapon and crate flag of every live squad marine into its slot.
    void RefreshSquadSlots();
    // Appends every slot's weapon type, in slot order.
    void CollectSquadWeaponTypes(std::vector<int>& weaponTypes) const;
    // A weapon upgrade was lost: its carriers fall back to the auto-rifle,
    // and every slot that recorded it is refunded the price difference.
    void RevokeWeaponType(int weaponType);
    // amount / live squad marines (truncated) to each live squad marine.
    void DamageSquadEvenly(int amount);
    // A fifth of the ammunition capacity to every live squad marine strictly
    // inside the radius with a clear line from the centre.
    void RefillAmmoInRadius(const vect2f& centre, float radius);

    // --- making and calling back marines ----------------------------------------------------------
    // Marines on a circle of 5 around the centre, then the campaign's start
    // buffs. A count of 0 or less does nothing.
    void AddMarines(const vect2f& centre, int count);
    // A marine the script made and added itself.
    void AddMarineToSquad(CEntity* marine);
    // Calls back the last marine of the squad for a refund of its price.
    void DespawnMarine();
    // The centre of the largest group of live squad marines; fallback when
    // none lives.
    vect2f FindLandingSpot(float radius, const vect2f& fallback) const;
    // "MarineSpawnGroup" of the HUD: buy and call-back buttons, the price,
    // and its place beside "MarineTabGroup".
    void RefreshMarineSpawnPanel();
    int GetMarinePrice() const { return m_marinePrice; }
    void SetMarinePrice(int price) { m_marinePrice = price; }

    // --- respawns and reinforcements ---------------------------------------------------------------
    // The step's respawns: empty slots start their countdown (a ready
    // teleport beacon nearby sends a stand-in at once), and a slot whose
    // countdown ran out gets its marine by reinforcement chopper (with the
    // upgrade and the ammunition for it) or at the nearest anchor.
    void UpdateRespawns(int dt);
    // Called by the reinforcement chopper once it has landed.
    void OnReinforcementChopperArrived(const vect2f& pos);
    int GetReinforcementCooldown() const { return m_reinforcementCooldown; }
    CEntity* GetReinforcementChopper() const { return m_reinforcementChopper.GetPtr(); }
    int GetLastReinforcementCost() const { return m_lastReinforcementCost; }

    // --- chopper strikes ---------------------------------------------------------------------------
    // The first is free, then the price starts at 10 and falls by one every
    // 4.5 s while the chopper upgrade is active.
    void ChopperStrike(const vect2f& target);
    // The step's fall of the price.
    void UpdateChopperPrice(int dt);
    int GetChopperCost() const { return m_chopperCost; }
    void SetChopperCost(int cost) { m_chopperCost = cost; }

private:
    bool RespawnAtAnchor(SquadSlot& slot);
    IWorldHud* GetHud() const { return m_hooks.hud ? m_hooks.hud() : nullptr; }
    bool IsBuffOn(const char* buff) const { return m_hooks.isBuffOn && m_hooks.isBuffOn(buff); }
    bool GetIsUpgradeActive(int upgrade) const;
    vect2f GetMapSize() const;

    IEntityWorld& m_world;
    CWorldCounters& m_counters;
    CWorldHudLink& m_hudLink;
    const CWorldCamera& m_camera;
    Hooks m_hooks;

    std::vector<SquadSlot> m_slots;
    int m_chopperCost = 0;
    int m_chopperCountdown = kChopperCostPeriodMs;
    int m_reinforcementCooldown = 0;
    // The next marine's price in BP ("StartingMarineCostBP" at first).
    int m_marinePrice;
    EHandle<> m_reinforcementChopper;
    int m_lastReinforcementCost = 0;
};
