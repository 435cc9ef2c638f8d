#pragma once

#include "ui/AnnouncementList.h"
#include "ui/UIElement.h"

#include <optional>
#include <string>
#include <vector>

class CUIParent;

// The HUD's announcement list as the world reaches it: a widget found by name
// ("AnnouncementList") under the HUD root, recording every call in order.
// Every line it was given counts as still on its way, unless a test says
// itself whether a line is pending (pending), to hold or release the end of a
// mission.
class CFakeAnnouncementList : public CUIElement, public IAnnouncementList
{
public:
    explicit CFakeAnnouncementList(CUIParent* parent) : CUIElement(parent) {}

    bool AddLine(const std::string& text) override
    {
        calls.push_back("add " + text);
        lines.push_back(text);
        return true;
    }
    void FlushQueue() override { calls.push_back("flush"); }
    bool HasPending() const override { return pending.value_or(!lines.empty()); }

    std::vector<std::string> calls; // "add <line>" and "flush", in order
    std::vector<std::string> lines;
    std::optional<bool> pending;
};
