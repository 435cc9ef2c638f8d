// A downloaded level's script driving the world's entities: creating them by
// any type name at any place, finding them by any id, index or area, and
// calling the marine's methods, on a real headless world that then runs a
// few steps. Nothing a script passes may crash the level or stall it.
//
// The script gets the game's own instruction budget, made smaller here so
// that an endless loop costs milliseconds.
#include "FuzzScratch.h"

#include "engine/ScriptBudget.h"
#include "script/LevelScriptManager.h"
#include "support/HeadlessWorld.h"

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
    return 0;
}
