// The desync trace ("dbgpos.dat") played back beside a replay: its DEBUG
// thread reads the frames while the steps check entities against them.
#include "FuzzScratch.h"

#include "world/core/DebugPositionTrace.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzScratch::Get().Write("dbgpos.dat", data, size);
    CDebugPositionTrace trace;
    if (!trace.StartDebugTrace(false))
        return 0;
    // The input's own first bytes stand for the entities of each step, so
    // both matching and parting records are checked.
    DebugPositionRecord record;
    std::memcpy(&record, data, std::min(size, sizeof record));
    for (int step = 0; step < 64 && !trace.IsTraceEnded(); ++step)
    {
        trace.BeginStep();
        for (int entity = 0; entity < 3; ++entity)
            trace.CheckEntityPosition(record);
        trace.EndStep(step * 16);
    }
    trace.Stop();
    return 0;
}
