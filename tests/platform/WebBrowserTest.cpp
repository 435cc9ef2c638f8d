#include "engine/OpenURL.h"
#include "platform/WebBrowser.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
// Puts a fake "xdg-open" first on $PATH that writes its arguments, one per
// line, into a file, so the test sees exactly what the opener was given.
class WebBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldPath = getenv("PATH") ? getenv("PATH") : "";
        m_record = m_dir.File("opened.txt");
        // The record is written under another name and moved into place when complete, because
        // WaitForRecord() goes by its existence alone and could otherwise read half of it.
        const std::string script =
            m_dir.Write("xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                                        m_record + ".part\nmv " + m_record + ".part " + m_record + "\n");
        boost::filesystem::permissions(script, boost::filesystem::owner_all);
        setenv("PATH", (m_dir.Path() + ":" + m_oldPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", m_oldPath.c_str(), 1); }

    // The opener runs detached; wait for its record (or give up).
    std::string WaitForRecord() const
    {
        // At most 200 waits of 25 ms, 5 seconds in all.
        for (int tries = 0; tries < 200 && !boost::filesystem::exists(m_record); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return CTempDir::Read(m_record);
    }

    CTempDir m_dir;
    std::string m_oldPath;
    std::string m_record;
};
} // namespace

TEST_F(WebBrowserTest, TheAddressReachesTheOpenerAsOneUninterpretedArgument)
{
    // A shell would split this at the space and the semicolon and run the touch, leaving a file
    // named pwned in the working directory.
    const std::string address = "http://example.org/a b?x=1&y=$(touch pwned);`id` 'q'";
    ASSERT_TRUE(OpenURL(address));
    EXPECT_EQ(WaitForRecord(), address + "\n");
    EXPECT_FALSE(boost::filesystem::exists("pwned"));
}

TEST_F(WebBrowserTest, OnlyPlainHttpAddressesAreOpened)
{
    for (const char* address : {"https://example.org/", "HTTP://example.org/", "file:///etc/passwd",
                                "javascript:alert(1)", "", "http:/example.org", " http://example.org"})
        EXPECT_FALSE(OpenURL(address)) << address;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(boost::filesystem::exists(m_record));
}

TEST_F(WebBrowserTest, AMissingOpenerIsAFailure)
{
    // Nothing creates this folder, so the search finds no opener, not even the fixture's.
    setenv("PATH", m_dir.File("empty").c_str(), 1);
    EXPECT_FALSE(LaunchWebBrowser("http://example.org/"));
}
