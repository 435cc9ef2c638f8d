#pragma once

#include <string>

// The kinds of edge pointer the HUD's pointer pane shows, by their "PNT_"
// names: PNT_TRAINING 1 to PNT_PORTRAIT_GENERAL_INFESTED 17.
enum PointerType
{
    PNT_NONE = 0,
    PNT_TRAINING = 1,
    PNT_PORTRAIT_GENERAL_INFESTED = 17,
};

// The kind of an exact "PNT_" name; PNT_NONE, which the pane shows as a
// plain pointer, for any other text.
int ParsePointerType(const std::string& name);
