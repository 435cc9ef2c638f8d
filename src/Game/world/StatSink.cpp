/*
 * Answers a tracker request with a log line alone; the threshold goes unused.
 */
#include "world/StatSink.h"

#include "engine/Log.h"

void IStatSink::CreateTracker(const std::string& name, int statistic, float /*threshold*/)
{
    CLog::GetInstance().Printf("CreateTracker: the statistics keep no trackers; \"%s\" on %d will never fire",
                               name.c_str(), statistic);
}
