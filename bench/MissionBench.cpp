// The mission rules' hot paths. ChangeStat runs on every shot, kill and
// step, and checks the trackers of its own statistic each time: its cost with
// 0, 1 and 50 armed trackers on that statistic (and, for the 0 case, 50 on
// another one, which it must not visit).

#include "mission/StatManager.h"
#include "world/NotificationCenter.h"

#include <benchmark/benchmark.h>

#include <limits>
#include <string>

namespace
{
void BM_ChangeStat(benchmark::State& state)
{
    CNotificationCenter bus;
    CStatManager stats(&bus);
    const int trackers = static_cast<int>(state.range(0));
    // Armed for good: the rise never reaches the threshold, so every change
    // checks them all and none leaves the list.
    const float never = std::numeric_limits<float>::infinity();
    for (int i = 0; i < trackers; ++i)
        stats.CreateTracker("shots" + std::to_string(i), ST_BULLETS_FIRED, never);
    for (int i = 0; i < 50; ++i)
        stats.CreateTracker("kills" + std::to_string(i), ST_KILLED_MOBILES, never);
    for (auto _ : state)
    {
        stats.ChangeStat(ST_BULLETS_FIRED, 1.0f);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(stats.GetStat(ST_BULLETS_FIRED));
}
BENCHMARK(BM_ChangeStat)->Arg(0)->Arg(1)->Arg(50);
} // namespace
