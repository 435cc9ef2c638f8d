#pragma once

#include <string>

// Hands an address to the desktop's opener ("xdg-open", found on $PATH) as a
// single argument, never through a shell, so nothing in the address is
// interpreted. Returns once the opener has been started, without waiting for
// it: true when it could be started. The address rule (which addresses the
// game may open at all) belongs to the caller.
bool LaunchWebBrowser(const std::string& address);
