#pragma once

#include <string>

// The index of a mutation name such as "ZU_RUST" (exact case), 0 (ZU_NONE)
// for any other text.
int GetMutationId(const std::string& name);

// The alien mutation manager as level scripts switch it. The flags are the
// manager's own (whether the change is announced, for instance). Main thread.
class IMutationManager
{
public:
    virtual ~IMutationManager() = default;
    virtual void ActivateMutationByName(const std::string& name, bool flag) = 0;
    virtual void DeactivateMutation(int mutation, bool flag) = 0;
    virtual void ApplyNextMutation(bool flag) = 0;
    virtual bool GetIsMutationActive(int mutation) const = 0;
};
