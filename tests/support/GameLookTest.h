#pragma once

#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "support/GLTestContext.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

// A GL test that draws as the game does: a context of the given size with
// the built game folder's shaders and atlases, its constants and colours,
// and no software cursor in the read-back. A derived fixture that makes more
// (a world, fonts) drops it in its own TearDown and then calls this one's, so
// the next test starts from nothing of this one's.
class CGameLookTest : public CGLTest
{
protected:
    CGameLookTest(int width, int height) : m_width(width), m_height(height) {}

    void SetUp() override;
    void TearDown() override;

    // The screens' window size in the preferences (screens scale themselves
    // by it) and the game's fonts, both undone by TearDown.
    void UseGameFonts();
    // The key bindings a new profile starts with, in the profile the input
    // reads them from; TearDown leaves the profile to the derived fixture.
    // Call through ASSERT_NO_FATAL_FAILURE.
    void UseDefaultKeyBindings();
    // Pixels of roughly this colour (every channel within the tolerance)
    // inside the window rectangle [x0, x1) x [y0, y1), y up.
    int CountColour(int x0, int y0, int x1, int y1, int r, int g, int b, int tolerance = 40);

    // Launches the level its parameters name as the game starts one, at the
    // look tests' seed, places it on the host and enters it; level and world
    // stay null when it does not build. Call through ASSERT_NO_FATAL_FAILURE.
    template <class Host>
    static void EnterLevel(Host& host, CParamMap params, CGameState*& level, CGameWorld*& world)
    {
        params.SetParam("LevelSeed", "20261215");
        level = host.PlaceState(ReleaseAsState(MakeLaunchedWorld(&host, params)));
        ASSERT_NE(nullptr, level);
        ASSERT_FALSE(level->HasFailed());
        world = GameWorldOf(level);
        ASSERT_NE(nullptr, world);
        level->Enter(0);
    }

private:
    int m_width;
    int m_height;
    bool m_fontsUsed = false;
    int m_previousWidth = 0;
    int m_previousHeight = 0;
};
