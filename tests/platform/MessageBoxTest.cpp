/*
 * Checks that with neither DISPLAY nor WAYLAND_DISPLAY set, a message box becomes one line of
 * title, colon and text, sent to standard error and the log alike.
 */
#include "platform/MessageBox.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(MessageBox, WithoutADisplayTheTextGoesToStandardErrorAndTheLog)
{
    CLogCapture log;
    const char* display = getenv("DISPLAY");
    // Copied at once, since unsetenv() may invalidate the pointer getenv() returned.
    const std::string savedDisplay = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");

    testing::internal::CaptureStderr();
    ShowMessageBox(MB_WARNING, "Krelvane Error", "Failed to fetch Steam stats.");
    const std::string err = testing::internal::GetCapturedStderr();

    if (!savedDisplay.empty())
        setenv("DISPLAY", savedDisplay.c_str(), 1);
    EXPECT_EQ(err, "Krelvane Error: Failed to fetch Steam stats.\n");
    EXPECT_EQ(log.Text(), "Krelvane Error: Failed to fetch Steam stats.\n");
}
