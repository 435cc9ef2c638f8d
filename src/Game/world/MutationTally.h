#pragma once

#include <string>
#include <utility>
#include <vector>

// The mutation manager as the end of a level, capture changes, the
// statistics overlay and the replay stop use it: the count of capture points
// the marines hold, the mutations in play and the notice line.
class IMutationTally
{
public:
    virtual ~IMutationTally() = default;
    // One point more (captured) or fewer held; true when the count beat the
    // record, which then rises and pays its build points.
    virtual bool CountCapture(bool captured) = 0;
    virtual int GetPointsHeld() const = 0;
    virtual int GetMaxPointsHeld() const = 0;
    virtual bool GetIsMutationActive(int mutation) const = 0;
    // The ids of the applied mutations, comma-separated.
    virtual std::string GetMutationIdList() const = 0;
    // (mutation name, score) of the current list, in its order.
    virtual std::vector<std::pair<std::string, float>> GetMutationScores() const = 0;
    virtual void AddNotice(const std::string& text, bool urgent) = 0;
};

// The mutations the world itself looks at.
enum WorldMutationId
{
    ZU_WALK_SPEED = 7,
};
