// The polygon operations' dump as the debug viewer reads it: every event
// index the reader lets through must name a segment of the dump, and a second
// read of the same bytes gives the same dump.
#include "FuzzScratch.h"

#include "frontend/PolyBoolDump.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzScratch& scratch = CFuzzScratch::Get();
    scratch.Reset();
    const std::string path = scratch.Write(CPolyBoolDump::kFileName, data, size);
    CPolyBoolDump dump;
    if (!dump.Load(path))
        return 0;
    int bad = 0;
    for (const XEvent& event : dump.GetEvents())
    {
        bad += event.segIdx >= 0 && !dump.HasSegment(event.segIdx);
        bad += event.segIdx2 >= 0 && !dump.HasSegment(event.segIdx2);
        for (int index : event.sweepline)
            bad += !dump.HasSegment(index);
    }
    if (bad != dump.GetBadIndexCount())
    {
        fprintf(stderr, "%d bad indices counted as %d\n", bad, dump.GetBadIndexCount());
        abort();
    }
    CPolyBoolDump again;
    again.Load(path);
    if (again.GetEvents().size() != dump.GetEvents().size() ||
        again.GetSegments().size() != dump.GetSegments().size())
    {
        fprintf(stderr, "a second read differs\n");
        abort();
    }
    return 0;
}
