/*
 * Drives a mission marker from three flags, a flash clock and a count of hovered parts. The
 * setters for highlight and selection recolour at once through UpdateState, while flashing is
 * animated by Update, which runs the clock down and recolours on each call. The text setters end
 * in FitInputCatcher, because a new text can change the bounds that the pointer area is built
 * from. Pointer texts from the parts are merged in OnUIEvent, so that the owner hears of the
 * marker as one thing.
 */
#include "ui/UIMissionMarker.h"

#include "audio/AudioEngine.h"
#include "ui/UIBitmap.h"
#include "ui/UIRectangle.h"
#include "ui/UITextRect.h"
#include "ui/UIWidgetTemplate.h"

#include <cctype>
#include <cmath>

namespace
{
const char* const kColouredParts[] = {"Icon", "Header", "MText", "BText", "IconBack", "IconBackStroke"};
const char* const kTextParts[] = {"Header", "MText", "BText"};

std::string Upper(std::string text)
{
    // toupper is defined only for EOF and values that fit an unsigned char, so a negative char has
    // to be converted before the call.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

CUIMissionMarker::CUIMissionMarker(CUIParent* parent, const std::string& style) : CUIOffsetComposite(parent)
{
    LoadWidgetTemplate(*this, TemplateConstant(style));
    UpdateState();
    // The first fit uses the texts as the template has them; each text setter fits again.
    FitInputCatcher();
}

std::string CUIMissionMarker::TemplateConstant(const std::string& style)
{
    if (style == "complete")
        return "MissionWidgetFile_Complete";
    if (style == "alt_complete")
        return "MissionWidgetFileAlt_Complete";
    if (style == "alt")
        return "MissionWidgetFileAlt";
    return "MissionWidgetFile";
}

void CUIMissionMarker::SetHeader(const std::string& text)
{
    if (CUITextRect* part = GetChild("Header")->ToCUITextRect())
        part->SetText(Upper(text));
    FitInputCatcher();
}

void CUIMissionMarker::SetMText(const std::string& text)
{
    if (CUITextRect* part = GetChild("MText")->ToCUITextRect())
        part->SetText(Upper(text));
    FitInputCatcher();
}

void CUIMissionMarker::SetBText(const std::string& text)
{
    if (CUITextRect* part = GetChild("BText")->ToCUITextRect())
        part->SetText(text);
    FitInputCatcher();
}

void CUIMissionMarker::SetIcon(const std::string& spriteName)
{
    // The true here has the same meaning as in the marine tab: the icon is re-fitted to the new
    // sprite's size.
    if (CUIBitmap* icon = GetChild("Icon")->ToCUIBitmap())
        icon->SetSprite(spriteName, true);
}

void CUIMissionMarker::SetHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    UpdateState();
}

void CUIMissionMarker::SetSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    UpdateState();
}

void CUIMissionMarker::UpdateState()
{
    // Under the pointer the marker always shows its plain highlight, so a
    // flashing marker still answers the hover at once.
    const std::string state = m_highlighted ? "Highlighted" : m_selected ? "Selected" : "Normal";
    const bool pulse = m_flashing && !m_highlighted;
    const float pi = 3.14159265f;
    // The weight of the flash colour follows a cosine over the period. With a period of 500, a
    // time of 500 gives 1 (all flash colour), 375 gives 0.5 and 250 gives 0 (all plain colour),
    // and it climbs back to 1 as the time nears 0.
    const float a = pulse ? (std::cos(2.0f * pi * m_flashTime / m_flashPeriod) + 1.0f) * 0.5f : 0.0f;
    for (const char* part : kColouredParts)
    {
        const CColour plain = GetSwatchColour(state + part);
        // The plain colour is that of the current state, so a selected marker pulses between
        // "Flashing" and "Selected", not "Normal".
        const CColour colour =
            pulse ? GetSwatchColour(std::string("Flashing") + part) * a + plain * (1.0f - a) : plain;
        GetChild(part)->SetColour(colour);
    }
}

void CUIMissionMarker::Update(int dt)
{
    if (m_flashing)
    {
        m_flashTime -= dt;
        // The overshoot is dropped: 10 ms left and a step of 16 restart at the full period. The
        // cosine is 1 at both ends of the period, so the restart shows no jump in colour.
        if (m_flashTime <= 0)
            m_flashTime = m_flashPeriod;
        UpdateState();
    }
    CUIParent::Update(dt);
}

void CUIMissionMarker::FitInputCatcher()
{
    CUIRectangle* catcher = GetChild("InputCatcher")->ToCUIRectangle();
    if (catcher == nullptr)
        return;
    // Zero alpha keeps the rectangle unseen, whatever colour the template gave it.
    catcher->SetColour(CColour(0.0f, 0.0f, 0.0f, 0.0f));
    catcher->SetRect(rectf());
    rectf area;
    bool any = false;
    for (const char* name : kTextParts)
    {
        // A missing part is the container's placeholder, which is visible.
        const CUIElement* part = GetChild(name);
        if (!part->IsVisible())
            continue;
        const rectf bounds = part->GetBounds();
        // The first visible part replaces the default rectangle instead of joining it, so the area
        // starts from real bounds.
        area = any ? area.Union(bounds) : bounds;
        any = true;
    }
    // Texts spanning 0 to 80 across and 0 to 30 up give a catcher from -10 to 90 and -10 to 40.
    // With no visible text, the default rectangle is what gets the margin.
    catcher->SetRect(rectf(area.minX - kCatcherMargin, area.maxX + kCatcherMargin, area.minY - kCatcherMargin,
                           area.maxY + kCatcherMargin));
}

void CUIMissionMarker::OnUIEvent(std::string text, CUIElement* /*sender*/)
{
    if (text == "Click")
    {
        CAudioEngine::GetInstance().PlaySoundEvent("UIMenuClick");
        ReportEvent(UIE_ONCLICK);
        return;
    }
    if (text != "MouseOver" && text != "MouseOut")
        return;
    // Only a change between no part and some part counts as a hover of the marker. When the next
    // part's MouseOver arrives before the old part's MouseOut, the count goes 1, 2, 1 and nothing
    // is reported.
    const bool wasOver = m_hoverCount > 0;
    if (text == "MouseOver")
    {
        // Tested before the increment, so the sound plays on entering the marker and not for
        // further parts.
        if (m_hoverCount == 0)
            CAudioEngine::GetInstance().PlaySoundEvent("UIMenuHover");
        ++m_hoverCount;
    }
    else
    {
        --m_hoverCount;
    }
    if (wasOver && m_hoverCount < 1)
    {
        SetHighlighted(false);
        ReportEvent(UIE_ONMOUSEOUT);
    }
    else if (!wasOver && m_hoverCount > 0)
    {
        SetHighlighted(true);
        ReportEvent(UIE_ONMOUSEOVER);
    }
}
