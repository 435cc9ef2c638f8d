#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Reads of files that a player or a stranger may have made as large as they
// like (leaderboards, level trigger files, conversations). The reader stops
// one buffer past the limit, so a file of gigabytes costs no more memory or
// time than the cap itself, and a file that grows while it is read is caught
// as well as one that was large from the start.
enum BoundedReadResult
{
    BOUNDED_READ_OK,
    // The file could not be opened (the caller tells a missing file by errno).
    BOUNDED_READ_UNOPENED,
    // Longer than the limit: text is left empty.
    BOUNDED_READ_TOO_LONG,
    // A read error part-way: text is left empty.
    BOUNDED_READ_FAILED,
};

// The whole of an open file (null gives BOUNDED_READ_UNOPENED), when it holds
// at most limit bytes; the file is closed in every case. Nothing is logged:
// the caller names the file and says what it refuses.
BoundedReadResult ReadBoundedFile(FILE* file, size_t limit, std::string& text);
