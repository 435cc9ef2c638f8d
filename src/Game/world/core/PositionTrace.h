#pragma once

struct DebugPositionRecord;

// Where the mover hands each entity's state after its move while a desync
// trace runs: the replay records it or checks it, and a mismatch ends the
// trace, so the mover asks again before each entity. The mover stands below
// the replay and knows it only by this.
class IPositionTrace
{
public:
    virtual ~IPositionTrace() = default;
    virtual bool IsTracing() const = 0;
    virtual void TraceEntity(const DebugPositionRecord& record) = 0;
};
