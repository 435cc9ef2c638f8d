/*
 * Provides test doubles for the human side's interfaces, which answer queries from public fields
 * and log the commands they receive in other public fields. A test sets the fields up, runs the
 * world code and then reads the log back. The factory builds its entities in the world it was
 * given and, except for after-images, keeps a raw pointer to each in the list for its kind. It
 * does not add the entity to the world, so that step is left to whoever called it.
 */
#pragma once

// Stand-ins for the human side: a marine that records its orders, and a
// factory that makes marines, choppers and crates as plain test entities.

#include "world/Commandable.h"
#include "world/GameWorld.h"
#include "world/HumanForces.h"

#include "WorldTestSupport.h"

#include <set>
#include <string>
#include <vector>

// Getters and setters work on the same public fields, so a test can write weapon or crateWeapon
// directly and the world code sees the change at its next query.
class CFakeMarine : public CTestEntity, public IMarine, public ICommandable
{
public:
    CFakeMarine(CGameWorld* world, const vect2f& pos, int weaponType, bool crate)
        : CTestEntity(world, pos), weapon(weaponType), crateWeapon(crate)
    {
        SetTeam(TEAM_BLUE);
    }
    int GetWeaponType() const override { return weapon; }
    void SetWeaponType(int weaponType) override { weapon = weaponType; }
    bool GetHasCrateWeapon() const override { return crateWeapon; }
    void SetIsCrateWeapon(bool crate) override { crateWeapon = crate; }
    void MakeAutoMarine() override { autoMarine = true; }
    // Holds the duration while spawning and -1 once it is switched off. The field starts at 0, so
    // a call with true and 0 looks the same as no call.
    void SetSpawnState(bool spawning, int ms) override { spawnState = spawning ? ms : -1; }
    void CommandAssaultTo(const vect2f& pos) override { assaults.push_back(pos); }
    void RestartIdleNotice() override { ++idleRestarts; }
    void AddSuperInspiration(int ms) override { inspiration += ms; }
    void RecycleWeapon() override { recycled = true; }
    void AddAmmoFraction() override { ++ammoRefills; }
    void OnSelected() override { ++selected; }
    // Without a route, out is left as the caller passed it, so only a true result makes it usable.
    bool GetOrderRoute(MarineRoute& out) const override
    {
        if (!hasRoute)
            return false;
        out = route;
        // Replaces whatever position the stored route has, so the route starts at the marine even
        // after a test has moved it.
        out.position = GetPos();
        return true;
    }
    void GetGrenadeTargets(std::vector<int>& keys) const override
    {
        // Appends without clearing, so keys from several marines can gather in one vector,
        // duplicates included.
        keys.insert(keys.end(), grenadeTargets.begin(), grenadeTargets.end());
    }
    void GetCommandTypes(std::set<int>& types) const override
    {
        // Merges into the caller's set, where a type shared by several marines appears once.
        types.insert(commandTypes.begin(), commandTypes.end());
    }
    void IssueCommand(int type, const vect2f& position, const std::vector<EHandle<>>& targets,
                      bool flag) override
    {
        orders.push_back({type, position, targets, flag});
    }

    int weapon;
    bool crateWeapon;
    bool autoMarine = false;
    int spawnState = 0;
    std::vector<vect2f> assaults;
    int idleRestarts = 0;
    int inspiration = 0;
    bool recycled = false;
    int ammoRefills = 0;
    int selected = 0;
    // What its order-path markers and grenade wedges show.
    bool hasRoute = false;
    MarineRoute route;
    std::vector<int> grenadeTargets;
    std::vector<int> commandTypes;
    struct Order
    {
        int type;
        vect2f position;
        std::vector<EHandle<>> targets;
        bool flag;
    };
    std::vector<Order> orders;
};

// Anything the factory makes that is not a marine.
class CFakeThing : public CTestEntity
{
public:
    CFakeThing(CGameWorld* world, const vect2f& pos, std::string what, int number)
        : CTestEntity(world, pos), kind(std::move(what)), value(number)
    {
        SetTeam(TEAM_BLUE);
    }
    std::string kind;
    // Depends on the maker: the order for a chopper, the weapon type for a crate, 0 for the
    // others.
    int value;
    vect2f target;
    // The tower a medipod was made for, null on the other kinds; it is not owned.
    CEntity* linked = nullptr;
};

class CFakeHumanForces : public IHumanForces
{
public:
    explicit CFakeHumanForces(CGameWorld* world) : m_world(world) {}

    CEntity* CreateMarine(const vect2f& pos, int weaponType, bool crate) override
    {
        auto* marine = new CFakeMarine(m_world, pos, weaponType, crate);
        marines.push_back(marine);
        return marine;
    }
    CEntity* CreateChopper(const vect2f& pos, int order, const vect2f& target, const std::string&) override
    {
        auto* chopper = new CFakeThing(m_world, pos, "chopper", order);
        chopper->target = target;
        choppers.push_back(chopper);
        return chopper;
    }
    CEntity* CreateWeaponCrate(const vect2f& pos, int weaponType, const vect2f& vel) override
    {
        auto* crate = new CFakeThing(m_world, pos, "crate", weaponType);
        crate->SetVel(vel);
        crates.push_back(crate);
        return crate;
    }
    CEntity* CreateStartMediPod(const vect2f& pos, CEntity* tower) override
    {
        auto* pod = new CFakeThing(m_world, pos, "medipod", 0);
        pod->linked = tower;
        pods.push_back(pod);
        return pod;
    }
    CEntity* CreateStartTurret(const vect2f& pos) override
    {
        auto* turret = new CFakeThing(m_world, pos, "turret", 0);
        turrets.push_back(turret);
        return turret;
    }
    CEntity* CreateAfterImage(CEntity* marine) override
    {
        // Takes the marine's position at the moment of the call, so marine must not be null. No
        // list records the result; the returned pointer is the only way to it.
        return new CFakeThing(m_world, marine->GetPos(), "afterimage", 0);
    }
    int GetArrivalDelay(int) const override { return arrivalDelay; }
    int GetWeaponBPCost(int weaponType) const override { return 10 * weaponType; }
    // The two upgrade sets have opposite senses: while both are empty, no upgrade is active and
    // every upgrade is unlocked.
    bool GetIsUpgradeActive(int upgrade) const override { return upgrades.count(upgrade) != 0; }
    bool GetIsUpgradeUnlocked(int upgrade) const override { return locked.count(upgrade) == 0; }
    CEntity* FindNearestTeleBeacon(const vect2f&, bool costFilter) const override
    {
        // The condition covers both flags, so an unaffordable beacon is hidden only when
        // costFilter is set; with costFilter false it is still returned.
        return costFilter && !beaconAffordable ? nullptr : beacon;
    }
    float GetTeleportRange() const override { return 70.0f; }
    void TeleportIn(CEntity* from, CEntity* marine, const vect2f& pos) override
    {
        // Only records the request; the marine stays where it was.
        teleports.push_back({from, marine, pos});
    }
    CEntity* FindNearestBunker(const vect2f&) const override { return bunker; }
    bool IsRespawnSourceReady(const CEntity*) const override { return sourcesReady; }

    struct Teleport
    {
        CEntity* beacon;
        CEntity* marine;
        vect2f pos;
    };
    int arrivalDelay = 20000;
    std::set<int> upgrades;
    std::set<int> locked;
    CEntity* beacon = nullptr;
    bool beaconAffordable = true;
    CEntity* bunker = nullptr;
    bool sourcesReady = true;
    // Entries are never erased here, so a pointer must not be followed after the world has removed
    // its entity.
    std::vector<CFakeMarine*> marines;
    std::vector<CFakeThing*> choppers;
    std::vector<CFakeThing*> crates;
    std::vector<CFakeThing*> pods;
    std::vector<CFakeThing*> turrets;
    std::vector<Teleport> teleports;

private:
    CGameWorld* m_world;
};
