#pragma once

#include <string>

// The statistics manager's 51 statistics by their "ST_" names.
constexpr int kStatCount = 51;

// The index of an "ST_" name (exact case); kStatCount, which records
// nowhere, for any other text.
int GetStatId(const std::string& name);
// The name of an index, "Unknown" outside 0 .. kStatCount - 1 (what the
// scoreboard and a tracker's notification show for no statistic).
const char* GetStatName(int statistic);
