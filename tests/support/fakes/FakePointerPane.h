#pragma once

#include "ui/PointerPane.h"

#include <string>
#include <vector>

// How the fake pane numbers what it is given. Counted: 1, 2, 3, ... in the
// order notices and training arrows arrive, as the real pane does for a
// fresh screen. By kind: a notice's id is 40 + its kind and a training
// arrow's 7, so that an id alone tells a test what it came from. None: 0 for
// everything, as a pane that shows nothing.
enum PointerPaneIds
{
    PPI_COUNTED,
    PPI_BY_KIND,
    PPI_NONE
};

// The HUD's pointer pane as the world drives it: every call recorded, in
// order. Entities are kept by the keys the world hands over, as the real
// pane knows them.
class CFakePointerPane : public IPointerPane
{
public:
    struct Notice
    {
        int entityKey;
        int kind;
        PointerNoticeStyle style;
    };

    explicit CFakePointerPane(PointerPaneIds ids = PPI_COUNTED) : m_ids(ids) {}

    int AddNotice(int entityKey, int kind, const PointerNoticeStyle& style) override
    {
        notices.push_back({entityKey, kind, style});
        return NextId(40 + kind);
    }
    int AddTrainingArrow(int entityKey) override
    {
        arrows.push_back(entityKey);
        return NextId(7);
    }
    void RemoveEntityPointers(int entityKey, int kind) override { removed.push_back({entityKey, kind, {}}); }
    void FadeOutArrows(int id) override { calls.push_back("fade " + std::to_string(id)); }
    void RefreshArrows(int id) override { calls.push_back("refresh " + std::to_string(id)); }

    // The kinds of the notices, in the order they came.
    std::vector<int> Kinds() const
    {
        std::vector<int> kinds;
        for (const Notice& notice : notices)
            kinds.push_back(notice.kind);
        return kinds;
    }
    // The ids faded out, and those refreshed, each in order.
    std::vector<int> Faded() const { return IdsOf("fade "); }
    std::vector<int> Refreshed() const { return IdsOf("refresh "); }

    std::vector<Notice> notices;
    std::vector<int> arrows; // entity keys
    std::vector<Notice> removed;
    std::vector<std::string> calls; // "fade <id>" and "refresh <id>", in order

private:
    int NextId(int byKind)
    {
        switch (m_ids)
        {
        case PPI_BY_KIND:
            return byKind;
        case PPI_NONE:
            return 0;
        case PPI_COUNTED:
            break;
        }
        return ++m_lastId;
    }
    std::vector<int> IdsOf(const std::string& verb) const
    {
        std::vector<int> ids;
        for (const std::string& call : calls)
            if (call.compare(0, verb.size(), verb) == 0)
                ids.push_back(std::stoi(call.substr(verb.size())));
        return ids;
    }

    PointerPaneIds m_ids;
    int m_lastId = 0;
};
