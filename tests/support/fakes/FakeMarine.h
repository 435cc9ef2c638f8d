#pragma once

#include "support/TestEntity.h"
#include "support/fakes/FakeCommandable.h"
#include "world/contracts/HumanForces.h"
#include "world/core/EntityConstants.h"

#include <limits>
#include <string>
#include <vector>

// A marine that records its orders (TFakeCommandable) and what the world's
// squad code did to it, and shows the order route and grenade targets the
// test gives it. Its path distance is the interface's default, infinite,
// unless the test gives it one.
class CFakeMarine : public TFakeCommandable<CTestEntity>, public IMarine
{
public:
    CFakeMarine(IEntityWorld* world, const vect2f& pos, int weaponType, bool crate)
        : TFakeCommandable<CTestEntity>(world, pos), weapon(weaponType), crateWeapon(crate)
    {
        SetTeam(TEAM_BLUE);
        pathDistance = std::numeric_limits<float>::infinity();
    }
    int GetWeaponType() const override { return weapon; }
    void SetWeaponType(int weaponType) override { weapon = weaponType; }
    bool GetHasCrateWeapon() const override { return crateWeapon; }
    void SetIsCrateWeapon(bool crate) override { crateWeapon = crate; }
    void MakeAutoMarine() override { autoMarine = true; }
    bool GetIsPlayerControlled() const override { return !autoMarine; }
    // Counted, and on the aliens' team as the real marine goes.
    void Infest() override
    {
        ++infestations;
        SetTeam(TEAM_RED);
    }
    void SetSpawnState(bool spawning, int ms) override { spawnState = spawning ? ms : -1; }
    void MoveTo(const vect2f& point) override { moves.push_back(point); }
    void CommandAssaultTo(const vect2f& pos) override { assaults.push_back(pos); }
    void PostIdleNotice() override { ++idlePosts; }
    void SetAutoHunt(bool on, int delayMs) override { huntDelay = on ? delayMs : -1; }
    void AddInspiration(int ms) override { inspiration += ms; }
    void RecycleWeapon() override { recycled = true; }
    void AddAmmoFraction() override { ++ammoRefills; }
    bool GetOrderRoute(MarineRoute& out) const override
    {
        if (!hasRoute)
            return false;
        out = route;
        out.position = GetPos();
        return true;
    }
    void CollectGrenadeTargets(std::vector<int>& keys) const override
    {
        keys.insert(keys.end(), grenadeTargets.begin(), grenadeTargets.end());
    }

    int weapon;
    bool crateWeapon;
    bool autoMarine = false;
    int infestations = 0;
    int spawnState = 0;
    std::vector<vect2f> moves;
    std::vector<vect2f> assaults;
    int idlePosts = 0;
    int huntDelay = -1; // ms it stands before it hunts; -1: it does not
    int inspiration = 0;
    bool recycled = false;
    int ammoRefills = 0;
    // What its order-path markers and grenade wedges show.
    bool hasRoute = false;
    MarineRoute route;
    std::vector<int> grenadeTargets;
};
