#pragma once

#include "engine/ClampedCounter.h"
#include "engine/Rectf.h"
#include "engine/Vect2f.h"
#include "render/TextMesh.h"
#include "ui/AnnouncementList.h"
#include "ui/UIElement.h"

#include <cstdint>
#include <cstddef>
#include <deque>
#include <string>

// The HUD's announcement banner ("AnnouncementList"): each queued line, in
// capitals, slides in from the right edge of the rectangle to its middle,
// holds for two seconds (none when a backlog of more than two waits) and
// shoots off to the left, over a half-transparent dark band that fades in
// while lines are pending. The world waits for it to fall idle before the
// score screen.
class CUIAnnouncement : public CUIElement, public IAnnouncementList
{
public:
    enum State
    {
        STATE_SLIDING_IN = 0,
        STATE_HOLDING = 1,
        STATE_SLIDING_OUT = 2,
        STATE_IDLE = 3,
    };

    static constexpr int kHoldMs = 2000;
    static constexpr int kFadeMs = 300;
    // The most lines queued at once, the one on show included. The game's
    // own come a few at a time; a level script could queue thousands, and
    // the end of the mission waits for the banner to fall idle.
    static constexpr size_t kMaxQueued = 16;

    CUIAnnouncement(CUIParent* parent, const rectf& rect, const std::string& fontId);

    // Positive dt only, as the HUD's fixed step gives.
    void Update(int dt) override;
    void Draw() override;
    CUIAnnouncement* ToCUIAnnouncement() override { return this; }

    // False, with a log line, when kMaxQueued lines wait already.
    bool AddAnnouncement(const std::string& text);
    // Moving, holding, or lines waiting.
    bool IsBusy() const { return m_state != STATE_IDLE || !m_queue.empty(); }
    // Keeps the line on show (or the next to show) and drops the rest.
    void Flush();

    // IAnnouncementList
    bool AddLine(const std::string& text) override { return AddAnnouncement(text); }
    void FlushQueue() override { Flush(); }
    bool HasPending() const override { return IsBusy(); }

    // Read by the HUD's tests.
    int GetState() const { return m_state; }
    const std::deque<std::string>& GetQueue() const { return m_queue; }
    vect2f GetTextPosition() const { return m_textPos; }
    int GetHoldRemaining() const { return m_hold.GetValue(); }
    // 0 .. 0.5.
    float GetBandAlpha() const;
    float GetBandHeight() const { return m_bandHeight; }
    const rectf& GetRect() const { return m_rect; }

private:
    void StartNext();

    rectf m_rect;
    std::deque<std::string> m_queue;
    CTextMesh m_textMesh;
    vect2f m_textPos;
    vect2f m_velocity;
    int32_t m_state = STATE_IDLE;
    CClampedCounter m_hold{100, 0};
    CClampedCounter m_fade{kFadeMs, 0};
    float m_bandHeight = 0.0f;
    float m_targetHeight = 0.0f;
};
