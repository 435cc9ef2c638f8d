#pragma once

// Check helpers for test scripts, run in a script state before the test's
// own Lua: expect(a, b, what) compares with ==, near(a, b, what, tolerance)
// within 1e-4 (or the tolerance), fails(f, part, what) wants f to raise an
// error whose message holds part. A failed check raises, naming what.
extern const char* const kLuaChecks;
