#pragma once

#include <string>

// One mutation the HUD's mutation row was given, in the order the row holds
// them: its id name, the title and icon sprite it shows, and the description
// its tip shows.
struct MutationListEntry
{
    std::string name;
    std::string title;
    std::string icon;
    std::string description;
};
