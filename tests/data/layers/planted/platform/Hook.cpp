// Planted: platform reaches up into engine.
#include "platform/Hook.h"
#include "engine/Log.h"
