/*
 * Stacks timed text lines and lets them drop as the oldest one leaves. Each line exists twice: as
 * a child widget, which draws and takes input, and as an entry in m_lines, which holds its full
 * colour and remaining time. AddNotice creates both, Update ages them and drops the front one, and
 * OnChildDiscarded removes the entry when the widget goes another way. Coordinates are relative to
 * the list's origin, with y growing upward.
 */
#include "ui/UINoticeList.h"

#include "engine/Log.h"
#include "render/GL.h"
#include "ui/HudText.h"
#include "ui/UITextRect.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const kNotePrefix = "#Note:";
} // namespace

CUINoticeList::CUINoticeList(CUIParent* parent) : CUIElement(parent), CUIParent(this) {}

bool CUINoticeList::AddNotice(const std::string& text, const std::string& name, const CColour& colour)
{
    if (!TakesHudText(text, "Notice list"))
        return false;
    if (m_lines.size() >= kMaxLines)
    {
        CLog::GetInstance().Printf("Notice list: %zu lines on show already; \"%s\" not shown", m_lines.size(),
                                   text.c_str());
        return false;
    }
    float height = 0.0f;
    // The new line goes above the highest top edge. Tops at 20 and 45 give max(25, 50) = 50, and
    // an empty list gives 0, the base line.
    for (const NoticeLine& line : m_lines)
        height = std::max(height, line.text->GetBounds().maxY + kLineGap);
    // The rectangle has no height of its own, so the height test below measures the bounds of the
    // laid-out text. fabs allows for a list rectangle whose sides are given in reverse.
    auto* widget =
        new CUITextRect(this, rectf(0.0f, std::fabs(m_rect.GetWidth()), height, height), m_font, text);
    widget->SetVerticalAlign(CUITextRect::VALIGN_BASELINE_BOTTOM);
    widget->SetHorizontalAlign(CUITextRect::HALIGN_CENTRE);
    // A notice's lines after its first hang below the place it is given: one
    // taller than the list itself would reach over the HUD below it, or off
    // the screen. (A list given no rectangle bounds nothing.)
    const rectf laidOut = widget->GetBounds();
    const float tallest = std::fabs(m_rect.GetHeight());
    if (tallest > 0.0f && laidOut.maxY - laidOut.minY > tallest)
    {
        CLog::GetInstance().Printf(
            "Notice list: a notice %.0f high is taller than the list (%.0f); not shown",
            static_cast<double>(laidOut.maxY - laidOut.minY), static_cast<double>(tallest));
        // The widget is not yet in m_lines and has not been passed to AddChild, so it is simply
        // deleted.
        delete widget;
        return false;
    }
    widget->SetColour(colour);
    m_lines.push_back({widget, colour, kLifetime});
    AddChild(widget, kNotePrefix + name);
    return true;
}

void CUINoticeList::Update(int dt)
{
    CUIParent::Update(dt);
    if (!m_lines.empty())
    {
        // The oldest line decides for the whole stack: while it is above the base line, all lines
        // move by the same amount and keep their gaps.
        if (m_lines.front().text->GetBounds().minY > 0.0f)
        {
            for (NoticeLine& line : m_lines)
            {
                rectf r = line.text->GetRect();
                r.minY -= m_fallSpeed;
                r.maxY -= m_fallSpeed;
                line.text->SetRect(r);
            }
        }
        // The speed is a distance per update, raised after the move: from 0, steps of 20 ms move
        // the stack by 0, 2, 4 and so on. It also grows while the lines are at rest.
        m_fallSpeed += static_cast<float>(dt) / 10.0f;
    }
    for (NoticeLine& line : m_lines)
    {
        line.remaining -= static_cast<float>(dt) / 1000.0f;
        // Scaled from the stored colour and not the widget's current one, so the fade does not
        // compound. 2.5 seconds left gives full colour, 0.5 gives half.
        line.text->SetColour(line.colour * std::min(line.remaining, 1.0f));
    }
    // One line leaves per update, so two that expire together leave one
    // after the other.
    if (!m_lines.empty() && m_lines.front().remaining <= 0.0f)
    {
        m_lines.front().text->Remove();
        m_lines.pop_front();
        // Without this reset the next fall would start at the speed gathered while resting, about
        // 400 after four seconds. When the next line has expired too, the reset waits until that
        // one leaves.
        if (m_lines.empty() || m_lines.front().remaining > 0.0f)
            m_fallSpeed = 0.0f;
    }
}

void CUINoticeList::OnChildDiscarded(CUIElement* child)
{
    // Drops the entry with its widget, since Update and the getters use the stored pointer without
    // checking it.
    m_lines.erase(std::remove_if(m_lines.begin(), m_lines.end(),
                                 [child](const NoticeLine& line) { return line.text == child; }),
                  m_lines.end());
}

void CUINoticeList::Draw()
{
    if (!IsVisible())
        return;
    glPushMatrix();
    const vect2f origin = Origin();
    glTranslatef(origin.x, origin.y, 0.0f);
    DrawChildren();
    glPopMatrix();
}

bool CUINoticeList::OnMouseButton(int button, const vect2f& point, bool pressed)
{
    if (IsInputBlocked())
        return false;
    // Takes off the origin that Draw adds, so a line is hit where it is seen: with the origin at
    // (100, 50), the point (110, 60) becomes (10, 10).
    return DispatchMouseButton(button, point - Origin(), pressed);
}

bool CUINoticeList::OnMouseMove(const vect2f& point)
{
    if (IsInputBlocked())
        return false;
    return DispatchMouseMove(point - Origin());
}
