// A downloaded level's script driving the world's entities: creating them by
// any type name at any place, finding them by any id, index or area, and
// calling the marine's methods, on a real headless world that then runs a
// few steps. Nothing a script passes may crash the level or stall it, and
// whatever it passes, no entity stands at a position that is not a number and
// no hit-point share is anything but a finite number afterwards (a script may
// set a share beyond the maximum or below nothing, never an infinite one).
//
// The script gets the game's own instruction budget, made smaller here so
// that an endless loop costs milliseconds.
#include "FuzzScratch.h"

#include "engine/ScriptBudget.h"
#include "script/LevelScriptManager.h"
#include "support/HeadlessWorld.h"
#include "world/core/Entity.h"
#include "world/level/GameWorld.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
constexpr int kFuzzInstructionBudget = 200000;
constexpr int kSteps = 6;
constexpr int kStepMs = 16;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HeadlessWorld world = MakeHeadlessWorld(200.0f, 200.0f);
    LevelScriptManager& script = LevelScriptOf(*world);
    CScriptBudget::SetInstructions(script.GetState(), kFuzzInstructionBudget);
    const std::string chunk(reinterpret_cast<const char*>(data), size);
    script.LoadBuffer(chunk.c_str());
    for (int step = 0; step < kSteps; ++step)
        SimulateWorld(*world, kStepMs);
    for (const CEntity* entity : world->GetEntities())
    {
        const vect2f pos = entity->GetPos();
        const float share = entity->GetHPFraction();
        if (std::isnan(pos.x) || std::isnan(pos.y) || !std::isfinite(share))
        {
            std::fprintf(stderr, "%s stands at (%g, %g) with a hit-point share of %g\n",
                         entity->GetId().c_str(), static_cast<double>(pos.x), static_cast<double>(pos.y),
                         static_cast<double>(share));
            std::abort();
        }
    }
    return 0;
}
