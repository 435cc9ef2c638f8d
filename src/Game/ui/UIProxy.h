#pragma once

// The UI's event sink lives with the key bindings in engine/, which post to
// it too; widgets keep including it from here.
#include "engine/UIProxy.h"
