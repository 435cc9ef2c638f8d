#pragma once

#include <string>

// The statistics manager's 51 statistics by their "ST_" names.
constexpr int kStatCount = 51;

// The index of an "ST_" name (exact case); kStatCount, which records
// nowhere, for any other text.
int GetStatId(const std::string& name);
// The name of an index, "" outside 0 .. kStatCount - 1.
const char* GetStatName(int statistic);
