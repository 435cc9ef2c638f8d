#pragma once

#include "engine/Vect2f.h"
#include "ui/UIElement.h"

#include <string>

class CFont;

// A number or short text drawn with a font at a point (counters on the HUD).
// Set through ApplyCommand 0: its text when one is given, else the value
// rounded down.
class CUINumberDisplay : public CUIElement
{
public:
    CUINumberDisplay(CUIParent* parent, const vect2f& position, const std::string& fontId);

    void Draw() override;
    // Every command is answered true; only 0 changes the text.
    bool ApplyCommand(int command, float value, const std::string& text) override;

    const std::string& GetText() const { return m_text; }

private:
    vect2f m_position;
    CFont* m_font = nullptr;
    std::string m_text;
};
