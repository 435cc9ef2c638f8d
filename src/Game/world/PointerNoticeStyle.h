#pragma once

#include "world/PointerTypes.h"

#include <string>

// How one kind of pointer notice looks and lasts: its icon, its colour and
// the two times the pane takes, and whether it sounds the alarm.
struct PointerNoticeStyle
{
    std::string icon;
    std::string colour;
    int firstMs = 0;
    int secondMs = 0;
    bool alarm = false;
};

// The style of a kind; unknown kinds get no icon and the info colour.
PointerNoticeStyle GetPointerNoticeStyle(int kind);
