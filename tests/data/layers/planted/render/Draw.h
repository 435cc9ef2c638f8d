#pragma once
#include "engine/Log.h"
// Planted: render and audio stand side by side.
#include "audio/Sound.h"
