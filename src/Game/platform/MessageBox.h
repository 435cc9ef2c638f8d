#pragma once

#include <string>

enum MessageBoxKind
{
    MB_ERROR,
    MB_WARNING,
    // No icon: the box holds the text and its OK button alone.
    MB_PLAIN,
};

// Shows a modal box with one OK button and returns when the player closes it.
// Without a display (no $DISPLAY or $WAYLAND_DISPLAY), when the box cannot be
// shown, or when $KRELVANE_NO_MESSAGE_BOXES is set (automated runs under a
// virtual display, where nobody would close it), the caption and text go to
// standard error and to the log instead, and the call returns at once.
void ShowMessageBox(MessageBoxKind kind, const std::string& caption, const std::string& text);
