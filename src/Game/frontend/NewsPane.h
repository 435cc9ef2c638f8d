#pragma once

#include "online/NewsFeed.h"

class CUIParent;

// The news pane of the main menu and the campaign map: a group named
// "NewsGroup" with the texts "NewsTitle" and "NewsText" and, on the menu, the
// push button "NewsActionButton". Screens call it once, when the news feed
// has a document; the group keeps its look until the screen is rebuilt.
//
// The pane slides in to its position "normal" when the story is found. An
// urgent story's title takes the screen's swatch "NewsUrgent"; any other
// titled story takes "NewsNormal" and the pane stays hidden, so that only
// urgent news takes room on a screen. Returns the story shown (not found
// when the document holds none, or the screen has no pane).
NewsStory ShowNewsPane(CUIParent& ui, const TiXmlElement* newsRoot);
