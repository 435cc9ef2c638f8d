#pragma once

#include <string>

// The kinds of edge pointer the HUD's pointer pane shows, by their "PNT_"
// names: PNT_TRAINING 1 to PNT_PORTRAIT_GENERAL_INFESTED 17.
enum PointerType
{
    PNT_NONE = 0,
    PNT_TRAINING = 1,
    PNT_ATTENTION = 2,
    PNT_ATTENTION_TEMP = 3,
    PNT_IDLE_SOLDIER = 4,
    PNT_IDLE_BUILDING = 5,
    PNT_POINT_CAPTURE = 6,
    PNT_DEAD_BUILDING = 7,
    PNT_DAMAGED_BUILDING = 8,
    PNT_COMPLETED_BUILDING = 9,
    PNT_ALIEN_DANGER = 10,
    PNT_ALIEN_ATTENTION = 11,
    PNT_ALIEN_WARNING = 12,
    PNT_DEAD_SOLDIER = 13,
    PNT_PORTRAIT_SCOUT = 14,
    PNT_PORTRAIT_SARGE = 15,
    PNT_PORTRAIT_GENERAL = 16,
    PNT_PORTRAIT_GENERAL_INFESTED = 17,
};

// The kind of an exact "PNT_" name; PNT_NONE, which the pane shows as a
// plain pointer, for any other text.
int ParsePointerType(const std::string& name);
