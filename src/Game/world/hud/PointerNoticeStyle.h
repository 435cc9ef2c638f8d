#pragma once

#include "ui/PointerPane.h"
#include "world/core/PointerTypes.h"

// The style of a kind; unknown kinds get no icon and the info colour.
PointerNoticeStyle GetPointerNoticeStyle(int kind);
