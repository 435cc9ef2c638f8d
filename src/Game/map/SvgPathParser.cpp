#include "map/SvgPathParser.h"

#include "engine/Log.h"
#include "engine/MathUtil.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == ',';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsCommand(char c)
{
    return c != 0 && std::strchr("MmLlHhVvCcSsQqTtAaZz", c) != nullptr;
}

// Arcs are split so that no cubic spans more than a quarter turn, which keeps
// the cubic within about 0.03 % of the radius.
constexpr float kMaxArcPieceAngle = PI / 2.0f;
} // namespace

bool CSvgPathParser::Parse(const std::string& data, std::vector<SvgPathPiece>& pieces)
{
    CSvgPathParser parser(data, pieces);
    return parser.Run();
}

void CSvgPathParser::SkipSeparators()
{
    while (m_pos < m_data.size() && IsSeparator(m_data[m_pos]))
        ++m_pos;
}

bool CSvgPathParser::AtNumber() const
{
    if (m_pos >= m_data.size())
        return false;
    const char c = m_data[m_pos];
    return IsDigit(c) || c == '-' || c == '+' || c == '.';
}

bool CSvgPathParser::ReadNumber(float& value)
{
    SkipSeparators();
    const size_t start = m_pos;
    size_t p = m_pos;
    const size_t n = m_data.size();
    bool negative = false;
    if (p < n && (m_data[p] == '+' || m_data[p] == '-'))
        negative = m_data[p++] == '-';
    const size_t digitsStart = p;
    size_t digits = 0;
    while (p < n && IsDigit(m_data[p]))
        ++p, ++digits;
    if (p < n && m_data[p] == '.')
    {
        ++p;
        while (p < n && IsDigit(m_data[p]))
            ++p, ++digits;
    }
    if (digits == 0)
    {
        m_pos = start;
        return false;
    }
    // An exponent only counts when digits follow it: "5e" is 5 and a stray e.
    if (p < n && (m_data[p] == 'e' || m_data[p] == 'E'))
    {
        size_t q = p + 1;
        if (q < n && (m_data[q] == '+' || m_data[q] == '-'))
            ++q;
        if (q < n && IsDigit(m_data[q]))
        {
            while (q < n && IsDigit(m_data[q]))
                ++q;
            p = q;
        }
    }
    // Read as a double and rounded once to float, as atof and a float store do.
    double parsed = 0.0;
    const auto result = std::from_chars(m_data.data() + digitsStart, m_data.data() + p, parsed);
    if (result.ec == std::errc::result_out_of_range)
        parsed = std::strtod(std::string(m_data, digitsStart, p - digitsStart).c_str(), nullptr);
    // Beyond a float the number has no meaning in a drawing (and converting
    // it would be undefined): refused, not turned into an infinity.
    if (!(parsed <= FLT_MAX))
    {
        m_pos = start;
        return Fail("number out of range");
    }
    value = static_cast<float>(negative ? -parsed : parsed);
    m_pos = p;
    return true;
}

bool CSvgPathParser::ReadFlag(bool& value)
{
    SkipSeparators();
    if (m_pos < m_data.size() && (m_data[m_pos] == '0' || m_data[m_pos] == '1'))
    {
        value = m_data[m_pos++] == '1';
        return true;
    }
    return false;
}

bool CSvgPathParser::ReadPoint(vect2f& p, bool relative)
{
    float x, y;
    if (!ReadNumber(x) || !ReadNumber(y))
        return false;
    p = relative ? m_current + vect2f(x, y) : vect2f(x, y);
    return true;
}

bool CSvgPathParser::Fail(const char* what)
{
    // The first error says where the path stopped; the callers above it
    // fail in turn and would only repeat it.
    if (m_failed)
        return false;
    m_failed = true;
    CLog::GetInstance().Printf("SVG path data: %s at offset %u; the rest of the path is ignored", what,
                               static_cast<unsigned>(m_pos));
    return false;
}

void CSvgPathParser::Line(const vect2f& to)
{
    SvgPathPiece piece;
    piece.kind = SvgPathPiece::SPK_LINE;
    piece.points[0] = m_current;
    piece.points[1] = to;
    m_pieces.push_back(piece);
    m_current = to;
}

void CSvgPathParser::Cubic(const vect2f& c1, const vect2f& c2, const vect2f& to)
{
    SvgPathPiece piece;
    piece.kind = SvgPathPiece::SPK_CUBIC;
    piece.points[0] = m_current;
    piece.points[1] = c1;
    piece.points[2] = c2;
    piece.points[3] = to;
    m_pieces.push_back(piece);
    m_current = to;
}

// The endpoint-to-centre conversion of the SVG implementation notes, then one
// cubic per quarter turn at most.
bool CSvgPathParser::Arc(float rx, float ry, float rotationDegrees, bool largeArc, bool sweep,
                         const vect2f& to)
{
    const vect2f from = m_current;
    if (from == to)
        return true;
    double arx = std::fabs(static_cast<double>(rx));
    double ary = std::fabs(static_cast<double>(ry));
    if (arx == 0.0 || ary == 0.0)
    {
        Line(to);
        return true;
    }
    const double phi = static_cast<double>(rotationDegrees) * M_PI / 180.0;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    const double dx = (static_cast<double>(from.x) - to.x) / 2.0;
    const double dy = (static_cast<double>(from.y) - to.y) / 2.0;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;
    // Radii too small to reach the end point grow just enough.
    const double lambda = (x1 * x1) / (arx * arx) + (y1 * y1) / (ary * ary);
    if (lambda > 1.0)
    {
        const double grow = std::sqrt(lambda);
        arx *= grow;
        ary *= grow;
    }
    const double num = arx * arx * ary * ary - arx * arx * y1 * y1 - ary * ary * x1 * x1;
    const double den = arx * arx * y1 * y1 + ary * ary * x1 * x1;
    double factor = den > 0.0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
    if (largeArc == sweep)
        factor = -factor;
    const double cx1 = factor * arx * y1 / ary;
    const double cy1 = -factor * ary * x1 / arx;
    const double cx = cosPhi * cx1 - sinPhi * cy1 + (static_cast<double>(from.x) + to.x) / 2.0;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + (static_cast<double>(from.y) + to.y) / 2.0;

    const double ux = (x1 - cx1) / arx;
    const double uy = (y1 - cy1) / ary;
    const double vx = (-x1 - cx1) / arx;
    const double vy = (-y1 - cy1) / ary;
    const double theta1 = std::atan2(uy, ux);
    double delta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    if (!sweep && delta > 0.0)
        delta -= 2.0 * M_PI;
    else if (sweep && delta < 0.0)
        delta += 2.0 * M_PI;

    // Points beyond a float's range (an end point that overflowed, radii
    // near the largest float) leave no drawable ellipse: every point of it
    // lies within twice the larger radius of the centre.
    const double reach = 2.0 * std::max(arx, ary);
    if (!std::isfinite(delta) || !(std::fabs(cx) + reach < FLT_MAX) || !(std::fabs(cy) + reach < FLT_MAX))
        return false;
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / kMaxArcPieceAngle - 1e-9)));
    const double step = delta / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    auto pointAt = [&](double angle, double along)
    {
        // The ellipse point at angle, moved along its tangent by `along`.
        const double ex = arx * (std::cos(angle) - along * std::sin(angle));
        const double ey = ary * (std::sin(angle) + along * std::cos(angle));
        return vect2f(static_cast<float>(cosPhi * ex - sinPhi * ey + cx),
                      static_cast<float>(sinPhi * ex + cosPhi * ey + cy));
    };
    double angle = theta1;
    for (int i = 0; i < pieces; ++i)
    {
        const double next = angle + step;
        const vect2f c1 = pointAt(angle, k);
        const vect2f c2 = pointAt(next, -k);
        // The last piece ends exactly where the command said.
        const vect2f end = i + 1 == pieces ? to : pointAt(next, 0.0);
        Cubic(c1, c2, end);
        angle = next;
    }
    return true;
}

bool CSvgPathParser::Run()
{
    // Data that starts with numbers is read as if it began with an absolute move.
    char command = 'M';
    bool firstGroup = true;
    while (true)
    {
        SkipSeparators();
        if (m_pos >= m_data.size())
            return true;
        const char c = m_data[m_pos];
        if (IsCommand(c))
        {
            command = c;
            firstGroup = true;
            ++m_pos;
            if (command == 'Z' || command == 'z')
            {
                SvgPathPiece piece;
                piece.kind = SvgPathPiece::SPK_CLOSE;
                piece.points[0] = m_current;
                piece.points[1] = m_subpathStart;
                m_pieces.push_back(piece);
                m_current = m_subpathStart;
                m_lastCurve = 0;
                continue;
            }
        }
        else if (!AtNumber())
            return Fail("unexpected character");
        else if (command == 'Z' || command == 'z')
            return Fail("number after a close command");

        const bool relative = command >= 'a' && command <= 'z';
        const char upper = static_cast<char>(relative ? command - ('a' - 'A') : command);
        char curve = 0;
        vect2f control;
        switch (upper)
        {
        case 'M':
        {
            vect2f p;
            if (!ReadPoint(p, relative))
                return Fail("incomplete move");
            if (firstGroup)
            {
                SvgPathPiece piece;
                piece.kind = SvgPathPiece::SPK_MOVE;
                piece.points[0] = p;
                m_pieces.push_back(piece);
                m_current = p;
                m_subpathStart = p;
            }
            else
                Line(p); // further pairs after a move are lines
            break;
        }
        case 'L':
        {
            vect2f p;
            if (!ReadPoint(p, relative))
                return Fail("incomplete line");
            Line(p);
            break;
        }
        case 'H':
        case 'V':
        {
            float v;
            if (!ReadNumber(v))
                return Fail("missing coordinate");
            vect2f p = m_current;
            float& axis = upper == 'H' ? p.x : p.y;
            axis = relative ? axis + v : v;
            Line(p);
            break;
        }
        case 'C':
        case 'S':
        {
            vect2f c1, c2, p;
            if (upper == 'S')
                c1 = m_lastCurve == 'C' ? m_current * 2.0f - m_lastControl : m_current;
            else if (!ReadPoint(c1, relative))
                return Fail("incomplete cubic");
            if (!ReadPoint(c2, relative) || !ReadPoint(p, relative))
                return Fail("incomplete cubic");
            Cubic(c1, c2, p);
            curve = 'C';
            control = c2;
            break;
        }
        case 'Q':
        case 'T':
        {
            vect2f q, p;
            if (upper == 'T')
                q = m_lastCurve == 'Q' ? m_current * 2.0f - m_lastControl : m_current;
            else if (!ReadPoint(q, relative))
                return Fail("incomplete quadratic");
            if (!ReadPoint(p, relative))
                return Fail("incomplete quadratic");
            // The same curve as a cubic: controls two thirds of the way to q.
            const vect2f start = m_current;
            Cubic(start + (q - start) * (2.0f / 3.0f), p + (q - p) * (2.0f / 3.0f), p);
            curve = 'Q';
            control = q;
            break;
        }
        case 'A':
        {
            float rx, ry, rotation;
            bool largeArc, sweep;
            vect2f p;
            if (!ReadNumber(rx) || !ReadNumber(ry) || !ReadNumber(rotation) || !ReadFlag(largeArc) ||
                !ReadFlag(sweep) || !ReadPoint(p, relative))
                return Fail("incomplete arc");
            if (!Arc(rx, ry, rotation, largeArc, sweep, p))
                return Fail("arc out of range");
            break;
        }
        default:
            return Fail("unknown command");
        }
        m_lastCurve = curve;
        m_lastControl = control;
        firstGroup = false;
    }
}
