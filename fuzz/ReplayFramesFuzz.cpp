// A whole replay file as playback reads it: the header, then every input
// frame until the file ends or a frame is refused.
#include "FuzzScratch.h"

#include "engine/ParamMap.h"
#include "engine/RandomGenerator.h"
#include "world/replay/ReplayReader.h"

#include <deque>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzScratch::Get().Write("replay.dat", data, size);
    CReplayReader reader;
    if (!reader.Open("USER:replay.dat"))
        return 0;
    CParamMap params;
    CRandomGenerator seed;
    if (!reader.ReadHeader(params, seed))
        return 0;
    std::deque<InputRecord> queue;
    uint32_t time = 0;
    uint32_t checkWord = 0;
    ReplayReadResult result;
    while ((result = reader.ReadFrame(queue, time, checkWord)) == RRR_FRAME)
    {
        // The world drains its queue every step.
        queue.clear();
    }
    CReplayReader::GetStopNotice(result);
    return 0;
}
