// The options screen's resolution list on the Display pane.
#include "frontend/OptionGameState.h"

#include "engine/GameStateHost.h"
#include "engine/GameStateStack.h"
#include "frontend/FrontEndSound.h"
#include "ui/UIButtonList.h"
#include "ui/UIGroup.h"
#include "ui/UIScrollBar.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Builds the list of window sizes and turns clicks and scrolling on it into state.
// RefreshVideoModes has the application pass its modes to a UIVMVisitor, which drops repeats and
// adds each new size both to the widget and to m_videoModes. The item's id is its index there, and
// OnVideoModeEvent uses it to find the size again. A click changes m_choices and leaves the window
// as it is.
const char* const kResSelected = "ResSelected:";
// One wheel notch moves the bar by this share divided by the list's length.
const float kWheelShare = 2.0f;
} // namespace

UIVMVisitor::UIVMVisitor(CUIButtonList* list, COptionGameState* screen) : m_screen(screen), m_list(list) {}

bool UIVMVisitor::Visit(int width, int height)
{
    const std::pair<int, int> size(width, height);
    // Offered 800 x 600 twice and then 1024 x 768, the list gets ids "0" and "1"; the repeat uses
    // up no index.
    if (std::find(m_listed.begin(), m_listed.end(), size) != m_listed.end())
        return true;
    const std::string id = std::to_string(m_screen->AddVideoMode(width, height));
    m_list->AddItem(std::to_string(width) + " x " + std::to_string(height), id, "Small");
    // If the chosen size is not among those offered, no item is selected here and the choice stays
    // unchanged.
    if (width == m_screen->GetPendingWidth() && height == m_screen->GetPendingHeight())
        m_list->SelectItemByName(id);
    m_listed.push_back(size);
    return true;
}

int COptionGameState::AddVideoMode(int width, int height)
{
    m_videoModes.emplace_back(width, height);
    return static_cast<int>(m_videoModes.size()) - 1;
}

void COptionGameState::RefreshVideoModes()
{
    CUIGroup* pane = Panel("DisplayPane");
    CUIButtonList* list = pane ? pane->GetChild("ResList")->ToCUIButtonList() : nullptr;
    if (!list)
        return;
    // Both are emptied together, because an item's id is an index into m_videoModes and leftovers
    // in either would make clicks pick the wrong size.
    m_videoModes.clear();
    list->ClearItems();
    {
        UIVMVisitor visitor(list, this);
        GetApplication()->EnumerateVideoModes(visitor);
    }
    if (CUIScrollBar* bar = pane->GetChild("ResScroll")->ToCUIScrollBar())
    {
        bar->SetVisible(list->IsScrollable());
        bar->SetPosition(0.0f);
    }
}

void COptionGameState::OnVideoModeEvent(const std::string& text, CUIElement* sender)
{
    CUIGroup* pane = Panel("DisplayPane");
    if (text == "ResScroll")
    {
        CUIScrollBar* bar = sender ? sender->ToCUIScrollBar() : nullptr;
        CUIButtonList* list = pane ? pane->GetChild("ResList")->ToCUIButtonList() : nullptr;
        if (bar && list)
            list->SetScrollFraction(bar->GetPosition());
        return;
    }
    // The text must be at least as long as the prefix, or substr throws. "ResSelected:3" leaves
    // "3", the fourth size.
    PlayFrontEndSound("UIMenuClick");
    // The leading decimal number of the rest; none reads 0.
    const std::string number = text.substr(std::char_traits<char>::length(kResSelected));
    const long index = std::strtol(number.c_str(), nullptr, 10);
    if (index < 0 || index >= static_cast<long>(m_videoModes.size()))
        return;
    m_choices.width = m_videoModes[static_cast<size_t>(index)].first;
    m_choices.height = m_videoModes[static_cast<size_t>(index)].second;
}

void COptionGameState::ScrollVideoModes(int16_t amount)
{
    // While the confirmation is shown, the wheel leaves the list where it is.
    if (IsConfirmShown())
        return;
    CUIGroup* pane = Panel("DisplayPane");
    CUIScrollBar* bar = pane ? pane->GetChild("ResScroll")->ToCUIScrollBar() : nullptr;
    CUIButtonList* list = pane ? pane->GetChild("ResList")->ToCUIButtonList() : nullptr;
    // An empty list has no step to scroll by: the bar stays where it is.
    if (bar && list && !m_videoModes.empty())
    {
        // With 20 sizes the step is 0.1; an amount of 1 at position 0.05 would give -0.05, which
        // the clamp raises to 0.
        const float step = kWheelShare / static_cast<float>(m_videoModes.size());
        bar->SetPosition(std::min(1.0f, std::max(0.0f, bar->GetPosition() - step * amount)));
        list->SetScrollFraction(bar->GetPosition());
    }
    GetStateStack().ResendMousePosition();
}
