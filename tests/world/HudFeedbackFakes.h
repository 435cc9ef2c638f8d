#pragma once

// Stand-ins for the HUD widgets the world's feedback reaches: the
// announcement list (a widget found by name under the HUD root) here, and the
// pointer pane (handed to the world) from the shared fakes. Each records what
// reached it.

#include "ui/UIElement.h"
#include "ui/AnnouncementList.h"
#include "support/fakes/FakePointerPane.h"

#include <string>
#include <vector>

class CUIParent;

class CFakeAnnouncements : public CUIElement, public IAnnouncementList
{
public:
    explicit CFakeAnnouncements(CUIParent* parent) : CUIElement(parent) {}
    bool AddLine(const std::string& text) override
    {
        calls.push_back("add " + text);
        lines.push_back(text);
        return true;
    }
    void FlushQueue() override { calls.push_back("flush"); }
    bool HasPending() const override { return !lines.empty(); }
    std::vector<std::string> calls; // "add <line>" and "flush", in order
    std::vector<std::string> lines;
};
