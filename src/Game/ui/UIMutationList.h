#pragma once

#include "ui/MutationListEntry.h"
#include "ui/UIOffsetComposite.h"

#include <string>
#include <vector>

class CUIMutationNote;

// The HUD's row of active alien mutations, drawn from
// "MutationListWidgetFile": a fixed set of hidden mutation notes (the icons)
// and one mutation tip "Tip". The mutation manager adds a mutation when it
// comes into force and removes it when it ends; hovering an icon shows the
// mutation's title and description in the tip.
//
// Every mutation ever added keeps its entry, so a note's id (an entry index)
// stays meaningful; a removed mutation only frees its note. With more
// mutations than notes the extra ones are recorded without an icon.
class CUIMutationList : public CUIOffsetComposite
{
public:
    explicit CUIMutationList(CUIParent* parent);

    CUIMutationList* ToCUIMutationList() override { return this; }
    // "MutationMouseOver" and "MutationMouseOut" from the notes drive the tip.
    void OnUIEvent(std::string text, CUIElement* sender) override;

    void AddMutation(const std::string& name, const std::string& icon, const std::string& title,
                     const std::string& description);
    void RemoveMutation(const std::string& name);
    // The visible note showing the named mutation (its latest entry first
    // found in entry order), or null.
    CUIMutationNote* FindNote(const std::string& name);
    // The first hidden note in child order, or null when all are in use.
    CUIMutationNote* FindFreeNote();
    void HideTip();

    const std::vector<MutationListEntry>& GetEntries() const { return m_entries; }
    // The entry whose tip shows, -1 for none.
    int GetTipIndex() const { return m_tipIndex; }

    // Up to this many mutations the tip sits "shifted" beside the row.
    static constexpr size_t kShortRow = 5;

private:
    std::vector<MutationListEntry> m_entries;
    int m_tipIndex = -1;
};
