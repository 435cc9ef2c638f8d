#pragma once

#include <string>
#include <vector>

class CUIParent;

// What every templated widget does with its template: the artist draws the
// widget as a small screen file whose layers are its parts, and the file's
// name is a tweakable constant, so a new look needs no code.

// Loads the file named by the constant (relative to the game folder) into
// the widget's container at the drawing's own size. A constant that is
// missing or empty leaves the widget without parts; that is logged once per
// constant name, since every list item would repeat it.
void LoadWidgetTemplate(CUIParent& parts, const std::string& constantName);

// Gives each named part the template swatch "<state><part>" as its main
// colour. Missing parts and swatches are tolerated: the container's
// placeholder takes the colour of a missing part, and a missing swatch is
// opaque black.
void ColourTemplateParts(CUIParent& parts, const std::string& state,
                         const std::vector<const char*>& partNames);

// Shows the text in the part "Text" when that part is a text widget.
void SetTemplateText(CUIParent& parts, const std::string& text);
