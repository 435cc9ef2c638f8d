/*
 * Turns 2D shapes into fixed-function OpenGL vertices. The round shapes scale unit directions by a
 * radius and join two radii at a time with triangle strips; soft edges are extra strips whose far
 * side has zero alpha, so the GL's colour interpolation does the fading. The segmented-ring
 * variants only work out how many segments are full and pass that to DrawSegmentedRing, the
 * rounded one by way of the count one. The drawing functions open and close their own glBegin, so
 * they must be called outside one, whereas EmitVertex needs one open. The last two functions
 * translate GL error codes and draw nothing.
 */
#include "render/GLDraw.h"

#include <cmath>

namespace
{
// Single precision on purpose: the tables must match what the drawing data
// was tuned against, point for point.
constexpr float kPi = 3.14159274f;

// N segments, N + 1 points; the last repeats the first and closes the ring.
template <int Segments> struct UnitCircle
{
    vect2f points[Segments + 1];

    UnitCircle()
    {
        for (int i = 0; i <= Segments; ++i)
        {
            // The angle runs anticlockwise with y up: point 8 of 32 is at a quarter turn, about
            // (0, 1).
            const float angle = float(i) * 2.0f * kPi / float(Segments);
            points[i] = vect2f(std::cos(angle), std::sin(angle));
        }
    }
};

// Each helper owns its table, filled on its first call (a function-local static).
constexpr int kCircleSegments = 32;
constexpr int kRingSegments = 64;
constexpr int kSoftSegments = 100;

// All four channels are zero, so halfway across a feather an opaque red has both red and alpha at
// 0.5.
const CColour kTransparent(0.0f, 0.0f, 0.0f, 0.0f);

// The colour holds for every later vertex until it is set again, so strips that fade set it before
// each vertex of a pair.
void Colour(const CColour& c)
{
    glColor4f(c.r, c.g, c.b, c.a);
}

void Vertex(const vect2f& p, float scale)
{
    glVertex2f(p.x * scale, p.y * scale);
}

// The weights are used as given, not normalised; they must add up to 1 for a true mix.
CColour Blend(const CColour& a, float wa, const CColour& b, float wb)
{
    return CColour(a.r * wa + b.r * wb, a.g * wa + b.g * wb, a.b * wa + b.b * wb, a.a * wa + b.a * wb);
}

// Spans x from a to d and y from b to c, and needs an open GL_QUADS batch. Its corners wind the
// opposite way to those of DrawRect, which matters if face culling is on.
void Quad(float a, float d, float b, float c)
{
    glVertex2f(a, b);
    glVertex2f(a, c);
    glVertex2f(d, c);
    glVertex2f(d, b);
}
} // namespace

void DrawRect(const rectf& rect, bool filled)
{
    // Unbinding keeps the last used texture from tinting the shape while texturing is enabled. It
    // has to come before glBegin, since binding is not allowed inside a batch.
    glBindTexture(GL_TEXTURE_2D, 0);
    glBegin(filled ? GL_QUADS : GL_LINE_LOOP);
    glVertex2f(rect.minX, rect.minY);
    glVertex2f(rect.maxX, rect.minY);
    glVertex2f(rect.maxX, rect.maxY);
    glVertex2f(rect.minX, rect.maxY);
    glEnd();
}

void DrawRectFrame(const rectf& rect, float thickness)
{
    const float x0 = rect.minX, x1 = rect.maxX, y0 = rect.minY, y1 = rect.maxY;
    glBindTexture(GL_TEXTURE_2D, 0);
    glBegin(GL_QUADS);
    // The strips meet without overlapping, so a translucent colour is not blended twice at the
    // corners. For a 0 to 10 square and thickness 2, the sides cover x -2 to 0 and 10 to 12 over y
    // -2 to 12, and the other two strips cover only x 0 to 10.
    if (thickness > 0.0f)
    {
        const float t = thickness;
        // The side strips own the corners.
        Quad(x0 - t, x0, y0 - t, y1 + t);
        Quad(x1, x1 + t, y0 - t, y1 + t);
        Quad(x0, x1, y1, y1 + t);
        Quad(x0, x1, y0 - t, y0);
    }
    else
    {
        // Thickness -2 on the same square gives sides 2 wide over the full height and strips
        // between them from x 2 to 8. Zero lands here too and gives quads without area.
        const float u = -thickness;
        Quad(x0, x0 + u, y0, y1);
        Quad(x1 - u, x1, y0, y1);
        Quad(x0 + u, x1 - u, y1 - u, y1);
        Quad(x0 + u, x1 - u, y0, y0 + u);
    }
    glEnd();
}

void DrawCircle(float radius, bool filled)
{
    static const UnitCircle<kCircleSegments> s_circle;
    glBindTexture(GL_TEXTURE_2D, 0);
    if (filled)
    {
        glBegin(GL_TRIANGLE_FAN);
        glVertex2f(0.0f, 0.0f);
    }
    else
    {
        glBegin(GL_LINE_LOOP);
    }
    for (const vect2f& p : s_circle.points)
    {
        Vertex(p, radius);
    }
    glEnd();
}

void DrawRingBand(float radius, float width)
{
    static const UnitCircle<kRingSegments> s_circle;
    glBindTexture(GL_TEXTURE_2D, 0);
    glBegin(GL_TRIANGLE_STRIP);
    for (const vect2f& p : s_circle.points)
    {
        Vertex(p, radius);
        Vertex(p, radius + width);
    }
    glEnd();
}

void DrawColouredRing(float innerRadius, float outerRadius, const CColour& colour)
{
    static const UnitCircle<kRingSegments> s_circle;
    glBindTexture(GL_TEXTURE_2D, 0);
    Colour(colour);
    glBegin(GL_TRIANGLE_STRIP);
    for (const vect2f& p : s_circle.points)
    {
        Vertex(p, innerRadius);
        Vertex(p, outerRadius);
    }
    glEnd();
}

// Draws the solid band, then the inner fade, then the outer one. The fades reuse the band's
// directions and radii, so the edges meet. The current colour is left transparent, so a caller
// must set its own before drawing on.
void DrawSoftRing(float radius, float width, float feather, const CColour& colour)
{
    static const UnitCircle<kSoftSegments> s_circle;
    glBindTexture(GL_TEXTURE_2D, 0);
    glBegin(GL_TRIANGLE_STRIP);
    Colour(colour);
    for (const vect2f& p : s_circle.points)
    {
        Vertex(p, radius);
        Vertex(p, radius + width);
    }
    glEnd();
    glBegin(GL_TRIANGLE_STRIP);
    for (const vect2f& p : s_circle.points)
    {
        Colour(colour);
        Vertex(p, radius);
        Colour(kTransparent);
        Vertex(p, radius - feather);
    }
    glEnd();
    glBegin(GL_TRIANGLE_STRIP);
    for (const vect2f& p : s_circle.points)
    {
        Colour(colour);
        Vertex(p, radius + width);
        Colour(kTransparent);
        Vertex(p, radius + width + feather);
    }
    glEnd();
}

void DrawGlowDisc(float radius, float fadeWidth, const CColour& centre, const CColour& edge,
                  float innerFraction)
{
    static const UnitCircle<kSoftSegments> s_circle;
    const CColour mean = Blend(centre, 0.5f, edge, 0.5f);
    // With radius 10 and fraction 0.25 the halfway colour sits at 2.5, so the centre colour falls
    // off fast and the rest blends slowly out to 10. A fraction of 0.5 gives an even blend.
    const float rim = radius * innerFraction;
    glBindTexture(GL_TEXTURE_2D, 0);
    glBegin(GL_TRIANGLE_FAN);
    Colour(centre);
    glVertex2f(0.0f, 0.0f);
    Colour(mean);
    for (const vect2f& p : s_circle.points)
    {
        Vertex(p, rim);
    }
    glEnd();
    glBegin(GL_TRIANGLE_STRIP);
    for (const vect2f& p : s_circle.points)
    {
        Colour(mean);
        Vertex(p, rim);
        Colour(edge);
        Vertex(p, radius);
    }
    glEnd();
    glBegin(GL_TRIANGLE_STRIP);
    for (const vect2f& p : s_circle.points)
    {
        Colour(edge);
        Vertex(p, radius);
        Colour(kTransparent);
        Vertex(p, radius + fadeWidth);
    }
    glEnd();
}

void DrawSegmentedRing(float innerRadius, float outerRadius, float feather, int segments, float gapFraction,
                       int fullCount, float partial, const CColour& full, const CColour& empty)
{
    glBindTexture(GL_TEXTURE_2D, 0);
    // Leaves before the division by the segment count below; the current colour is then unchanged.
    if (segments <= 0)
    {
        return;
    }
    const float step = 2.0f * kPi / float(segments);
    const float gap = step * gapFraction;
    // Half a step back from the top centres segment 0 there. With 4 segments and a gap fraction of
    // 0.2, the step is 90 degrees and the gap 18, so segment 0 runs from 54 to 126 degrees and
    // segment 1 from 144 to 216, anticlockwise with y up.
    const float start = kPi / 2.0f - step / 2.0f;
    const float ri = innerRadius, ro = outerRadius, f = feather;
    const CColour blended = Blend(full, partial, empty, 1.0f - partial);

    for (int j = 0; j < segments; ++j)
    {
        const float a0 = start + float(j) * step + gap / 2.0f;
        const float a1 = start + float(j + 1) * step - gap / 2.0f;
        // Five directions make four chords per segment however long it is, so few segments look
        // angular: a single one without a gap comes out as a square.
        vect2f u[5];
        for (int k = 0; k < 5; ++k)
        {
            const float t = float(k) * 0.25f;
            const float angle = (1.0f - t) * a0 + t * a1;
            u[k] = vect2f(std::cos(angle), std::sin(angle));
        }
        // A fullCount equal to or above the segment count matches no blended or empty segment, so
        // the whole ring is full.
        const CColour& colour = j < fullCount ? full : (j > fullCount ? empty : blended);

        glBegin(GL_TRIANGLE_STRIP);
        Colour(colour);
        for (const vect2f& p : u)
        {
            Vertex(p, ri);
            Vertex(p, ro);
        }
        glEnd();
        glBegin(GL_TRIANGLE_STRIP);
        for (const vect2f& p : u)
        {
            Colour(colour);
            Vertex(p, ro);
            Colour(kTransparent);
            Vertex(p, ro + f);
        }
        glEnd();
        glBegin(GL_TRIANGLE_STRIP);
        for (const vect2f& p : u)
        {
            Colour(colour);
            Vertex(p, ri);
            Colour(kTransparent);
            Vertex(p, ri - f);
        }
        glEnd();

        // End caps: the start cap reaches towards decreasing angle, the end cap towards increasing.
        const struct
        {
            // The offset is the edge direction turned a quarter and scaled to the feather length.
            // It reaches into the gap, so neighbouring caps overlap where the gap is narrower than
            // two feathers.
            vect2f dir;
            vect2f offset;
        } caps[2] = {{u[0], vect2f(f * u[0].y, -f * u[0].x)}, {u[4], vect2f(-f * u[4].y, f * u[4].x)}};
        for (const auto& cap : caps)
        {
            const vect2f& d = cap.dir;
            const vect2f& o = cap.offset;
            // Vertex pairs walk inwards from the outer feather to the inner one. Only the two on
            // the segment's own corners carry its colour, so the cap fades sideways and also at
            // its corners, meeting the feathers drawn above.
            glBegin(GL_TRIANGLE_STRIP);
            Colour(kTransparent);
            EmitVertex(d * (ro + f) + o);
            EmitVertex(d * (ro + f));
            EmitVertex(d * ro + o);
            Colour(colour);
            EmitVertex(d * ro);
            Colour(kTransparent);
            EmitVertex(d * ri + o);
            Colour(colour);
            EmitVertex(d * ri);
            Colour(kTransparent);
            EmitVertex(d * (ri - f) + o);
            EmitVertex(d * (ri - f));
            glEnd();
        }
    }
}

void DrawSegmentedRingFraction(float innerRadius, float outerRadius, float feather, int segments,
                               float gapFraction, float fillFraction, const CColour& full,
                               const CColour& empty)
{
    // With 4 segments and a fraction of 0.625 this is 2.5: segments 0 and 1 are full, segment 2 is
    // an even mix and segment 3 is empty.
    const float filled = float(segments) * fillFraction;
    const float whole = std::trunc(filled);
    DrawSegmentedRing(innerRadius, outerRadius, feather, segments, gapFraction, int(whole), filled - whole,
                      full, empty);
}

void DrawSegmentedRingCount(float innerRadius, float outerRadius, int segments, float gapFraction,
                            int fullCount, const CColour& full, const CColour& empty)
{
    // Feather 0 collapses the fades and caps to no area, and partial 0 gives segment fullCount
    // exactly the empty colour.
    DrawSegmentedRing(innerRadius, outerRadius, 0.0f, segments, gapFraction, fullCount, 0.0f, full, empty);
}

void DrawSegmentedRingRounded(float innerRadius, float outerRadius, int segments, float gapFraction,
                              float fillFraction, const CColour& full, const CColour& empty)
{
    // Rounds to the nearest whole segment, halves upwards: of 4 segments, 0.6 fills 2 and 0.625
    // fills 3.
    const int fullCount = int(std::floor(float(segments) * fillFraction + 0.5f));
    DrawSegmentedRingCount(innerRadius, outerRadius, segments, gapFraction, fullCount, full, empty);
}

void EmitVertex(const vect2f& point)
{
    glVertex2f(point.x, point.y);
}

// Returns string literals, so the caller may keep the pointer and must not free it.
const char* GetGLErrorName(GLenum code)
{
    switch (code)
    {
    case 0:
        return "GL_NO_ERROR";
    case 1280:
        return "GL_INVALID_ENUM";
    case 1281:
        return "GL_INVALID_VALUE";
    case 1282:
        return "GL_INVALID_OPERATION";
    case 1283:
        return "GL_STACK_OVERFLOW";
    case 1284:
        return "GL_STACK_UNDERFLOW";
    case 1285:
        return "GL_OUT_OF_MEMORY";
    case 1286:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default:
        return "UNKNOWN";
    }
}

GLenum GetGLError(std::string& name)
{
    // Must run outside glBegin and glEnd, where the GL does not allow the query. The name is
    // overwritten even when nothing is pending, so a draining loop has to test the code, not the
    // name.
    const GLenum code = glGetError();
    name = GetGLErrorName(code);
    return code;
}
