#pragma once

// Stand-ins for the HUD widgets the world's feedback reaches: the
// announcement list (a widget found by name under the HUD root) and the
// pointer pane (handed to the world). Each records what reached it.

#include "ui/UIElement.h"
#include "ui/AnnouncementList.h"
#include "ui/PointerPane.h"

#include <string>
#include <vector>

class CEntity;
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

// Notices get the id 40 + kind, training arrows the id 7.
class CRecordingPointerPane : public IPointerPane
{
public:
    struct Notice
    {
        CEntity* entity;
        int kind;
        PointerNoticeStyle style;
    };
    int AddNotice(CEntity* entity, int kind, const PointerNoticeStyle& style) override
    {
        notices.push_back({entity, kind, style});
        return 40 + kind;
    }
    int AddTrainingArrow(CEntity* entity) override
    {
        arrows.push_back(entity);
        return 7;
    }
    void RemoveNotice(CEntity* entity, int kind) override { removed.push_back({entity, kind, {}}); }
    void FadeOutArrows(int id) override { calls.push_back("fade " + std::to_string(id)); }
    void RefreshArrows(int id) override { calls.push_back("refresh " + std::to_string(id)); }

    std::vector<Notice> notices;
    std::vector<CEntity*> arrows;
    std::vector<Notice> removed;
    std::vector<std::string> calls; // fades and refreshes by id
};
