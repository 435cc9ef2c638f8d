#pragma once

#include "support/TestEntity.h"
#include "world/contracts/HumanBuilding.h"
#include "world/core/EntityConstants.h"

#include <string>
#include <utility>
#include <vector>

// A building of the player's side on plain fields: its kind (note name and
// placement key), price and status as the test sets them; what it was asked
// to do changes that status and lands in its log.
class CFakeHumanBuilding : public CTestEntity, public IHumanBuilding
{
public:
    enum Status
    {
        PLANNED,
        CONSTRUCTING,
        COMPLETE,
        RUINED,
    };
    CFakeHumanBuilding(IEntityWorld* world, const vect2f& pos, std::string kindName = "Building",
                       int variantNumber = 0)
        : CTestEntity(world, pos), kind(std::move(kindName)), variant(variantNumber)
    {
        SetTeam(TEAM_BLUE);
        SetBuildingForTest(true);
        SetFlag(true, EF_IN_GRID);
    }

    bool GetIsConstructing() const override { return status == CONSTRUCTING; }
    bool GetIsComplete() const override { return status == COMPLETE; }
    bool GetIsOperational() const override { return status == COMPLETE && !GetIsDead(); }
    bool GetIsInfested() const override { return GetTeam() == TEAM_RED; }
    int GetBPCost() const override { return cost; }
    std::string GetNoteName() const override { return kind; }
    std::string GetBuildingKey() const override { return kind; }
    void Recycle() override
    {
        ++recycled;
        calls.push_back("recycle");
    }
    void CompleteBuilding() override
    {
        status = COMPLETE;
        calls.push_back("complete");
    }
    void Infest(bool withTentacle) override
    {
        SetTeam(TEAM_RED);
        status = COMPLETE;
        calls.push_back(withTentacle ? "infest" : "infest-alone");
    }

    std::string kind;
    int variant;
    int cost = 0;
    Status status = PLANNED;
    int recycled = 0;
    std::vector<std::string> calls;
};
