/*
 * Takes queued lines one at a time through sliding in, holding, sliding out and idle. The front
 * entry is the line on show and stays queued until its text has left the rectangle, so the queue's
 * size, IsBusy and Flush all count it. Update first advances the state and then, in every state,
 * moves the band's opacity and height towards their goals. Draw only reads the results.
 */
#include "ui/UIAnnouncement.h"

#include "ui/HudText.h"

#include "audio/AudioEngine.h"
#include "engine/Log.h"
#include "render/GL.h"
#include "render/GLDraw.h"

#include <algorithm>
#include <cctype>

namespace
{
// Sliding in covers what is left of the way in this many seconds, so it slows
// as it nears the middle.
constexpr float kSlideInSeconds = 0.15f;
// How much the leftward speed grows each millisecond while sliding out.
constexpr float kSlideOutAcceleration = 50.0f;
// Band growth in units per second.
constexpr float kBandSpeed = 500.0f;
constexpr float kBandAlpha = 0.5f;
// A backlog longer than this cuts the hold of the line on show.
constexpr size_t kBacklog = 2;

float CentreX(const rectf& r)
{
    return (r.minX + r.maxX) * 0.5f;
}

float CentreY(const rectf& r)
{
    return (r.minY + r.maxY) * 0.5f;
}
} // namespace

CUIAnnouncement::CUIAnnouncement(CUIParent* parent, const rectf& rect, const std::string& fontId)
    : CUIElement(parent), m_rect(rect), m_textMesh(fontId, std::string(), 0)
{
}

bool CUIAnnouncement::AddAnnouncement(const std::string& text)
{
    if (!TakesHudText(text, "Announcement list"))
        return false;
    if (m_queue.size() >= kMaxQueued)
    {
        CLog::GetInstance().Printf("Announcement list: %zu lines queued already; \"%s\" not shown",
                                   m_queue.size(), text.c_str());
        return false;
    }
    m_queue.push_back(text);
    std::string& stored = m_queue.back();
    // Converted byte by byte through unsigned char, because toupper is undefined for the negative
    // values a plain char may hold.
    std::transform(stored.begin(), stored.end(), stored.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return true;
}

void CUIAnnouncement::Flush()
{
    // Dropping from the back spares the front entry, which the mesh may be showing and which the
    // end of the slide removes.
    const size_t keep = IsBusy() ? 1 : 0;
    while (m_queue.size() > keep)
        m_queue.pop_back();
}

float CUIAnnouncement::GetBandAlpha() const
{
    return kBandAlpha * static_cast<float>(m_fade.GetValue()) / static_cast<float>(m_fade.GetMaximum());
}

void CUIAnnouncement::StartNext()
{
    m_textMesh.SetText(m_queue.front(), 0);
    m_state = STATE_SLIDING_IN;
    const rectf b = m_textMesh.GetBounds();
    // The position is the text's centre. For bounds that start at 0, CentreX(b) is half the width,
    // so the text begins just outside the right edge.
    m_textPos = vect2f(CentreX(b) + m_rect.maxX, CentreY(m_rect));
    m_targetHeight = 1.5f * b.GetHeight();
    // A band already fading in keeps its height rather than growing from nothing.
    if (m_fade.GetValue() == 0)
        m_bandHeight = m_targetHeight;
    CAudioEngine::GetInstance().PlaySoundEvent("NewAnnouncement");
}

void CUIAnnouncement::Update(int dt)
{
    const float seconds = static_cast<float>(dt) / 1000.0f;
    const float cx = CentreX(m_rect);
    switch (m_state)
    {
    case STATE_SLIDING_IN:
        // Recomputed from the distance left: 300 units away gives -2000 per second, so a 15 ms
        // update covers 30 units, a tenth of the way. Such steps only approach the middle, hence
        // the tolerance of one unit below.
        m_velocity.x = (cx - m_textPos.x) / kSlideInSeconds;
        m_textPos.x += m_velocity.x * seconds;
        if (m_textPos.x <= cx + 1.0f)
        {
            m_state = STATE_HOLDING;
            m_hold.Reset(kHoldMs);
        }
        break;
    case STATE_HOLDING:
        // The size includes the line on show, so three entries, two of them still waiting, end the
        // hold within this update.
        if (m_queue.size() > kBacklog && m_hold.GetValue() > 0)
            m_hold.SetValue(0);
        m_hold.SetValue(std::max(0, std::min(m_hold.GetMaximum(), m_hold.GetValue() - dt)));
        if (m_hold.GetValue() == 0)
            m_state = STATE_SLIDING_OUT;
        break;
    case STATE_SLIDING_OUT:
        // Starts from the small leftward speed left over from sliding in. A 20 ms update adds 1000
        // units per second before the text is moved.
        m_velocity.x -= static_cast<float>(dt) * kSlideOutAcceleration;
        m_textPos.x += m_velocity.x * seconds;
        // True once the text's right edge has passed the rectangle's left edge.
        if (m_textPos.x < m_rect.minX - m_textMesh.GetBounds().GetWidth() / 2.0f)
        {
            m_state = STATE_IDLE;
            m_hold.Reset(0);
            if (!m_queue.empty())
                m_queue.pop_front();
        }
        break;
    default:
        if (m_hold.Add(-dt) && !m_queue.empty())
            StartNext();
        break;
    }

    // Read after the state step, so removing the last line starts the fade-out in the same update,
    // while further waiting lines keep the band up.
    const int fade = m_fade.GetValue() + (m_queue.empty() ? -dt : dt);
    m_fade.SetValue(std::max(0, std::min(m_fade.GetMaximum(), fade)));

    const float step = seconds * kBandSpeed;
    // Half a unit per millisecond in either direction; min and max stop the last step at the
    // target.
    if (m_bandHeight < m_targetHeight)
        m_bandHeight = std::min(m_targetHeight, m_bandHeight + step);
    else
        m_bandHeight = std::max(m_targetHeight, m_bandHeight - step);
}

void CUIAnnouncement::Draw()
{
    if (!IsVisible())
        return;
    const float halfBand = m_bandHeight / 2.0f;
    const rectf band(m_rect.minX - 1.0f, m_rect.maxX + 1.0f, m_textPos.y - halfBand - 1.0f,
                     m_textPos.y + halfBand + 1.0f);
    glColor4f(0.0f, 0.0f, 0.0f, GetBandAlpha());
    DrawRect(band, true);
    // Checked after the band is drawn, so the band can still fade out once the last line has gone.
    if (m_queue.empty() || m_state == STATE_IDLE)
        return;
    const rectf b = m_textMesh.GetBounds();
    glPushMatrix();
    // Takes the mesh's own centre off again, so that its middle lands on the stored position.
    glTranslatef(m_textPos.x - CentreX(b), m_textPos.y - CentreY(b), 0.0f);
    GetColour().ApplyGL();
    m_textMesh.Draw();
    glPopMatrix();
}
