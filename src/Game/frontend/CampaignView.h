#pragma once

#include <string>

class CResearchItem;

// What the campaign model asks of the screen that shows it, at the point of a
// change where the player must see it: the shop drops a bought item, the map
// is redrawn after the campaign is opened up, the map takes a new background.
// The campaign screen implements it; a model without a view (its replay of
// the progress log, tests) only changes its own state. Main thread.
class ICampaignView
{
public:
    virtual ~ICampaignView() = default;

    // The shop, when it shows, drops the item and shows the money left.
    virtual void ShowResearchBought(const CResearchItem& item) = 0;
    virtual void RedrawMap() = 0;
    // The map's background becomes the sprite of that name.
    virtual void ShowBackground(const std::string& spriteName) = 0;
};
