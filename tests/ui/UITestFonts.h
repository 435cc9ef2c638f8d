#pragma once

#include "render/Font.h"
#include "render/FontManager.h"

#include <memory>
#include <string>

// Fonts with exact metrics for layout tests, registered under the id a widget
// asks for: every letter, digit and '-' has the same image and advance, a
// space advances 5 pixels and has no image.
namespace uitest
{
// An 8 x 7 image one pixel right of the pen, on a 10 pixel advance.
inline GlyphInfo SmallLetter()
{
    GlyphInfo letter;
    letter.width = 8;
    letter.height = 7;
    letter.left = 1;
    letter.top = 7;
    letter.advanceX = 10;
    return letter;
}

inline void RegisterExactFont(const std::string& id, int lineHeight, const GlyphInfo& letter)
{
    auto font = std::make_unique<CFont>();
    font->SetMetrics(lineHeight, 256);
    for (int c = '0'; c <= 'z'; ++c)
    {
        font->AddGlyph(c, letter);
    }
    font->AddGlyph('-', letter);
    GlyphInfo space;
    space.advanceX = 5;
    font->AddGlyph(' ', space);
    CFontManager::GetInstance().AddFont(id, std::move(font));
}
} // namespace uitest
