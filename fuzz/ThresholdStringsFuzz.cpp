// Texts with thresholds ("ThresholdStrings" files): loaded, sorted and looked
// up at values around and between their thresholds.
#include "FuzzScratch.h"

#include "engine/ThresholdStrings.h"

#include <limits>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzScratch::Get().Write("thresholds.xml", data, size);
    CThresholdStrings strings;
    if (!strings.LoadFile("DATA:thresholds.xml"))
        return 0;
    std::vector<std::string> out;
    for (float value : {-std::numeric_limits<float>::infinity(), -1.0f, 0.0f, 0.5f, 1.0f, 100.0f,
                        std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        strings.GetStrings(value, out);
    return 0;
}
