/*
 * Both setters first convert the element to a counter display and do nothing for a null bar or a
 * failed conversion.
 */
#include "frontend/LoadingBar.h"

#include "ui/UICounterDisplay.h"

void SetLoadingBarFraction(CUIElement* bar, float fraction)
{
    if (CUICounterDisplay* counter = bar ? bar->ToCUICounterDisplay() : nullptr)
        counter->SetFraction(fraction);
}

void SetLoadingBarPartial(CUIElement* bar, float partial)
{
    if (CUICounterDisplay* counter = bar ? bar->ToCUICounterDisplay() : nullptr)
        counter->SetPartial(partial);
}
