#include "platform/MessageBox.h"

#include "engine/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(MessageBox, WithoutADisplayTheTextGoesToStandardErrorAndTheLog)
{
    CTempDir dir;
    const std::string logPath = dir.File("log.txt");
    FILE* log = fopen(logPath.c_str(), "w");
    CLog::GetInstance().SetFile(log);
    const char* display = getenv("DISPLAY");
    const std::string savedDisplay = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");

    testing::internal::CaptureStderr();
    ShowMessageBox(MB_WARNING, "Krelvane Error", "Failed to fetch Steam stats.");
    const std::string err = testing::internal::GetCapturedStderr();

    if (!savedDisplay.empty())
        setenv("DISPLAY", savedDisplay.c_str(), 1);
    CLog::GetInstance().SetFile(nullptr);
    fclose(log);
    EXPECT_EQ(err, "Krelvane Error: Failed to fetch Steam stats.\n");
    EXPECT_EQ(CTempDir::Read(logPath), "Krelvane Error: Failed to fetch Steam stats.\n");
}
