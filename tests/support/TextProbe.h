#pragma once

#include "engine/Rectf.h"

#include <string>
#include <vector>

class CTextMesh;

// Watches every text the game draws while it lives and notes where on the
// window each one landed: the laid-out glyphs carried through the model-view
// and projection matrices they were drawn with, cut to the scissor box and,
// under a stencil test (the scrolling lists), to the pixels the stencil lets
// through, read back from the window. Texts drawn with (almost) no alpha,
// made only of blanks or wholly off the window (slid away) are not noted. One probe at a time; main thread
// only.
class CTextProbe
{
public:
    struct DrawnText
    {
        std::string text;
        rectf window;          // window pixels, y up
        const CTextMesh* mesh; // the same mesh drawn twice (a shadow) is one text
        // Between the text's colour and the mean of what lay under its box just
        // before it was drawn, as the WCAG contrast ratio (1 to 21).
        float contrast;
    };

    CTextProbe();
    ~CTextProbe();
    CTextProbe(const CTextProbe&) = delete;
    CTextProbe& operator=(const CTextProbe&) = delete;

    void Clear() { m_texts.clear(); }
    const std::vector<DrawnText>& Texts() const { return m_texts; }

    // Test failures, each naming the text, for every text that leaves the
    // window of the given size, and for every two texts of different meshes
    // whose boxes share more than a sliver. what names the picture.
    void ExpectInsideWindow(int width, int height, const std::string& what) const;
    void ExpectNoOverlaps(const std::string& what) const;
    // Every text stands out from its ground by at least this contrast ratio.
    void ExpectContrast(float ratio, const std::string& what) const;
    // The texts whose box lies inside the rectangle (window pixels, y up).
    std::vector<std::string> TextsWithin(const rectf& area) const;

private:
    void Note(const CTextMesh& mesh, const float colour[4], const float modelView[16],
              const float projection[16]);

    std::vector<DrawnText> m_texts;
};

// "“TEXT” at (x0, y0)-(x1, y1)": how failures name a drawn text.
std::string Describe(const CTextProbe::DrawnText& text);
