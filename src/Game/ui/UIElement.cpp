/*
 * Holds the state and default behaviour that widgets share: visibility, named colours, handler
 * texts, a colour fade and a token that tells links when the widget is gone. Events leave through
 * ReportEvent, which looks up the handler text and passes it with the widget to the proxy, if
 * there is one. A timed FadeColourTo only records the fade; Update has to be called with the
 * elapsed time for the colour to move.
 */
#include "ui/UIElement.h"

#include "ui/UIParent.h"
#include "ui/UIProxy.h"

CUIElement::CUIElement(CUIParent* parent) : m_parent(parent), m_proxy(parent ? parent->GetProxy() : nullptr)
{
}

CUIElement::~CUIElement() = default;

std::weak_ptr<const bool> CUIElement::GetLifeToken() const
{
    if (!m_lifeToken)
        m_lifeToken = std::make_shared<const bool>(true);
    return m_lifeToken;
}

void CUIElement::Update(int dt)
{
    if (!m_fadeActive)
    {
        return;
    }
    m_fadeRemaining -= dt;
    // The sign of dt decides which end can stop the fade; without that test a step of 0 would end
    // a fade that has just begun.
    if (m_fadeRemaining <= 0 && dt > 0)
    {
        m_fadeRemaining = 0;
        m_fadeActive = false;
    }
    else if (m_fadeRemaining >= m_fadeDuration && dt < 0)
    {
        m_fadeRemaining = m_fadeDuration;
        m_fadeActive = false;
    }
    // FadeColourTo never starts a fade of zero length, so this divides by a
    // positive number.
    const float p = 1.0f - float(m_fadeRemaining) / float(m_fadeDuration);
    // With 100 of 400 ms left, p is 0.75 and q is 0.25. A fade that ended above still sets its
    // colour here once, at exactly one of the two ends.
    const float q = 1.0f - p;
    SetColour(CColour(m_fadeFrom.r * q + m_fadeTo.r * p, m_fadeFrom.g * q + m_fadeTo.g * p,
                      m_fadeFrom.b * q + m_fadeTo.b * p, m_fadeFrom.a * q + m_fadeTo.a * p));
}

bool CUIElement::OnMouseButton(int /*button*/, const vect2f& /*point*/, bool /*pressed*/)
{
    return false;
}

bool CUIElement::OnMouseMove(const vect2f& /*point*/)
{
    return false;
}

bool CUIElement::ApplyCommand(int command, float /*value*/, const std::string& /*text*/)
{
    if (command == UIC_SHOW)
    {
        // Hiding by a level script is a separate flag and still wins.
        m_visible = true;
        return true;
    }
    if (command == UIC_HIDE)
    {
        m_visible = false;
        return true;
    }
    return false;
}

std::string CUIElement::GetEventHandler(int kind) const
{
    const auto found = m_eventHandlers.find(kind);
    return found != m_eventHandlers.end() ? found->second : std::string();
}

CColour CUIElement::GetNamedColour(const std::string& part) const
{
    const auto found = m_colours.find(part);
    return found != m_colours.end() ? found->second : CColour(1.0f, 1.0f, 1.0f, 1.0f);
}

void CUIElement::FadeColourTo(const CColour& target, int durationMs)
{
    if (durationMs <= 0)
    {
        // Nothing to interpolate over: the fade is over before it starts.
        m_fadeActive = false;
        m_fadeDuration = 0;
        m_fadeRemaining = 0;
        m_fadeFrom = GetColour();
        m_fadeTo = target;
        SetColour(target);
        return;
    }
    m_fadeActive = true;
    // Starting from the present colour lets a new fade take over from a running one without a
    // jump.
    m_fadeFrom = GetColour();
    m_fadeTo = target;
    m_fadeDuration = durationMs;
    m_fadeRemaining = durationMs;
}

void CUIElement::ReportEvent(int kind, bool sendEmpty)
{
    const std::string text = GetEventHandler(kind);
    if (text.empty() && !sendEmpty)
    {
        return;
    }
    ReportText(text);
}

void CUIElement::ReportText(const std::string& text)
{
    if (m_proxy != nullptr)
    {
        m_proxy->OnUIEvent(text, this);
    }
}
