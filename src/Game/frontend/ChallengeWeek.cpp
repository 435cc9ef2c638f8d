#include "frontend/ChallengeWeek.h"

#include "engine/Hash.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

namespace
{
// The challenge day begins at 08:00 UTC.
constexpr int64_t kDayShiftSeconds = 8 * 3600;
constexpr int64_t kSecondsPerDay = 24 * 3600;
} // namespace

ChallengeWeek ChallengeWeekAt(int64_t serverSeconds)
{
    using namespace boost::gregorian;
    const int64_t shifted = serverSeconds - kDayShiftSeconds;
    // Whole days, rounded down also before 1970.
    int64_t days = shifted / kSecondsPerDay;
    if (shifted % kSecondsPerDay < 0)
        --days;
    const date day = date(1970, Jan, 1) + date_duration(static_cast<long>(days));
    const int weekday = day.day_of_week().as_number(); // Sunday 0
    // Sunday goes forward to the next day's Monday; the other days back to theirs.
    const date monday = day - date_duration(weekday - 1);
    ChallengeWeek week;
    week.mondayYear = monday.year();
    week.mondayMonth = monday.month();
    week.mondayDay = monday.day();
    week.weekNumber = monday.week_number();
    week.name = "Week " + std::to_string(week.weekNumber) + ", " + std::to_string(week.mondayYear);
    return week;
}

uint32_t ChallengeSeed(const ChallengeWeek& week, const std::string& medal)
{
    const uint32_t start = static_cast<uint32_t>(week.mondayYear * 100 + week.weekNumber);
    return Crc32Update(start, medal.data(), static_cast<int>(medal.size()));
}
