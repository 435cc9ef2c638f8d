// The smart mutation choice's model, "mutation_ai.csv".
#include "mission/MutationAITable.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMutationAITable table;
    table.Parse(std::string(reinterpret_cast<const char*>(data), size));
    // Scoring walks every weight the header sized.
    table.Score([](int statistic) { return static_cast<float>(statistic); },
                [](int mutation) { return mutation % 2 == 0; });
    return 0;
}
