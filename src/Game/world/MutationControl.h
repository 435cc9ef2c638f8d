#pragma once

#include <string>
#include <utility>
#include <vector>

class CUIParent;

// The mutation manager as the HUD events, the debug menu and the HUD build
// reach it.
class IMutationControl
{
public:
    virtual ~IMutationControl() = default;
    virtual void QueueMutation(const std::string& name) = 0;
    virtual void ActivateMutationByName(const std::string& name, bool announce) = 0;
    // (title, id name) of every mutation but the empty one, in table order.
    virtual std::vector<std::pair<std::string, std::string>> GetMutationEntries() const = 0;
    // The mutation, objective and dialogue managers take their widgets
    // ("NoticeList", "MutationList", "Objectives", "TutorialTextReader" ...).
    virtual void BindHud(CUIParent& root) = 0;
    // A line of the HUD's notice list; urgent lines stand out.
    virtual void AddNotice(const std::string& text, bool urgent) = 0;
    // The event indicator's shifted look while a build menu is open.
    virtual void SetEventIndicatorShifted(bool shifted) = 0;
};
