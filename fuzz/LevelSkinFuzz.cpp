// A level's skin script as the map reads it: run in a fresh skin state from
// the skins folder, then its wall-trim method and the materials the shipped
// levels name read back.
//
// The skin runs under the game's own instruction budget, made smaller here so
// that a skin's endless loop costs a few milliseconds rather than a second; an
// input that still hangs is a fault of ours.
#include "FuzzScratch.h"

#include "engine/ScriptBudget.h"
#include "map/LevelSkin.h"
#include "script/LevelSkinManager.h"

#include <boost/filesystem/operations.hpp>

namespace
{
constexpr int kFuzzInstructionBudget = 200000;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzScratch& scratch = CFuzzScratch::Get();
    boost::system::error_code ignored;
    boost::filesystem::create_directories(scratch.GetFolder() + "/Data/levels/skins", ignored);
    scratch.Write("Data/levels/skins/fuzz.lua", data, size);

    LevelSkinManager skin;
    CScriptBudget::SetInstructions(skin.GetState(), kFuzzInstructionBudget);
    // Reset makes a fresh state: its budget is set again before the run.
    skin.Reset();
    CScriptBudget::SetInstructions(skin.GetState(), kFuzzInstructionBudget);
    skin.LoadFile(std::string(LevelSkinManager::kSkinFolder) + "fuzz.lua");

    LevelMaterial material;
    for (const char* name : {"SolidWall", "Floor", "Water", ""})
        skin.FindMaterial(name, material);
    return 0;
}
