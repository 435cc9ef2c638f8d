#include "engine/KeyBindings.h"
#include "engine/Preferences.h"
#include "online/Profile.h"
#include "support/GLTestContext.h"
#include "support/HeadlessWorld.h"
#include "world/level/GameWorld.h"
#include "support/fakes/FakeMutationManager.h"
#include "world/core/Entity.h"
#include "world/input/GameWorldInput.h"
#include "world/level/PlayerInputParts.h"
#include "world/core/WorkerPool.h"
#include "world/draw/WorldCamera.h"

#include "OrderFakes.h"
#include "support/fakes/FakeWorldHud.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// Entering needs a GL context but no window of the game's own.
class WorldEnterTest : public CGLTest
{
protected:
    void SetUp() override
    {
        CGLTest::SetUp();
        m_saved = Preferences::GetInstance();
    }
    void TearDown() override
    {
        Preferences::GetInstance() = m_saved;
        CEntity::SetUseEntityShaders(true);
        CEntity::SetDrawShadows(true);
        CGLTest::TearDown();
    }

    Preferences m_saved;
};
} // namespace

TEST_F(WorldEnterTest, EnteringSetsTheDrawingStateThePoolTheZoomLimitAndTheSwitches)
{
    Preferences& preferences = Preferences::GetInstance();
    preferences.SetThreadCount(3);
    preferences.SetWorldDetail(4);
    preferences.SetCursor(false);
    preferences.SetToggle("UseEntityShaders", false);
    preferences.SetToggle("DrawShadows", true);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 0);

    auto world = MakeHeadlessWorld();
    world->Enter(ENTER_NEW);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0] + clear[1] + clear[2] + clear[3], 4.0f);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    GLint source = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(world->GetWorkers().GetWorkerCount(), 2);
    EXPECT_FLOAT_EQ(world->GetCamera().GetMaxScale(), 15.0f / 4.0f);
    // Sprites keep their size in the level whatever the detail: the scale
    // comes from the undivided zoom limit, so a marine's muzzle (a sprite
    // offset) is where it is on every player's machine.
    EXPECT_FLOAT_EQ(world->GetBaseSpriteScale(), 1.0f / 15.0f);
    EXPECT_TRUE(world->GetHideSystemCursor());
    EXPECT_FALSE(CEntity::GetUseEntityShaders());
    EXPECT_TRUE(CEntity::GetDrawShadows());

    // Entering again (back from the game menu) with other settings: the pool
    // follows, the zoom limit only ever comes down, a detail of 0 counts as 1.
    preferences.SetThreadCount(1);
    preferences.SetWorldDetail(0);
    preferences.SetToggle("DrawShadows", false);
    world->Enter(ENTER_AFTER_POP);
    EXPECT_EQ(world->GetWorkers().GetWorkerCount(), 0);
    EXPECT_FLOAT_EQ(world->GetCamera().GetMaxScale(), 15.0f / 4.0f);
    EXPECT_FALSE(CEntity::GetDrawShadows());

    preferences.SetWorldDetail(9);
    auto other = MakeHeadlessWorld();
    other->Enter(ENTER_NEW);
    EXPECT_FLOAT_EQ(other->GetCamera().GetMaxScale(), 15.0f / 4.0f);
    preferences.SetWorldDetail(2);
    auto third = MakeHeadlessWorld();
    third->Enter(ENTER_NEW);
    EXPECT_FLOAT_EQ(third->GetCamera().GetMaxScale(), 7.5f);
}

// The world is built with no bindings at all; the player's own come from the
// profile when the level is entered, so the shipped keys pause the game and
// bind and select control groups.
TEST_F(WorldEnterTest, EnteringLoadsThePlayersKeyBindingsFromTheProfile)
{
    CProfile& profile = CProfile::GetInstance();
    profile.Clear();
    profile.Parse("<Profile><Name>Keys</Name></Profile>");
    TiXmlDocument defaults;
    ASSERT_TRUE(defaults.LoadFile(std::string(KRELVANE_GAME_DIR) + "/Data/def_keybinds.xml"));
    ASSERT_TRUE(profile.SetSection(defaults.RootElement()->Clone()->ToElement()));
    CFakeMutationManager mutations;
    auto world =
        MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(), Attach<IMutationManager>(&mutations));
    CGameWorldInput input(PlayerInputPartsOf(*world));
    CFakeHud hud;
    world->SetInputHandler(&input);
    world->SetHud(&hud);
    world->GetCamera().SetMousePosition(640, 360);
    EXPECT_EQ(world->GetKeyBindings().GetKeyForEvent("TogglePauseGame"), 0);
    world->Enter(ENTER_NEW);
    EXPECT_EQ(world->GetKeyBindings().GetKeyForEvent("TogglePauseGame"), SDLK_p);

    auto press = [&](int32_t key, bool pressed)
    {
        world->OnKey(key, 0, pressed, false);
        world->Update(16);
    };
    press(SDLK_p, true);
    press(SDLK_p, false);
    EXPECT_TRUE(world->GetIsPaused());
    press(SDLK_p, true);
    press(SDLK_p, false);
    EXPECT_FALSE(world->GetIsPaused());

    auto* unit = new CFakeUnit(world.get(), vect2f(100.0f, 100.0f));
    world->AddEntity(unit, true);
    world->MergePendingEntities();
    world->GetSelection() = {EHandle<>(unit)};
    press(SDLK_LCTRL, true);
    press(SDLK_1, true);
    press(SDLK_1, false);
    press(SDLK_LCTRL, false);
    ASSERT_EQ(mutations.notices.size(), 1u);
    EXPECT_EQ(mutations.notices[0].text, "Group 1 Bound");
    world->GetSelection().clear();
    press(SDLK_1, true);
    press(SDLK_1, false);
    ASSERT_EQ(world->GetSelection().size(), 1u);
    EXPECT_EQ(world->GetSelection()[0].GetPtr(), unit);

    // A profile without the section leaves the bindings as they were.
    profile.Clear();
    profile.Parse("<Profile><Name>Bare</Name></Profile>");
    ASSERT_EQ(profile.GetSection(CProfile::kKeyBindingsSection), nullptr);
    world->Enter(ENTER_AFTER_POP);
    EXPECT_EQ(world->GetKeyBindings().GetKeyForEvent("TogglePauseGame"), SDLK_p);
    profile.Clear();
    world->SetInputHandler(nullptr);
    world->SetHud(nullptr);
}
