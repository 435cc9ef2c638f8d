/*
 * Pairs a growing list of entries with a fixed pool of note widgets, where visibility marks a note
 * as in use and its id is the index of its entry. AddMutation shows a free note, RemoveMutation
 * hides it again, and hover texts use the sender's id to look up what the shared tip should say.
 * m_tipIndex remembers which entry the tip belongs to.
 */
#include "ui/UIMutationList.h"

#include "ui/UIMutationNote.h"
#include "ui/UIMutationTip.h"
#include "ui/UIWidgetTemplate.h"

CUIMutationList::CUIMutationList(CUIParent* parent) : CUIOffsetComposite(parent)
{
    LoadWidgetTemplate(*this, "MutationListWidgetFile");
    HideTip();
}

void CUIMutationList::AddMutation(const std::string& name, const std::string& icon, const std::string& title,
                                  const std::string& description)
{
    // Recorded before a note is looked for, so the entry exists even when no note is free.
    m_entries.push_back(MutationListEntry{name, title, icon, description});
    CUIMutationNote* note = FindFreeNote();
    if (note == nullptr)
    {
        return;
    }
    note->SetVisible(true);
    note->SetId(static_cast<int>(m_entries.size()) - 1);
    note->SetIcon(icon);
    // The row's length is taken as the number of entries recorded so far, so the sixth one, being
    // more than 5, asks for "normal".
    if (CUIMutationTip* tip = GetChild("Tip")->ToCUIMutationTip())
    {
        // A long row reaches under the shifted place, so the tip moves back.
        tip->TransitionTo(m_entries.size() > kShortRow ? "normal" : "shifted", 0, 0, 0, true);
    }
}

void CUIMutationList::RemoveMutation(const std::string& name)
{
    CUIMutationNote* note = FindNote(name);
    if (note == nullptr)
    {
        return;
    }
    note->SetVisible(false);
    // The tip of a mutation that ends under the pointer is closed here, without waiting for a
    // MouseOut.
    if (note->GetId() == m_tipIndex)
    {
        HideTip();
    }
}

CUIMutationNote* CUIMutationList::FindNote(const std::string& name)
{
    // A name can have several entries. If it was added as entry 0, removed and added again as
    // entry 2, no visible note carries id 0 any more, so the search goes on and finds the note of
    // entry 2.
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i].name != name)
        {
            continue;
        }
        for (CUIElement* child : GetChildren())
        {
            CUIMutationNote* note = child->ToCUIMutationNote();
            if (note != nullptr && !child->IsRemoved() && child->IsVisible() &&
                child->GetId() == static_cast<int>(i))
            {
                return note;
            }
        }
    }
    return nullptr;
}

CUIMutationNote* CUIMutationList::FindFreeNote()
{
    for (CUIElement* child : GetChildren())
    {
        CUIMutationNote* note = child->ToCUIMutationNote();
        // A child marked as removed can still be among the children, so being hidden is not enough
        // to make it free.
        if (note != nullptr && !child->IsRemoved() && !child->IsVisible())
        {
            return note;
        }
    }
    return nullptr;
}

void CUIMutationList::HideTip()
{
    m_tipIndex = -1;
    GetChild("Tip")->SetVisible(false);
}

void CUIMutationList::OnUIEvent(std::string text, CUIElement* sender)
{
    if (sender == nullptr)
    {
        return;
    }
    const int id = sender->GetId();
    if (text == "MutationMouseOver")
    {
        // The id indexes m_entries below, so one that matches no entry has to stop here.
        if (id < 0 || id >= static_cast<int>(m_entries.size()))
        {
            return;
        }
        m_tipIndex = id;
        CUIElement* part = GetChild("Tip");
        if (CUIMutationTip* tip = part->ToCUIMutationTip())
        {
            tip->SetHeader(m_entries[id].title);
            tip->SetText(m_entries[id].description);
            part->SetVisible(true);
        }
    }
    else if (text == "MutationMouseOut")
    {
        // Only the icon that owns the tip may close it: if the pointer reaches icon 2 before icon
        // 1 reports its MouseOut, the tip of icon 2 stays.
        if (id == m_tipIndex)
        {
            HideTip();
        }
    }
}
