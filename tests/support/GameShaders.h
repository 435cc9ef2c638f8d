#pragma once

#include <gtest/gtest.h>

// Loads the shader programs the built game folder ships (its preload manifest's
// "shaders" section) into the shader manager, with ROOT pointing at that folder
// so the shader files resolve. Needs a current GL context.
::testing::AssertionResult LoadGameShaders();
