#pragma once

#include "support/TestEntity.h"
#include "support/fakes/FakeMarine.h"
#include "world/contracts/Activatable.h"
#include "world/contracts/HumanForces.h"

#include <string>
#include <vector>

// Anything the factory makes that is not a marine.
class CFakeThing : public CTestEntity
{
public:
    CFakeThing(IEntityWorld* world, const vect2f& pos, std::string what, int number)
        : CTestEntity(world, pos), kind(std::move(what)), value(number)
    {
        SetTeam(TEAM_BLUE);
    }
    std::string kind;
    int value;
    vect2f target;
    CEntity* linked = nullptr;
};

// A pod: a marine hitches it by activating it, and it notes whether it stood
// in the world by then.
class CFakePod : public CFakeThing, public IActivatable
{
public:
    CFakePod(IEntityWorld* world, const vect2f& pos) : CFakeThing(world, pos, "medipod", 0)
    {
        SetActivatable(this);
    }
    bool CanActivate(CEntity* activator) override
    {
        linked = activator;
        linkedInWorld = addedTo != nullptr;
        return false;
    }
    bool GetIsActivationAvailable(CEntity*) const override { return true; }
    bool linkedInWorld = false;
};

// The human side as plain test entities: marines that record their orders,
// the rest as things of a kind. world: where they are made (a headless
// world's set-up fills it in).
class CFakeHumanForces : public IHumanForces
{
public:
    CFakeHumanForces() = default;
    explicit CFakeHumanForces(IEntityWorld* where) : world(where) {}

    CEntity* CreateMarine(const vect2f& pos, int weaponType, bool crate) override
    {
        auto* marine = new CFakeMarine(world, pos, weaponType, crate);
        marines.push_back(marine);
        return marine;
    }
    CEntity* CreateChopper(const vect2f& pos, int order, const vect2f& target, const std::string&) override
    {
        auto* chopper = new CFakeThing(world, pos, "chopper", order);
        chopper->target = target;
        choppers.push_back(chopper);
        return chopper;
    }
    CEntity* CreateBareChopper(const vect2f& pos) override
    {
        auto* chopper = new CFakeThing(world, pos, "chopper", -1);
        choppers.push_back(chopper);
        return chopper;
    }
    CEntity* CreateWeaponCrate(const vect2f& pos, int weaponType, const vect2f& vel) override
    {
        auto* crate = new CFakeThing(world, pos, "crate", weaponType);
        crate->SetVel(vel);
        crates.push_back(crate);
        return crate;
    }
    CEntity* CreateStartMediPod(const vect2f& pos) override
    {
        auto* pod = new CFakePod(world, pos);
        pods.push_back(pod);
        return pod;
    }
    CEntity* CreateStartTurret(const vect2f& pos) override
    {
        auto* turret = new CFakeThing(world, pos, "turret", 0);
        turrets.push_back(turret);
        return turret;
    }
    int GetArrivalDelay(int) const override { return arrivalDelay; }
    int GetWeaponBPCost(int weaponType) const override { return 10 * weaponType; }
    void CollectSquadWeaponTypes(std::vector<int>& weaponTypes) const override
    {
        weaponTypes.insert(weaponTypes.end(), squadWeapons.begin(), squadWeapons.end());
    }
    std::vector<int> squadWeapons; // what the squad's slots carry
    IEntityWorld* world = nullptr; // where it makes its entities
    int arrivalDelay = 20000;
    std::vector<CFakeMarine*> marines;
    std::vector<CFakeThing*> choppers;
    std::vector<CFakeThing*> crates;
    std::vector<CFakePod*> pods;
    std::vector<CFakeThing*> turrets;
};
