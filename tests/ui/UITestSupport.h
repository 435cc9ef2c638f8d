#pragma once

#include "ui/UIElement.h"
#include "ui/UIParent.h"
#include "ui/UIProxy.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

// Fakes the UI tests share: an owner that records the event texts it hears,
// and a rectangular widget that records every call the container makes.
namespace uitest
{
struct Event
{
    std::string text;
    CUIElement* sender;
};

class CRecordingProxy : public CUIProxy
{
public:
    void OnUIEvent(std::string text, CUIElement* sender) override
    {
        events.push_back({text, sender});
        if (onEvent)
        {
            onEvent(text, sender);
        }
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const Event& e : events)
        {
            texts.push_back(e.text);
        }
        return texts;
    }

    std::vector<Event> events;
    // Runs inside OnUIEvent, for owners that rebuild their screen there.
    std::function<void(const std::string&, CUIElement*)> onEvent;
};

// A widget over a rectangle that takes presses, releases and hovers inside it
// (each can be refused), logs "<label> <call>" lines, reports "<label>:click"
// on a taken press, and notes its own deletion in the shared set.
class CProbeWidget : public CUIElement
{
public:
    CProbeWidget(CUIParent* parent, std::string label, const rectf& rect, std::vector<std::string>& journal,
                 std::set<std::string>* deleted = nullptr)
        : CUIElement(parent), m_label(std::move(label)), m_rect(rect), m_journal(journal), m_deleted(deleted)
    {
    }
    ~CProbeWidget() override
    {
        if (m_deleted != nullptr)
        {
            m_deleted->insert(m_label);
        }
    }

    void Update(int dt) override
    {
        m_journal.push_back(m_label + " update " + std::to_string(dt));
        CUIElement::Update(dt);
    }
    void Draw() override { m_journal.push_back(m_label + " draw"); }
    bool OnMouseButton(int button, const vect2f& point, bool pressed) override
    {
        m_journal.push_back(m_label + (pressed ? " press " : " release ") + std::to_string(button));
        lastPoint = point;
        if (IsInputBlocked() || !takesButtons || !m_rect.Contains(point))
        {
            return false;
        }
        if (pressed)
        {
            ReportText(m_label + ":click");
        }
        return true;
    }
    bool OnMouseMove(const vect2f& point) override
    {
        m_journal.push_back(m_label + " move");
        lastPoint = point;
        if (IsInputBlocked())
        {
            return false;
        }
        const bool inside = m_rect.Contains(point);
        if (inside != hovered)
        {
            ReportEvent(inside ? UIE_ONMOUSEOVER : UIE_ONMOUSEOUT);
        }
        hovered = inside;
        return inside && takesHover;
    }
    rectf GetBounds() const override { return m_rect; }

    bool takesButtons = true;
    bool takesHover = true;
    bool hovered = false;
    vect2f lastPoint;

private:
    std::string m_label;
    rectf m_rect;
    std::vector<std::string>& m_journal;
    std::set<std::string>* m_deleted;
};
} // namespace uitest
