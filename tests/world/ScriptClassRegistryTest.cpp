// The hook through which each subsystem folder gives level scripts its entity
// classes: a folder of this test's own registers a small class family, and
// scripts must meet each entity as its most derived class, whatever order the
// classes were registered in.

#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "support/TestEntity.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/core/ScriptClassBinding.h"
#include "world/core/ScriptClassRegistry.h"
#include "script/LevelScriptManager.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The test's folder: a car, a tank that is a car, and an ant that is neither.
// The base's name sorts before its derived class's, so ordering by name alone
// would let the car win over the tank.
class CTestCar : public CTestEntity
{
public:
    using CTestEntity::CTestEntity;
    int GetWheels() const { return 4; }
};

class CTestTank : public CTestCar
{
public:
    using CTestCar::CTestCar;
    int GetArmour() const { return 80; }
};

class CTestAnt : public CTestEntity
{
public:
    using CTestEntity::CTestEntity;
};

// What the folder builds: kinds of the registered classes that are not
// registered themselves, as a turret is a human building. The binding library
// would find a registered class by the entity's own type, so only these show
// which registered class the script API picked.
class CParkedCar : public CTestCar
{
public:
    using CTestCar::CTestCar;
};

class CParkedTank : public CTestTank
{
public:
    using CTestTank::CTestTank;
};

luabind::scope BindCar(const char* name)
{
    return ScriptEntityClassBinding<CTestCar>(name).def("GetWheels", &CTestCar::GetWheels);
}

luabind::scope BindTank(const char* name)
{
    return ScriptEntityClassBinding<CTestTank>(name).def("GetArmour", &CTestTank::GetArmour);
}

enum ETestClass
{
    TC_CAR,
    TC_TANK,
    TC_ANT
};

ScriptEntityClass TestClass(ETestClass which)
{
    switch (which)
    {
    case TC_CAR:
        return MakeScriptEntityClass<CTestCar>("CTestCar", "ToCTestCar", &BindCar);
    case TC_TANK:
        return MakeScriptEntityClass<CTestTank>("CTestTank", "ToCTestTank", &BindTank);
    case TC_ANT:
        break;
    }
    return MakeScriptEntityClass<CTestAnt>("CTestAnt", nullptr);
}

// Every order in which the folder could register its three classes.
std::vector<std::vector<ETestClass>> AllRegistrationOrders()
{
    std::vector<ETestClass> order = {TC_ANT, TC_CAR, TC_TANK};
    std::vector<std::vector<ETestClass>> orders;
    do
        orders.push_back(order);
    while (std::next_permutation(order.begin(), order.end()));
    return orders;
}

std::string Describe(const std::vector<ETestClass>& order)
{
    std::string text;
    for (ETestClass which : order)
        text += std::string(TestClass(which).name) + " ";
    return text;
}

std::vector<std::string> Names(const CScriptClassRegistry& registry)
{
    std::vector<std::string> names;
    for (const ScriptEntityClass& known : registry.GetClasses())
        names.push_back(known.name);
    return names;
}

// The test folder's classes on the process's factory for the object's life,
// registered in the given order as app/ would at start-up.
class CTestFolderClasses
{
public:
    explicit CTestFolderClasses(const std::vector<ETestClass>& order)
    {
        for (ETestClass which : order)
            EXPECT_TRUE(Classes().Register(TestClass(which)));
    }
    ~CTestFolderClasses()
    {
        for (ETestClass which : {TC_CAR, TC_TANK, TC_ANT})
            Classes().Unregister(TestClass(which).name);
    }

private:
    static CScriptClassRegistry& Classes() { return CEntityFactory::GetInstance().GetScriptClasses(); }
};

TEST(ScriptClassRegistryTest, DerivedClassesComeFirstThenNamesWhateverTheRegistrationOrder)
{
    auto world = MakeHeadlessWorld();
    CParkedCar car(&EntitiesOf(*world));
    CParkedTank tank(&EntitiesOf(*world));
    CTestAnt ant(&EntitiesOf(*world));
    CTestEntity plain(&EntitiesOf(*world));
    for (const std::vector<ETestClass>& order : AllRegistrationOrders())
    {
        SCOPED_TRACE(Describe(order));
        CScriptClassRegistry registry;
        for (ETestClass which : order)
            ASSERT_TRUE(registry.Register(TestClass(which)));

        EXPECT_EQ(Names(registry), (std::vector<std::string>{"CTestTank", "CTestAnt", "CTestCar"}));
        ASSERT_NE(registry.FindClassOf(&tank), nullptr);
        EXPECT_STREQ(registry.FindClassOf(&tank)->name, "CTestTank");
        ASSERT_NE(registry.FindClassOf(&car), nullptr);
        EXPECT_STREQ(registry.FindClassOf(&car)->name, "CTestCar");
        ASSERT_NE(registry.FindClassOf(&ant), nullptr);
        EXPECT_STREQ(registry.FindClassOf(&ant)->name, "CTestAnt");
        EXPECT_EQ(registry.FindClassOf(&plain), nullptr);
        EXPECT_EQ(registry.FindClassOf(nullptr), nullptr);
    }
}

TEST(ScriptClassRegistryTest, ClashingOrIncompleteClassesAreRefusedWithALogLine)
{
    ScriptEntityClass nameless = TestClass(TC_CAR);
    nameless.name = "";
    ScriptEntityClass withoutPush = TestClass(TC_CAR);
    withoutPush.push = nullptr;
    ScriptEntityClass nameTaken = TestClass(TC_ANT);
    nameTaken.name = "CTestCar";
    ScriptEntityClass castTaken = TestClass(TC_TANK);
    castTaken.castName = "ToCTestCar";
    const struct
    {
        const char* what;
        ScriptEntityClass entry;
        const char* logged;
    } cases[] = {
        {"no name", nameless, "without a name"},
        {"no push", withoutPush, "without a name or its functions"},
        {"the base's own name", MakeScriptEntityClass<CTestEntity>("CEntity", nullptr), "CEntity is"},
        {"a name taken", nameTaken, "clashes with CTestCar"},
        {"a cast name taken", castTaken, "clashes with CTestCar"},
        {"one class under two names", MakeScriptEntityClass<CTestCar>("CTestAuto", "ToCTestAuto", &BindCar),
         "already bound as CTestCar"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CScriptClassRegistry registry;
        ASSERT_TRUE(registry.Register(TestClass(TC_CAR)));
        CLogCapture log;
        EXPECT_FALSE(registry.Register(c.entry));
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        EXPECT_EQ(Names(registry), std::vector<std::string>{"CTestCar"});
    }
}

TEST(ScriptClassRegistryTest, ScriptsMeetEachEntityAsItsMostDerivedRegisteredClass)
{
    for (const std::vector<ETestClass>& order : AllRegistrationOrders())
    {
        SCOPED_TRACE(Describe(order));
        CTestFolderClasses folder(order);
        auto world = MakeHeadlessWorld();
        // The world only keeps them alive for the script.
        auto add = [&world](CEntity* entity)
        {
            EntitiesOf(*world).AddEntity(entity, false);
            return entity;
        };
        luabind::object globals = LevelScriptOf(*world).GetGlobals();
        globals["tank"] = add(new CParkedTank(&EntitiesOf(*world)));
        globals["car"] = add(new CParkedCar(&EntitiesOf(*world)));
        globals["ant"] = add(new CTestAnt(&EntitiesOf(*world)));
        globals["plain"] = add(new CTestEntity(&EntitiesOf(*world)));

        CLogCapture log;
        EXPECT_TRUE(LevelScriptOf(*world).LoadBuffer(R"lua(
            -- Handed over as a plain entity pointer, each arrives as its class.
            assert(tank:GetArmour() == 80, "a tank has the tank's methods")
            assert(tank.GetWheels == nil, "the tank's Lua base is CEntity, not the car")
            assert(car:GetWheels() == 4, "a car has the car's methods")
            assert(car.GetArmour == nil, "a car is no tank")
            assert(ant:GetId() ~= nil and plain:GetId() ~= nil, "every class keeps the entity's methods")
            -- The casts are methods of every entity.
            assert(tank:ToCTestCar():GetArmour() == 80, "a tank cast to a car is still pushed as the tank")
            assert(tank:ToCTestTank():GetArmour() == 80, "a tank cast to itself")
            assert(car:ToCTestTank() == nil, "a car cast to a tank")
            assert(plain:ToCTestCar() == nil, "a plain entity cast to a car")
            assert(ant.ToCTestAnt == nil, "a class without a cast name adds no cast")
            assert(tank:ToCHuman() == nil, "the game's own casts stay beside the test folder's")
            assert(plain.ToCTestTank(nil) == nil, "a cast of nil")
        )lua"))
            << log.Text();
    }
}
} // namespace
