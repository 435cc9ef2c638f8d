/*
 * Defines one global CHive pointer, null until other code sets it.
 */
#include "human/Marine.h"
#include "world/GameWorld.h"
#include "engine/Log.h"
#include "alien/Hive.h"
CHive* g_target = nullptr;
