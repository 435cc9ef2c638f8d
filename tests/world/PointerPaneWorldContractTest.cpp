#include "ui/PointerPaneWorld.h"
#include "world/core/EntityHandleTable.h"
#include "world/core/EntityWorld.h"
#include "world/hud/PointerPaneView.h"
#include "world/input/GameWorldInput.h"

#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakePointerPaneWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
// The level under test, with a way to put an entity into it and to let one
// die, as the pointer pane meets them: by the key the world hands the pane.
template <class T> struct LevelOver;
template <> struct LevelOver<CFakePointerPaneWorld>
{
    IPointerPaneWorld& Get() { return level; }
    int Place(const vect2f& position, float radius) { return level.Make(++m_lastKey, position, radius); }
    void Kill(int key) { level.Forget(key); }

    CFakePointerPaneWorld level;

private:
    int m_lastKey = 0;
};
template <> struct LevelOver<CPointerPaneView>
{
    IPointerPaneWorld& Get() { return view; }
    int Place(const vect2f& position, float radius)
    {
        auto* entity = new CTestEntity(&EntitiesOf(*world), position);
        entity->SetCullRadius(radius);
        EntitiesOf(*world).AddEntity(entity, true);
        return entity->GetHandleKey();
    }
    void Kill(int key) { EntitiesOf(*world).GetEntityHandleTable().Find(key)->Kill(); }

    HeadlessWorld world = MakeHeadlessWorld(400.0f, 300.0f);
    CPointerPaneView view{EntitiesOf(*world), CameraOf(*world), PlayerInputOf(*world), [] { return false; }};
};

template <class T> class PointerPaneWorldContract : public ::testing::Test
{
protected:
    LevelOver<T> level;
};

using Levels = ::testing::Types<CFakePointerPaneWorld, CPointerPaneView>;
TYPED_TEST_SUITE(PointerPaneWorldContract, Levels);

// The pane keeps a key, never the entity: each living entity needs a key of
// its own that finds it where it stands, with the radius its ring is drawn at.
TYPED_TEST(PointerPaneWorldContract, EachEntityHasAKeyOfItsOwnThatLocatesIt)
{
    IPointerPaneWorld& level = this->level.Get();
    const vect2f spots[] = {vect2f(120.0f, 90.0f), vect2f(200.0f, 150.0f), vect2f(250.0f, 100.0f)};
    std::set<int> keys;
    for (int i = 0; i < 3; ++i)
    {
        const int key = this->level.Place(spots[i], 4.0f + i);
        EXPECT_NE(key, 0) << "entity " << i;
        keys.insert(key);
        vect2f position;
        float radius = 0.0f;
        ASSERT_TRUE(level.LocateEntity(key, position, radius)) << "entity " << i;
        EXPECT_EQ(position, spots[i]);
        EXPECT_FLOAT_EQ(radius, 4.0f + i);
    }
    EXPECT_EQ(keys.size(), 3u);
}

// No entity has key 0, and a pointer whose entity died is dropped because its
// key stops locating anything; the answer must also leave the pointer's last
// anchor alone.
TYPED_TEST(PointerPaneWorldContract, NoKeyAndTheKeyOfAGoneEntityLocateNothing)
{
    IPointerPaneWorld& level = this->level.Get();
    const int key = this->level.Place(vect2f(150.0f, 120.0f), 5.0f);
    this->level.Kill(key);
    for (int asked : {0, key})
    {
        vect2f position(7.0f, 8.0f);
        float radius = 3.0f;
        EXPECT_FALSE(level.LocateEntity(asked, position, radius)) << "key " << asked;
        EXPECT_EQ(position, vect2f(7.0f, 8.0f)) << "key " << asked;
        EXPECT_FLOAT_EQ(radius, 3.0f) << "key " << asked;
    }
}

// The pane draws a ring of the projected radius around the projected anchor:
// the two projections must agree, or rings miss their entities when the
// camera zooms.
TYPED_TEST(PointerPaneWorldContract, PointsAndLengthsProjectAtOneScale)
{
    IPointerPaneWorld& level = this->level.Get();
    const vect2f a(100.0f, 100.0f);
    for (const vect2f& offset : {vect2f(30.0f, 0.0f), vect2f(0.0f, 30.0f), vect2f(18.0f, 24.0f)})
    {
        const vect2f apart = level.WorldToScreen(a + offset) - level.WorldToScreen(a);
        EXPECT_NEAR(std::sqrt(apart.x * apart.x + apart.y * apart.y), level.WorldToScreenLength(30.0f), 1e-3f)
            << offset.x << "," << offset.y;
    }
    EXPECT_FLOAT_EQ(level.WorldToScreenLength(0.0f), 0.0f);
}
} // namespace
