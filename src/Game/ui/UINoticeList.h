#pragma once

#include "engine/Colour.h"
#include "engine/Rectf.h"
#include "ui/UIElement.h"
#include "ui/UIParent.h"
#include "ui/UIProxy.h"

#include <cstddef>
#include <deque>
#include <string>

class CUITextRect;

// Short notices on the HUD (the mutation manager's): each is one line that
// stays four seconds, fading out in its last second. New lines stack upward;
// when the oldest leaves, the rest fall back to the base line with a speed
// that grows every update.
class CUINoticeList : public CUIElement, public CUIParent, public CUIProxy
{
public:
    // How long a notice stays, in seconds.
    static constexpr float kLifetime = 4.0f;
    // The gap between a line and the one stacked above it.
    static constexpr float kLineGap = 5.0f;
    // The most lines on show at once: a screen's height of them. The game's
    // own notices come a few at a time; a level script could add thousands,
    // each new one costing a pass over all the others.
    static constexpr size_t kMaxLines = 32;

    explicit CUINoticeList(CUIParent* parent);

    void Update(int dt) override;
    void Draw() override;
    // Input reaches the lines in the list's own coordinates.
    bool OnMouseButton(int button, const vect2f& point, bool pressed) override;
    bool OnMouseMove(const vect2f& point) override;
    CUINoticeList* ToCUINoticeList() override { return this; }
    // The lines report nothing the list acts on.
    void OnUIEvent(std::string /*text*/, CUIElement* /*sender*/) override {}

    // (min x, min y) is the list's origin, its width the lines' width.
    void SetRect(const rectf& rect) { m_rect = rect; }
    const rectf& GetRect() const { return m_rect; }
    void SetFont(const std::string& fontId) { m_font = fontId; }
    // The line is registered as "#Note:" + name (names may repeat). False,
    // with a log line, when kMaxLines are on show already, when the text is
    // longer than the HUD shows (ui/HudText.h), or when it lays out taller
    // than the list's own rectangle (when it has one): its lines after the
    // first would hang below the list over the HUD beneath it.
    bool AddNotice(const std::string& text, const std::string& name, const CColour& colour);

    // Oldest first; the text widgets are children of the list.
    size_t GetLineCount() const { return m_lines.size(); }
    CUITextRect* GetLineText(size_t index) const
    {
        return index < m_lines.size() ? m_lines[index].text : nullptr;
    }
    float GetLineRemaining(size_t index) const
    {
        return index < m_lines.size() ? m_lines[index].remaining : 0.0f;
    }
    float GetFallSpeed() const { return m_fallSpeed; }

protected:
    // A line's text that leaves the list by any way (its own Remove, a
    // Clear) takes its line with it.
    void OnChildDiscarded(CUIElement* child) override;

private:
    struct NoticeLine
    {
        CUITextRect* text;
        CColour colour;
        float remaining;
    };

    vect2f Origin() const { return vect2f(m_rect.minX, m_rect.minY); }

    rectf m_rect;
    std::string m_font;
    float m_fallSpeed = 0.0f;
    std::deque<NoticeLine> m_lines;
};
