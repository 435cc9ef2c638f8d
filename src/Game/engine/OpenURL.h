#pragma once

#include <string>

// Opens an address in the player's browser, but only one in plain HTTP
// ("http://", lower case); anything else, HTTPS included, is not opened and
// gives false with a log line. The links of the main menu use it.
bool OpenURL(const std::string& address);
