/*
 * Reads a status word by lower-casing a copy and returning its position in a table ordered like
 * ObjectiveStatus.
 */
#include "world/contracts/ObjectiveManager.h"

#include <cctype>

int ParseObjectiveStatus(const std::string& text)
{
    std::string lower(text);
    // The unsigned char cast keeps tolower defined for negative chars.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char* const kNames[] = {"incomplete", "complete", "failed", "cancelled", "hidden"};
    for (int status = OBJ_INCOMPLETE; status <= OBJ_HIDDEN; ++status)
        if (lower == kNames[status])
            return status;
    return OBJ_INCOMPLETE;
}
