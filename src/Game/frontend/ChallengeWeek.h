#pragma once

#include <cstdint>
#include <string>

// The week of the weekly challenge at a moment of the Steam server's clock.
// Days change at 08:00 UTC; a week runs from Sunday to Saturday and is named
// after its Monday: "Week " + ISO week number + ", " + the calendar year of
// that Monday. Every player's game must name a week (and seed its maps) the
// same way, so the calendar year stays even where it makes two weeks of one
// name: the weeks of Monday 1 January and Monday 31 December 2018 are both
// "Week 1, 2018" and share their boards and seeds.
struct ChallengeWeek
{
    int mondayYear = 0;
    int mondayMonth = 0;
    int mondayDay = 0;
    int weekNumber = 0; // ISO 8601, 1..53
    std::string name;   // "Week 7, 2014"
};

// serverSeconds: seconds since 1970 by the server's clock.
ChallengeWeek ChallengeWeekAt(int64_t serverSeconds);

// The map seed of a medal's challenge in a week: every player meets the same
// map that week. A CRC-32 of the medal name started from mondayYear * 100 + week.
uint32_t ChallengeSeed(const ChallengeWeek& week, const std::string& medal);
