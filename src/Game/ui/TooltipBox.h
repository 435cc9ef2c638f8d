#pragma once

#include "engine/Rectf.h"
#include "engine/Vect2f.h"
#include "render/TextMesh.h"

#include <cstdint>
#include <string>

class CGameState;

// The game world's general tooltip: a dark half-transparent box with a light
// inner frame and a grey outer line around wrapped text in "TooltipFont",
// placed around an anchor point. Show brings it to full strength; updates fade
// it out over kFadeTime unless it is shown again. Not a widget: its owner calls
// it directly. Main thread only.
class CTooltipBox
{
public:
    static constexpr int kFadeTime = 500;
    static constexpr float kMaxWidth = 320.0f;
    static constexpr float kMargin = 12.0f;
    // How far KeepOnScreen keeps the box from the window's edges.
    static constexpr float kScreenMargin = 5.0f;

    // The owner gives the screen size.
    explicit CTooltipBox(CGameState* owner);

    // Nothing shown, anchor and position reset.
    void Clear();
    // Lays the text out and shows it at full strength, centred on the point.
    void Show(const std::string& text, float x, float y);
    // (0, 0) centred on the point, (1, 1) min corner on it, (-1, -1) max corner
    // on it. Call after Show, which resets it.
    void SetAnchor(float x, float y) { m_anchor.Set(x, y); }
    void Update(int dt);
    void Hide() { m_fadeRemaining = 0; }
    void Restore() { m_fadeRemaining = m_fadeTime; }
    void Draw();

    // The box as it would be drawn, in screen coordinates.
    rectf GetScreenRect() const;
    bool IsOffScreen() const;
    // Moves the anchor point so that the box keeps kScreenMargin from each edge.
    void KeepOnScreen();

    // 0 (gone) .. 1 (full strength).
    float GetAlpha() const;
    const std::string& GetText() const { return m_text; }
    vect2f GetPosition() const { return m_position; }
    const CTextMesh& GetTextMesh() const { return m_textMesh; }

private:
    // The wrap width of the text inside the margins.
    static int GetWrapWidth() { return int(kMaxWidth - 2.0f * kMargin); }
    // Lower left corner and size of the box.
    void GetBox(float& x0, float& y0, float& width, float& height) const;

    CGameState* m_owner = nullptr;
    std::string m_text;
    CTextMesh m_textMesh;
    int32_t m_fadeTime = kFadeTime;
    int32_t m_fadeRemaining = 0;
    vect2f m_position;
    vect2f m_anchor;
};
