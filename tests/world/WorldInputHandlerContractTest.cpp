#include "world/contracts/WorldInputHandler.h"
#include "world/input/GameWorldInput.h"

#include "support/HeadlessWorld.h"
#include "support/fakes/FakeWorldInputHandler.h"

#include <gtest/gtest.h>

namespace
{
// The handler under test, in a level where nothing is selected yet.
template <class T> struct HandlerOver;
template <> struct HandlerOver<CFakeInputHandler>
{
    IWorldInputHandler& Get() { return handler; }
    CFakeInputHandler handler;
};
template <> struct HandlerOver<CGameWorldInput>
{
    IWorldInputHandler& Get() { return PlayerInputOf(*world); }
    HeadlessWorld world = MakeHeadlessWorld();
};

template <class T> class WorldInputHandlerContract : public ::testing::Test
{
protected:
    HandlerOver<T> under;
};

using Handlers = ::testing::Types<CFakeInputHandler, CGameWorldInput>;
TYPED_TEST_SUITE(WorldInputHandlerContract, Handlers);

// The drawing asks whether "Command:Activate" is enabled before it draws the
// activation wedges under the pointer: without a selection no order may read
// enabled, also once the step has refreshed the menu and the pointer targets.
TYPED_TEST(WorldInputHandlerContract, WithNothingSelectedNoOrderIsEnabled)
{
    IWorldInputHandler& handler = this->under.Get();
    const char* const orders[] = {"Command:Activate", "Command:Move", "Command:Attack", "Command:NoSuchOrder",
                                  ""};
    for (const char* order : orders)
        EXPECT_FALSE(handler.GetIsCommandEnabled(order)) << order;
    handler.RefreshCommandMenu();
    handler.OnPointerMoved(640, 360);
    handler.UpdatePointerTargets();
    for (const char* order : orders)
        EXPECT_FALSE(handler.GetIsCommandEnabled(order)) << order << " after a step";
}
} // namespace
