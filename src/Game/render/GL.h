#pragma once

// The one place the game includes its GL headers: GLEW first, so that every
// GL 2.1 entry point and extension constant is declared the same way everywhere.
#include <GL/glew.h>
