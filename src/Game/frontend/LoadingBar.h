#pragma once

class CUIElement;

// Drives a screen's "LoadingBar", a counter display: fraction fills whole
// pips, partial fills the next pip from its bottom. An element of another
// kind (or the placeholder of a missing name) is left alone.
//
// Stand-in: the counter display widget is not in the game yet, so today no
// element is one and both calls change nothing; the loading screens already
// make them, and this file is the one place to connect the widget to.
void SetLoadingBarFraction(CUIElement* bar, float fraction);
void SetLoadingBarPartial(CUIElement* bar, float partial);
