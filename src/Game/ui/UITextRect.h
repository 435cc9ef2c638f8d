#pragma once

#include "engine/Colour.h"
#include "engine/Rectf.h"
#include "render/TextMesh.h"
#include "ui/UIElement.h"

#include <cstdint>
#include <string>

// One text of one or more lines placed in a rectangle: every text of a screen
// file, and the "Text" part of composite widgets. The text is laid out only
// when it, the rectangle or the upper-case flag changes, wrapped at the
// rectangle's width, then placed by its alignments and shrunk to an optional
// maximum width; a frame only draws the prepared mesh. An editable text shows a
// pulsing caret; the screen that owns it edits through Get/SetText and
// Get/SetCaret. Reports onclick, onmouseover and onmouseout when they are set.
class CUITextRect : public CUIElement
{
public:
    // Horizontal alignments (SetHorizontalAlign): which edges meet.
    enum
    {
        HALIGN_LEFT = 0,
        HALIGN_RIGHT = 1,
        HALIGN_CENTRE = 2,
        HALIGN_ORIGIN_LEFT = 6, // the mesh origin on the left edge
    };
    // Vertical alignments (SetVerticalAlign).
    enum
    {
        VALIGN_CENTRE = 2,
        VALIGN_TOP = 3,             // the text's top edge on the top edge
        VALIGN_ORIGIN_TOP = 4,      // the first baseline one line height below the top
        VALIGN_BOTTOM = 5,          // the text's bottom edge on the bottom edge
        VALIGN_BASELINE_BOTTOM = 6, // the first baseline on the bottom edge
    };

    // An unknown font id gives the font manager's default font.
    CUITextRect(CUIParent* parent, const rectf& rect, const std::string& fontId, const std::string& text);

    // Advances the caret pulse; text widgets have no colour fade.
    void Update(int dt) override;
    void Draw() override;
    // A left press inside the hit rectangle, only with an onclick handler.
    bool OnMouseButton(int button, const vect2f& point, bool pressed) override;
    // Reports crossing in and out; never takes the hover.
    bool OnMouseMove(const vect2f& point) override;
    // The laid-out text where it is drawn, unscaled.
    rectf GetBounds() const override;
    // The value as a whole number, rounded down.
    void SetValue(float value) override;
    CUITextRect* ToCUITextRect() override { return this; }

    // Lays the text out (upper-cased when asked) and places it.
    void SetText(const std::string& text);
    std::string GetText() const { return m_text; }
    // Lays the text out again at the new width.
    void SetRect(const rectf& rect);
    rectf GetRect() const { return m_rect; }
    // Re-place without laying out again; unknown numbers leave that coordinate.
    void SetHorizontalAlign(int align);
    void SetVerticalAlign(int align);
    int GetHorizontalAlign() const { return m_hAlign; }
    int GetVerticalAlign() const { return m_vAlign; }
    // Takes effect at the next placement. 0 or less: no limit.
    void SetMaxWidth(float width) { m_maxWidth = width; }
    // Turning it off does not bring converted letters back.
    void SetUppercase(bool uppercase);
    bool IsUppercase() const { return m_uppercase; }
    void SetEditable(bool editable) { m_editable = editable; }
    bool IsEditable() const { return m_editable; }
    // Clamped to 0 .. length; restarts the caret's bright phase.
    void SetCaret(int index);
    int GetCaret() const { return m_caret; }
    void SetDropShadow(bool shadow) { m_dropShadow = shadow; }
    void SetShadowColour(const CColour& colour) { m_shadowColour = colour; }
    void SetShadowOffset(const vect2f& offset) { m_shadowOffset = offset; }
    bool HasDropShadow() const { return m_dropShadow; }
    vect2f GetShadowOffset() const { return m_shadowOffset; }

    // Read by tests and by owners that line other widgets up with the text.
    vect2f GetTextOrigin() const { return m_textOrigin; }
    float GetScale() const { return m_scale; }
    vect2f GetCaretPosition() const { return m_caretPos; }
    // Grown by kHitMargin on every side; ignores the fit scale.
    rectf GetHitRect() const;
    const CTextMesh& GetTextMesh() const { return m_textMesh; }

    static constexpr float kHitMargin = 3.0f;
    // The caret stands this far left of the glyph it precedes.
    static constexpr float kCaretLead = 3.0f;
    static constexpr float kCaretWidth = 2.0f;

private:
    void Place();
    int GetLineHeight() const;

    rectf m_rect;
    vect2f m_textOrigin;
    float m_scale = 1.0f;
    float m_maxWidth = 0.0f;
    int32_t m_hAlign = HALIGN_LEFT;
    int32_t m_vAlign = VALIGN_TOP;
    bool m_dropShadow = false;
    CColour m_shadowColour;
    vect2f m_shadowOffset;
    std::string m_text;
    bool m_uppercase = false;
    bool m_editable = false;
    int32_t m_caret = 0;
    int32_t m_blinkPeriod = 1000;
    int32_t m_blinkTimer = 1000;
    vect2f m_caretPos;
    CTextMesh m_textMesh;
    bool m_hover = false;
};
