// The parameter header at the start of a replay file.
#include "FuzzScratch.h"

#include "engine/ParamMap.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = CFuzzScratch::Get().Write("replay.rec", data, size);
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    CParamMap params;
    params.Load(file);
    fclose(file);
    params.GetParam("level");
    return 0;
}
