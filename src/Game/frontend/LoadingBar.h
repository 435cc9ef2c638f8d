#pragma once

class CUIElement;

// Drives a screen's "LoadingBar", a counter display: fraction fills whole
// pips, partial fills the next pip from its bottom. An element of another
// kind (or the placeholder of a missing name) is left alone.
void SetLoadingBarFraction(CUIElement* bar, float fraction);
void SetLoadingBarPartial(CUIElement* bar, float partial);
