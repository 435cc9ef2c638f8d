#pragma once

#include <gtest/gtest.h>

// Loads the atlases the build made from the game's own art (preload and main)
// into the texture manager, with DATA and GAMEDATA pointing at the built game
// folder's data. Textures upload on first bind, so a GL context is needed only
// for drawing. Clear the texture manager in the test's teardown.
::testing::AssertionResult LoadGameAtlases();
