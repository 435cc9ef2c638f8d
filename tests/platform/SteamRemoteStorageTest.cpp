/*
 * Checks cloud storage kept as plain files in the one folder given to SetFolder(). A name that
 * could lead to another folder is refused for writing, looking up and deleting alike. Without a
 * folder, writes fail and the file count is zero.
 */
#include "platform/SteamRemoteStorage.h"

#include "support/TempDir.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

TEST(SteamRemoteStorageTest, NamesCannotLeaveTheCloudFolder)
{
    CTempDir dir;
    CSteamRemoteStorage cloud;
    cloud.SetFolder(dir.Path() + "/cloud");
    for (const char* name : {"", ".", "..", "../escape.xml", "sub/file.xml", "a\\b.xml", "/etc/x"})
    {
        EXPECT_FALSE(cloud.FileWrite(name, "x", 1)) << name;
        EXPECT_FALSE(cloud.FileExists(name)) << name;
        EXPECT_FALSE(cloud.FileDelete(name)) << name;
    }
    EXPECT_FALSE(boost::filesystem::exists(dir.Path() + "/escape.xml"));
    EXPECT_EQ(0, cloud.GetFileCount());
}

TEST(SteamRemoteStorageTest, FilesAreWrittenReadListedAndDeleted)
{
    CTempDir dir;
    CSteamRemoteStorage cloud;
    cloud.SetFolder(dir.Path() + "/cloud");
    ASSERT_TRUE(cloud.FileWrite("b.xml", "hello", 5));
    ASSERT_TRUE(cloud.FileWrite("a.txt", "hi", 2));
    EXPECT_EQ(5, cloud.GetFileSize("b.xml"));
    // Zeroed and longer than the 5 bytes read, so the text is still terminated when it is compared
    // as a string.
    char buffer[8] = {};
    EXPECT_EQ(5, cloud.FileRead("b.xml", buffer, 8));
    EXPECT_EQ("hello", std::string(buffer));
    ASSERT_EQ(2, cloud.GetFileCount());
    int64_t size = -1;
    // Index 0 is a.txt although b.xml was written first, so the listing does not follow the order
    // of writing.
    EXPECT_EQ("a.txt", cloud.GetFileNameAndSize(0, size));
    EXPECT_EQ(2, size);
    // With two files the valid indexes are 0 and 1; past them the name is empty.
    EXPECT_EQ("", cloud.GetFileNameAndSize(2, size));
    EXPECT_TRUE(cloud.FileDelete("a.txt"));
    EXPECT_FALSE(cloud.FileExists("a.txt"));
    EXPECT_EQ(1, cloud.GetFileCount());

    // A failing write keeps what was there.
    cloud.InjectWriteFailure(true);
    EXPECT_FALSE(cloud.FileWrite("b.xml", "bye", 3));
    EXPECT_EQ("hello", CTempDir::Read(dir.Path() + "/cloud/b.xml"));

    CSteamRemoteStorage none;
    EXPECT_FALSE(none.FileWrite("b.xml", "x", 1));
    EXPECT_EQ(0, none.GetFileCount());
}
