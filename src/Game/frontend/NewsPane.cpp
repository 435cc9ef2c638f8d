/*
 * Fills a screen's news group from the feed's first story and hands that story back, with its
 * found flag cleared when the screen has no group for it.
 */
#include "frontend/NewsPane.h"

#include "frontend/FrontEndState.h"
#include "ui/UIGroup.h"
#include "ui/UIInplaceButton.h"
#include "ui/UITextRect.h"

NewsStory ShowNewsPane(CUIParent& ui, const TiXmlElement* newsRoot)
{
    NewsStory story = CNewsFeed::ReadFirstStory(newsRoot);
    CUIGroup* group = ui.GetChild("NewsGroup")->ToCUIGroup();
    if (!story.found || group == nullptr)
    {
        // Clearing the flag also covers a story that was read but has no group to appear in, so
        // the menu keeps no link for it.
        story.found = false;
        return story;
    }
    group->SetVisible(true);
    group->TransitionTo("normal", CFrontEndState::kSlideInMs, EASE_LINEAR, 0, true);
    if (CUITextRect* text = group->GetChild("NewsText")->ToCUITextRect())
        text->SetText(story.text);
    if (CUITextRect* title = group->GetChild("NewsTitle")->ToCUITextRect())
    {
        title->SetText(story.title);
        // An untitled story skips this choice: the group stays visible and the title keeps its
        // colour.
        if (!story.title.empty())
        {
            if (story.urgent)
            {
                title->SetColour(ui.GetSwatchColour("NewsUrgent"));
            }
            else
            {
                title->SetColour(ui.GetSwatchColour("NewsNormal"));
                group->SetVisible(false);
            }
        }
    }
    if (CUIInplaceButton* button = group->GetChild("NewsActionButton")->ToCUIInplaceButton())
    {
        button->SetText(story.action);
        button->SetVisible(!story.action.empty());
    }
    return story;
}
