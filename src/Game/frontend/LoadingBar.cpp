#include "frontend/LoadingBar.h"

#include "ui/UIElement.h"

void SetLoadingBarFraction(CUIElement* bar, float fraction)
{
    if (!bar || !bar->ToCUICounterDisplay())
        return;
    (void)fraction;
}

void SetLoadingBarPartial(CUIElement* bar, float partial)
{
    if (!bar || !bar->ToCUICounterDisplay())
        return;
    (void)partial;
}
