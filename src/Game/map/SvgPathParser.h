#pragma once

#include "engine/Vect2f.h"

#include <string>
#include <vector>

// One drawing step of SVG path data, in absolute coordinates. Quadratic curves
// and elliptical arcs arrive as cubics, H and V as lines.
struct SvgPathPiece
{
    enum Kind
    {
        SPK_MOVE,  // points[0]: the new subpath's start
        SPK_LINE,  // points[0] to points[1]
        SPK_CUBIC, // points[0] start, [1] and [2] controls, [3] end
        SPK_CLOSE, // points[0] the last point, points[1] the subpath's start
    };

    Kind kind = SPK_MOVE;
    vect2f points[4];
};

// Reads the whole path data grammar as Inkscape and hand editors write it:
// M L H V C S Q T A Z in both cases, numbers separated by white space, commas
// or nothing ("10-5", "1.5.5"), and repeated parameter groups after one
// command letter. Numbers before the first command count as an absolute move.
// Parsing stops at the first error (logged once, with the offset): everything
// before it is kept, as SVG renderers do.
class CSvgPathParser
{
public:
    // Returns false when the data held an error; `pieces` still holds what came
    // before it.
    static bool Parse(const std::string& data, std::vector<SvgPathPiece>& pieces);

private:
    explicit CSvgPathParser(const std::string& data, std::vector<SvgPathPiece>& pieces)
        : m_data(data), m_pieces(pieces)
    {
    }

    bool Run();
    void SkipSeparators();
    bool AtNumber() const;
    bool ReadNumber(float& value);
    bool ReadFlag(bool& value);
    bool ReadPoint(vect2f& p, bool relative);
    bool Fail(const char* what);

    void Line(const vect2f& to);
    void Cubic(const vect2f& c1, const vect2f& c2, const vect2f& to);
    // False when the arc reaches beyond a float's range.
    bool Arc(float rx, float ry, float rotationDegrees, bool largeArc, bool sweep, const vect2f& to);

    const std::string& m_data;
    std::vector<SvgPathPiece>& m_pieces;
    size_t m_pos = 0;
    vect2f m_current;
    vect2f m_subpathStart;
    // The reflected control point of S and T: the last cubic's second control
    // (or quadratic's control) when the previous command drew one.
    vect2f m_lastControl;
    bool m_failed = false;
    char m_lastCurve = 0; // 'C' or 'Q' when the previous command was such a curve
};
