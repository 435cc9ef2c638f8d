#pragma once

#include "ui/UIOffsetComposite.h"

#include <string>

// The clickable marker of one mission on the campaign map: an icon on a
// backing disc with a header (the mission's name), a middle text (its pay)
// and a bottom text, drawn from one of four templates chosen by style. A
// marker can flash to draw the eye to a mission that can be played; it
// highlights under the pointer and reports clicks and hovers to its owner.
// An invisible "InputCatcher" rectangle is fitted around the texts so that
// the whole marker, not only its inked pixels, takes the pointer.
class CUIMissionMarker : public CUIOffsetComposite
{
public:
    static constexpr int kFlashPeriodMs = 500;
    // How far the pointer area reaches beyond the texts.
    static constexpr float kCatcherMargin = 10.0f;

    CUIMissionMarker(CUIParent* parent, const std::string& style);

    CUIMissionMarker* ToCUIMissionMarker() override { return this; }
    void Update(int dt) override;
    void OnUIEvent(std::string text, CUIElement* sender) override;

    // Header and middle text show in capitals; the bottom text as given.
    void SetHeader(const std::string& text);
    void SetMText(const std::string& text);
    void SetBText(const std::string& text);
    void SetIcon(const std::string& spriteName);
    // The colours follow at the next update.
    void SetFlashing(bool flashing) { m_flashing = flashing; }
    bool IsFlashing() const { return m_flashing; }
    void SetHighlighted(bool highlighted);
    bool IsHighlighted() const { return m_highlighted; }
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }
    int GetFlashTime() const { return m_flashTime; }
    void SetFlashTime(int ms) { m_flashTime = ms; }

    void UpdateState();
    void FitInputCatcher();

    // The constant naming the template of a style; exact comparison, any
    // other style gives "MissionWidgetFile".
    static std::string TemplateConstant(const std::string& style);

private:
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_flashing = false;
    int m_flashPeriod = kFlashPeriodMs;
    int m_flashTime = kFlashPeriodMs;
    // Parts under the pointer: the parts overlap, so a move from the text to
    // the icon is one MouseOut and one MouseOver that must not flicker.
    int m_hoverCount = 0;
};
