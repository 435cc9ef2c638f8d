/*
 * Shows a message in an SDL box when a display seems reachable; otherwise, or when SDL reports a
 * failure, writes it to standard error and the log. A box that was shown ends the call.
 */
#include "platform/MessageBox.h"

#include "platform/PlatformLog.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

namespace
{
// A variable set to nothing counts as unset, so an empty DISPLAY does not make a box possible.
bool HasEnv(const char* name)
{
    const char* value = getenv(name);
    return value && value[0];
}

bool CanShowBoxes()
{
    // Tested first, so that it wins even where a display is set.
    if (HasEnv("KRELVANE_NO_MESSAGE_BOXES"))
        return false;
    return HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY");
}
} // namespace

void ShowMessageBox(MessageBoxKind kind, const std::string& caption, const std::string& text)
{
    if (CanShowBoxes())
    {
        Uint32 flags = 0;
        if (kind == MB_ERROR)
            flags = SDL_MESSAGEBOX_ERROR;
        else if (kind == MB_WARNING)
            flags = SDL_MESSAGEBOX_WARNING;
        if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) == 0)
            return;
        // On X the box needs the server's core fonts: say why it did not show.
        PlatformLog(std::string("The message box could not be shown: ") + SDL_GetError());
    }
    const std::string line = caption + ": " + text;
    fprintf(stderr, "%s\n", line.c_str());
    fflush(stderr);
    PlatformLog(line);
}
