#pragma once

#include <string>
#include <vector>

// Finds the places where the game's code leaves the order of two random
// draws to the compiler. C++ fixes no order between the arguments of one call
// (g++ evaluates them last to first, clang first to last), nor between the
// operands of +, <, == and the like, so
//
//     MakePolar(random.GetRange(0, r), random.GetRange(0, TWO_PI))
//     random.GetRange(0, 1) + random.GetRange(0, 1)
//
// draw the radius first under one compiler and the angle first under the
// other, and a replay recorded by one build plays another game in the other.
// Ordered (and so passed): draws in separate statements, one nested in the
// arguments of the other, or separated by &&, ||, ?:, an assignment, << or >>,
// a comma operator or the commas of a braced list.
//
// A draw is a call of a generator method (GetRange, GetRangeInt, GetBool,
// GetCoinFlip, GetRangeBell, NextUInt32) on a CRandomGenerator (GetInstance(),
// GetPresentationInstance(), or a name declared as one), or a call of a
// function, by name, whose body draws, directly or through such a function
// (a constructor too, by its class's name: "new CStickyBomb(...)"). Names are
// matched without their class, so every function of a name counts as drawing
// once one of them does.
//
// The scan reads tokens, not a full parse: comments, strings and preprocessor
// lines are skipped, and a brace is a block (a body) or a braced list by the
// token before it.

struct DrawOrderSource
{
    std::string path; // as reported
    std::string text;
};

struct DrawOrderFault
{
    std::string path;
    int line = 0;
    std::string first;  // the draw written first
    std::string second; // and the one after it
};

// Every .h and .cpp below root, paths relative to it, in sorted order.
std::vector<DrawOrderSource> ReadDrawOrderSources(const std::string& root);

// The pairs of draws in the sources whose order the compiler chooses, in the
// order of the sources, then by line.
std::vector<DrawOrderFault> FindUnorderedDraws(const std::vector<DrawOrderSource>& sources);

// "path:line: first and second ..." for a failure message.
std::string DescribeDrawOrderFault(const DrawOrderFault& fault);
