/*
 * Listens to text draws while it lives and keeps, for each mesh, the text, its visible window box
 * and its contrast with the ground. Note does the measuring at draw time, because the matrices,
 * clips and pixels it reads belong to that moment. The Expect methods later judge the stored
 * records without touching GL, so they must follow the drawing they are to check. Boxes are in GL
 * window pixels, with y growing upwards.
 */
#include "support/TextProbe.h"

#include "render/GL.h"
#include "render/TextDrawObserver.h"
#include "render/TextMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{
// Below this alpha a text is fading away or not meant to be read.
constexpr float kReadableAlpha = 0.1f;
// Glyph boxes carry a pixel or two of padding: boxes that share no more than
// this in either direction only touch.
constexpr float kSliver = 2.0f;
// A pixel of rounding at the window's edges.
constexpr float kEdgeTolerance = 1.0f;

// Column-major 4 x 4 matrix times (x, y, 0, 1).
void Transform(const float m[16], float x, float y, float out[4])
{
    // The third column is left out because z is 0, and the fourth is added whole because w is 1.
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * x + m[4 + row] * y + m[12 + row];
}

// Relative luminance of an sRGB colour (channels 0 to 1).
float Luminance(float r, float g, float b)
{
    // Undoes the sRGB curve first, since the weights below apply to linear light. They add up to
    // 1, so white gives 1 and black 0.
    const auto linear = [](float c)
    { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
}

// The contrast of the text's colour, laid over what is under its box now, to
// that ground.
float ContrastOver(const rectf& box, const float colour[4])
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Rounds outwards to whole pixels and clamps to the viewport's size, so the read stays within
    // it.
    const int x0 = std::max(0, static_cast<int>(std::floor(box.minX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.minY)));
    const int x1 = std::min(viewport[2], static_cast<int>(std::ceil(box.maxX)));
    const int y1 = std::min(viewport[3], static_cast<int>(std::ceil(box.maxY)));
    // With no pixels to read, the highest possible ratio is returned, (1 + 0.05) / (0 + 0.05) =
    // 21, so such a text cannot fail a contrast check.
    if (x1 <= x0 || y1 <= y0)
        return 21.0f;
    std::vector<unsigned char> pixels(static_cast<size_t>((x1 - x0) * (y1 - y0) * 3));
    // Rows must be packed without padding to fit the buffer: at the default alignment of 4, a row
    // of 3 RGB pixels would take 12 bytes instead of 9.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    double sum[3] = {0.0, 0.0, 0.0};
    for (size_t i = 0; i < pixels.size(); ++i)
        sum[i % 3] += pixels[i];
    // Pixels times 255, so each sum becomes a mean from 0 to 1: red values 255 and 0 over two
    // pixels give 255 / 510 = 0.5.
    const double count = static_cast<double>(pixels.size() / 3) * 255.0;
    const float ground[3] = {static_cast<float>(sum[0] / count), static_cast<float>(sum[1] / count),
                             static_cast<float>(sum[2] / count)};
    const float a = std::min(1.0f, std::max(0.0f, colour[3]));
    // Blends the text's colour with the mean ground by its alpha, so a faint text is judged by the
    // colour that reaches the screen: white at 0.5 over black counts as mid grey.
    const float ink =
        Luminance(colour[0] * a + ground[0] * (1.0f - a), colour[1] * a + ground[1] * (1.0f - a),
                  colour[2] * a + ground[2] * (1.0f - a));
    const float under = Luminance(ground[0], ground[1], ground[2]);
    // The lighter one goes on top, so the ratio is at least 1 and dark text on light scores the
    // same as the reverse.
    return (std::max(ink, under) + 0.05f) / (std::min(ink, under) + 0.05f);
}

bool HasInk(const std::string& text)
{
    // Blank text draws nothing to read, so Note leaves it out.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r'; });
}

// Cuts the box to the pixels the current stencil test passes, read back
// from the window; false when it passes none of them.
bool CutToStencil(rectf& box)
{
    GLint func = GL_ALWAYS;
    GLint ref = 0;
    GLint mask = 0;
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    glGetIntegerv(GL_STENCIL_REF, &ref);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &mask);
    if (func != GL_EQUAL)
        return true; // only the lists' clip is known here
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int x0 = std::max(0, static_cast<int>(std::floor(box.minX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.minY)));
    const int x1 = std::min(viewport[2], static_cast<int>(std::ceil(box.maxX)));
    const int y1 = std::min(viewport[3], static_cast<int>(std::ceil(box.maxY)));
    if (x1 <= x0 || y1 <= y0)
        return true; // wholly outside: the window check names it
    std::vector<unsigned char> stencil(static_cast<size_t>((x1 - x0) * (y1 - y0)));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
    // Starts inside out, so the first passing pixel sets all four sides, and a maximum still below
    // its minimum means that none passed.
    int minX = x1, minY = y1, maxX = x0 - 1, maxY = y0 - 1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((stencil[static_cast<size_t>((y - y0) * (x1 - x0) + (x - x0))] & mask) == (ref & mask))
            {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < minX)
        return false;
    // The result is the rectangle around the passing pixels, even if their shape has gaps. The
    // maxima gain 1 because a pixel covers a whole unit: columns 10 to 19 span 10 to 20.
    box =
        rectf(std::max(box.minX, static_cast<float>(minX)), std::min(box.maxX, static_cast<float>(maxX + 1)),
              std::max(box.minY, static_cast<float>(minY)), std::min(box.maxY, static_cast<float>(maxY + 1)));
    return true;
}
} // namespace

CTextProbe::CTextProbe()
{
    // The callback holds this object's address, so the probe must stay where it is until the
    // destructor clears the observer.
    SetTextDrawObserver([this](const CTextMesh& mesh, const float colour[4], const float modelView[16],
                               const float projection[16]) { Note(mesh, colour, modelView, projection); });
}

CTextProbe::~CTextProbe()
{
    SetTextDrawObserver(nullptr);
}

void CTextProbe::Note(const CTextMesh& mesh, const float colour[4], const float modelView[16],
                      const float projection[16])
{
    if (colour[3] < kReadableAlpha || !HasInk(mesh.GetText()) || mesh.GetQuadCount() == 0)
        return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const rectf local = mesh.GetBounds();
    // An inverted box, so the first corner replaces every side. All four corners are taken because
    // a rotated or tilted text may have its extremes at any of them.
    rectf box(1e9f, -1e9f, 1e9f, -1e9f);
    for (const float x : {local.minX, local.maxX})
        for (const float y : {local.minY, local.maxY})
        {
            float eye[4];
            Transform(modelView, x, y, eye);
            // The projection takes the eye point whole (z and w included).
            float clip[4];
            for (int row = 0; row < 4; ++row)
                clip[row] = projection[row] * eye[0] + projection[4 + row] * eye[1] +
                            projection[8 + row] * eye[2] + projection[12 + row] * eye[3];
            // Avoids dividing by zero when a corner has no usable w.
            const float w = clip[3] != 0.0f ? clip[3] : 1.0f;
            // Maps clip space from -1..1 to the viewport: in one 800 wide starting at 0, a value
            // of 0 lands at 400.
            const float wx = viewport[0] + (clip[0] / w + 1.0f) * 0.5f * viewport[2];
            const float wy = viewport[1] + (clip[1] / w + 1.0f) * 0.5f * viewport[3];
            box = rectf(std::min(box.minX, wx), std::max(box.maxX, wx), std::min(box.minY, wy),
                        std::max(box.maxY, wy));
        }
    // Wholly off the window (a panel slid away): nobody sees it.
    if (box.maxX <= viewport[0] || box.minX >= viewport[0] + viewport[2] || box.maxY <= viewport[1] ||
        box.minY >= viewport[1] + viewport[3])
        return;
    // Only the part the scissor lets through counts, so a text scrolled half out of a list is not
    // reported for its hidden half.
    if (glIsEnabled(GL_SCISSOR_TEST))
    {
        GLint scissor[4];
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        box = rectf(std::max(box.minX, static_cast<float>(scissor[0])),
                    std::min(box.maxX, static_cast<float>(scissor[0] + scissor[2])),
                    std::max(box.minY, static_cast<float>(scissor[1])),
                    std::min(box.maxY, static_cast<float>(scissor[1] + scissor[3])));
        if (box.maxX <= box.minX || box.maxY <= box.minY)
            return;
    }
    // Runs after the scissor cut, so the stencil is read back only for what is left of the box.
    if (glIsEnabled(GL_STENCIL_TEST) && !CutToStencil(box))
        return;
    // The contrast is measured against the framebuffer as it stands during this call, over the
    // already clipped box.
    const DrawnText drawn{mesh.GetText(), box, &mesh, ContrastOver(box, colour)};
    // A mesh drawn again (a text over its own shadow) is read as its last draw.
    for (DrawnText& earlier : m_texts)
        if (earlier.mesh == &mesh)
        {
            // Replaced in place, so the list keeps the order of first draws and holds one entry
            // per mesh.
            earlier = drawn;
            return;
        }
    m_texts.push_back(drawn);
}

std::string Describe(const CTextProbe::DrawnText& text)
{
    std::ostringstream out;
    // Cut to 60 characters to keep failure messages short.
    out << "\"" << text.text.substr(0, 60) << "\" at (" << static_cast<int>(text.window.minX) << ", "
        << static_cast<int>(text.window.minY) << ")-(" << static_cast<int>(text.window.maxX) << ", "
        << static_cast<int>(text.window.maxY) << ")";
    return out.str();
}

void CTextProbe::ExpectInsideWindow(int width, int height, const std::string& what) const
{
    for (const DrawnText& text : m_texts)
    {
        const rectf& r = text.window;
        EXPECT_TRUE(r.minX >= -kEdgeTolerance && r.minY >= -kEdgeTolerance &&
                    r.maxX <= width + kEdgeTolerance && r.maxY <= height + kEdgeTolerance)
            << what << ": " << Describe(text) << " leaves the " << width << " x " << height << " window";
    }
}

void CTextProbe::ExpectNoOverlaps(const std::string& what) const
{
    for (size_t i = 0; i < m_texts.size(); ++i)
        for (size_t j = i + 1; j < m_texts.size(); ++j)
        {
            const DrawnText& a = m_texts[i];
            const DrawnText& b = m_texts[j];
            if (a.mesh == b.mesh)
                continue;
            // The width both boxes share, negative when they lie apart: 0 to 50 and 49 to 90 share
            // 1, which is within the sliver and so only a touch.
            const float across =
                std::min(a.window.maxX, b.window.maxX) - std::max(a.window.minX, b.window.minX);
            const float up = std::min(a.window.maxY, b.window.maxY) - std::max(a.window.minY, b.window.minY);
            // Both directions must exceed the sliver, since texts in one column share width and
            // texts on one line share height without colliding.
            EXPECT_FALSE(across > kSliver && up > kSliver)
                << what << ": " << Describe(a) << " and " << Describe(b) << " overlap";
        }
}

void CTextProbe::ExpectContrast(float ratio, const std::string& what) const
{
    // Uses the ratio stored at draw time, so whatever was painted over the text afterwards has no
    // effect.
    for (const DrawnText& text : m_texts)
        EXPECT_GE(text.contrast, ratio)
            << what << ": " << Describe(text) << " hardly stands out from its ground";
}

std::vector<std::string> CTextProbe::TextsWithin(const rectf& area) const
{
    std::vector<std::string> found;
    // A text must lie wholly inside the area, edges included. One that sticks out is left out, and
    // the results come in the order of first draws.
    for (const DrawnText& text : m_texts)
        if (text.window.minX >= area.minX && text.window.maxX <= area.maxX && text.window.minY >= area.minY &&
            text.window.maxY <= area.maxY)
            found.push_back(text.text);
    return found;
}
