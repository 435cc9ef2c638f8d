#pragma once

// Trace points of the desync trace's hand-over between the world's step
// ("U - Locking mutex\n", "U - Mutex locked\n" ...) and its "DEBUG" thread
// ("D - Locking mutex\n" ...), in wide printf form. This build writes no such trace: both return at once and
// read none of their arguments, so they cost nothing on either thread.
inline void DebugTrace(const wchar_t* /*format*/, ...) {}
inline void DebugTrace2(const wchar_t* /*format*/, ...) {}
