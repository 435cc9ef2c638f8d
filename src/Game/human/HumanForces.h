#pragma once

#include "human/AmmoPool.h"
#include "human/BuildFunds.h"
#include "world/contracts/HumanForces.h"

#include <string>
#include <vector>

class CGameWorld;
class IEntityWorld;

// The human side's classes as the world creates them, one per level (the
// human folder's service maker makes it), and the level's ammunition pool
// that the human entities share.
//
// The chopper, the marine, weapon crates and the campaign's start turret and
// medical pod are all real.
// The weapon tables are the marine classes' (build-point costs read from the
// constants each time, arrival delays derived from them). Main thread.
class CHumanForces : public IHumanForces
{
public:
    // The world must outlive the service.
    explicit CHumanForces(CGameWorld& world);

    CEntity* CreateMarine(const vect2f& pos, int weaponType, bool crateWeapon) override;
    CEntity* CreateChopper(const vect2f& pos, int order, const vect2f& target, const std::string& text) override;
    CEntity* CreateBareChopper(const vect2f& pos) override;
    CEntity* CreateWeaponCrate(const vect2f& pos, int weaponType, const vect2f& vel) override;
    CEntity* CreateStartMediPod(const vect2f& pos) override;
    CEntity* CreateStartTurret(const vect2f& pos) override;
    CEntity* CreateHealBot(CEntity* source, float range) override;
    void CollectSquadWeaponTypes(std::vector<int>& weaponTypes) const override;

    // The weapon class's build-point cost plus 20 s for the saboteur and
    // 10 s for every other class, with 1.5 s per build point.
    int GetArrivalDelay(int weaponType) const override;
    // The class's "...BPCost" constant (0 for the auto-rifle and unknown classes).
    int GetWeaponBPCost(int weaponType) const override;

    CAmmoPool& GetAmmoPool() { return m_ammo; }
    CBuildFunds& GetBuildFunds() { return m_funds; }

    // What crates give the player, and the feedback that goes with it.
    void ChangeBuildPoints(int delta);
    void ShowBuildPointGain();
    // A line of the HUD's announcements; false when nothing took it.
    bool AddAnnouncement(const std::string& text);
    // The command menu of the present selection is built again (a marine
    // changed its weapon).
    void RefreshCommandMenu();

    // The squad list's entries (empty slots included), and its marines that
    // are alive now: what the marines' shared regeneration divides by.
    int GetSquadSize() const;
    std::vector<CEntity*> GetLiveSquadMarines() const;

private:
    CGameWorld& m_world;
    IEntityWorld& m_entities;
    CAmmoPool m_ammo;
    CBuildFunds m_funds;
};
