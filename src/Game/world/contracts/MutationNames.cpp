/*
 * Translates between mutation indices and names through one table built from the
 * KRELVANE_MUTATIONS list, so a name's position is its index.
 */
#include "world/contracts/MutationManager.h"

namespace
{
const char* const kMutationNames[] = {
#define KRELVANE_MUTATION_NAME(name) #name,
    KRELVANE_MUTATIONS(KRELVANE_MUTATION_NAME)
#undef KRELVANE_MUTATION_NAME
};
static_assert(sizeof(kMutationNames) / sizeof(kMutationNames[0]) == kMutationCount,
              "one name per mutation index");
} // namespace

int GetMutationId(const std::string& name)
{
    // Index 0 is passed over because 0 is also the answer for an unknown name.
    for (int i = 1; i < kMutationCount; ++i)
        if (name == kMutationNames[i])
            return i;
    return 0;
}

const char* GetMutationName(int mutation)
{
    return mutation >= 0 && mutation < kMutationCount ? kMutationNames[mutation] : "";
}
