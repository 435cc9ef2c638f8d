#include "audio/Sound.h"
#include "engine/Log.h"
#include "render/Draw.h"
