// A constants file with its groups and includes (which may name the file
// itself or other missing files).
#include "FuzzScratch.h"

#include "engine/ConstantManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzScratch::Get().Write("constants.xml", data, size);
    CConstantManager constants;
    constants.SetString("DebugSwitchOverride", "true");
    constants.LoadIncludeFile("DATA:constants.xml");
    constants.GetFloat("x", 0.0f);
    return 0;
}
