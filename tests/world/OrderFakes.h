#pragma once

// Stand-ins for what the player's orders reach: units that record their
// orders, activatable and towable objects, build menus and buttons of the
// HUD.

#include "ui/BuildButtonWidget.h"
#include "ui/WorldBuildMenu.h"
#include "ui/UIElement.h"
#include "world/contracts/BuildingPlacement.h"
#include "world/contracts/HumanBuilding.h"
#include "world/contracts/Towable.h"
#include "world/core/EntityConstants.h"

#include "support/fakes/FakeActivation.h"
#include "support/fakes/FakeBuildMenu.h"
#include "support/fakes/FakeCommandable.h"
#include "support/fakes/FakeHumanBuilding.h"
#include "support/fakes/FakeHumanForces.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "WorldTestSupport.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A unit of the player's side taking the given command types, the straight
// way to any point.
class CFakeUnit : public TFakeCommandable<CTestEntity>
{
public:
    CFakeUnit(IEntityWorld* world, const vect2f& pos,
              std::set<ECommandType> commandTypes = {CT_MOVE, CT_ATTACK, CT_ATTACKMOVE, CT_STOP, CT_REST,
                                                     CT_GRENADE, CT_RECYCLE, CT_ACTIVATE})
        : TFakeCommandable<CTestEntity>(world, pos)
    {
        types = std::move(commandTypes);
        SetTeam(TEAM_BLUE);
        SetNotable(true);
        SetCullRadius(1.0f);
        SetFlag(true, EF_IN_GRID);
    }
};

// A marine that also takes orders (upgrades, recycling, group selection),
// the straight way to any point.
class CFakeOrderMarine : public CFakeMarine
{
public:
    template <class... Args>
    explicit CFakeOrderMarine(Args&&... args) : CFakeMarine(std::forward<Args>(args)...)
    {
        types = {CT_MOVE, CT_ATTACK, CT_ATTACKMOVE, CT_RECYCLE, CT_ACTIVATE};
        pathDistance = -1.0f;
    }
};

// A hostile, notable entity.
class CFakeEnemy : public CTestEntity
{
public:
    CFakeEnemy(IEntityWorld* world, const vect2f& pos, bool building = false) : CTestEntity(world, pos)
    {
        SetTeam(TEAM_RED);
        SetNotable(true);
        SetCullRadius(1.0f);
        SetFlag(true, EF_IN_GRID);
        SetBuildingForTest(building);
    }
};

// Something to build or tow, labelled "Build"; available to anyone unless
// told otherwise. Its first working step ends the work.
class CFakeActivatable : public TFakeActivation<CTestEntity>, public ITowable
{
public:
    CFakeActivatable(IEntityWorld* world, const vect2f& pos, bool towableObject = false)
        : TFakeActivation<CTestEntity>(world, pos), towable(towableObject)
    {
        SetTeam(TEAM_BLUE);
        SetCullRadius(1.0f);
        SetFlag(true, EF_IN_GRID);
        verb = "Build";
    }
    CEntity* GetTower() const override { return towable ? tower : nullptr; }

    bool towable;
    CEntity* tower = nullptr;
};

// A building the factory makes for a placement, which a marine may build:
// offered to everyone, without a label.
using CFakeBuilding = TFakeActivation<CFakeHumanBuilding>;

class CFakeBuildButton : public CUIElement, public IUIBuildButton
{
public:
    explicit CFakeBuildButton(CUIParent* parent) : CUIElement(parent) {}
    void SetDisabled(bool off) override { disabled = off; }
    void SetIcon(const std::string& name) override { icon = name; }
    void SetText(const std::string& caption) override { text = caption; }
    void SetSelected(bool on) override { selected = on; }
    bool disabled = true;
    bool selected = false;
    std::string icon;
    std::string text = "unset";
};
