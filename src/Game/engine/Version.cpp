/*
 * Hands out the version as a string and defines the support address.
 */
#include "engine/Version.h"

const char* const kSupportAddress = "support@ostrelwick.example";

std::string GetVersionString()
{
    return kVersionText;
}
