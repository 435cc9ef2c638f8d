#pragma once

#include "engine/Rectf.h"
#include "ui/UIElement.h"

#include <string>

class CSprite;

// A picture wiped away clockwise from twelve o'clock like a clock hand as a
// value rises to its maximum (cool-downs and timers). ApplyCommand 0 sets the
// value, 1 the maximum. Drawn in the sprite's own colours.
class CUIDiskDisplay : public CUIElement
{
public:
    CUIDiskDisplay(CUIParent* parent, const rectf& rect, const std::string& spriteName);

    void Draw() override;
    // Answers true for every command, after the base has had it.
    bool ApplyCommand(int command, float value, const std::string& text) override;

    float GetValue() const { return m_value; }
    float GetMax() const { return m_max; }

    // The wiped angle in radians (0 at twelve o'clock, clockwise); a maximum
    // of 0 or less shows the whole picture while the value is 0 or less and
    // none of it after, rather than dividing by zero.
    float GetAngle() const;

private:
    rectf m_rect;
    CSprite* m_sprite = nullptr;
    float m_value = 0.0f;
    float m_max = 1000.0f;
};
