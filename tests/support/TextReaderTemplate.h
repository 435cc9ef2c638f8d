#pragma once

#include "engine/ConstantManager.h"
#include "support/TempDir.h"

#include <string>

// A text reader's template for the tests of the reader and of what fills it,
// 300 x 100: the portrait frame at the left (green) with the portrait in it,
// both hidden until a speaker is named; the page (blue, flashing red) at the
// right with its text and counter; and three buttons over the page. In window
// coordinates (y up) the next-page button covers x 260..290, y 10..30, the
// previous-page button x 220..250 of the same rows and the hide button x
// 280..300, y 80..100; the portrait's centre is (40, 50).
inline std::string TextReaderTemplate()
{
    return "<svg width=\"300\" height=\"100\" xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\">\n"
           "  <g inkscape:label=\"Swatches\" inkscape:groupmode=\"layer\">\n"
           "    <rect inkscape:label=\"BgHilite\" style=\"fill:#ff0000\" x=\"0\" y=\"0\" width=\"4\" "
           "height=\"4\"/>\n"
           "    <rect inkscape:label=\"BgNormal\" style=\"fill:#0000ff\" x=\"0\" y=\"0\" width=\"4\" "
           "height=\"4\"/>\n"
           "  </g>\n"
           "  <g inkscape:label=\"Parts\" inkscape:groupmode=\"layer\">\n"
           "    <rect inkscape:label=\"PortraitBackground\" style=\"fill:#00ff00\" x=\"0\" y=\"0\" "
           "width=\"80\" "
           "height=\"100\"><desc>visible=false</desc></rect>\n"
           "    <rect inkscape:label=\"Portrait\" style=\"fill:#ffffff\" x=\"10\" y=\"10\" width=\"60\" "
           "height=\"80\"><desc>CUIBitmap visible=false</desc></rect>\n"
           "    <rect inkscape:label=\"PageBackground\" style=\"fill:#0000ff\" x=\"100\" y=\"0\" "
           "width=\"200\" "
           "height=\"100\"/>\n"
           "    <text inkscape:label=\"PageText\" x=\"110\" y=\"30\">x</text>\n"
           "    <text inkscape:label=\"PageCount\" x=\"110\" y=\"90\">x</text>\n"
           "    <rect inkscape:label=\"Prev\" x=\"220\" y=\"70\" width=\"30\" height=\"20\" "
           "onclick=\"PrevPage\"/>\n"
           "    <rect inkscape:label=\"Next\" x=\"260\" y=\"70\" width=\"30\" height=\"20\" "
           "onclick=\"NextPage\"/>\n"
           "    <rect inkscape:label=\"Hide\" x=\"280\" y=\"0\" width=\"20\" height=\"20\" "
           "onclick=\"Hide\"/>\n"
           "  </g>\n</svg>\n";
}

// Writes the template into the folder (which ROOT must name) and makes it
// the readers' template while the scope lives.
class CTextReaderTemplateScope
{
public:
    explicit CTextReaderTemplateScope(const CTempDir& dir)
    {
        dir.Write("reader.svg", TextReaderTemplate());
        CConstantManager::GetInstance().SetString("TextReaderWidgetFile", "reader.svg");
    }
    ~CTextReaderTemplateScope() { CConstantManager::GetInstance().SetString("TextReaderWidgetFile", ""); }
    CTextReaderTemplateScope(const CTextReaderTemplateScope&) = delete;
    CTextReaderTemplateScope& operator=(const CTextReaderTemplateScope&) = delete;
};
