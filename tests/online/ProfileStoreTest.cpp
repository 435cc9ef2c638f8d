/*
 * Checks the functions that keep profiles as numbered XML files in a cloud folder: creating,
 * listing, importing and naming them. A typical test puts files into the cloud or local folder,
 * calls the store, then compares its results with what is on disk, read without the store's help.
 * Listing can also write: on an empty cloud it first copies the local profiles, so tests of plain
 * listing put files there beforehand.
 */
#include "online/ProfileStore.h"
#include "ProfileTestSupport.h"
#include "support/LogCapture.h"

#include <boost/filesystem.hpp>
#include <regex>
#include <set>
#include <tinyxml.h>

using profiletest::CloudFixture;
using profiletest::ProfileText;

namespace
{
using ProfileStoreTest = CloudFixture;

// Returns bare file names as a set, because a directory is walked in no fixed order and two
// snapshots of an unchanged folder must compare equal.
std::set<std::string> CloudFiles(const std::string& folder)
{
    std::set<std::string> names;
    // directory_iterator throws on a missing folder; here that counts as a folder without files.
    if (!boost::filesystem::exists(folder))
        return names;
    for (const auto& entry : boost::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}
} // namespace

TEST_F(ProfileStoreTest, CreateTakesTheLowestFreeNameAndWritesAFreshProfile)
{
    PutInCloud("profile1.xml", ProfileText("Ann", "1.02.2"));
    PutInCloud("profile3.xml", ProfileText("Cy", "1.02.2"));
    // Numbers 1 and 3 are taken, so the new profile fills the gap at 2 instead of going on to 4.
    EXPECT_EQ("profile2.xml", CreateProfile("Bo b"));

    TiXmlDocument written;
    ASSERT_TRUE(written.Parse(CloudText("profile2.xml").c_str()));
    EXPECT_EQ("Bo b", ReadProfileName(written));
    const TiXmlElement* root = written.RootElement();
    const TiXmlElement* uuid = root->FirstChildElement("UUID");
    ASSERT_NE(nullptr, uuid);
    // The fixed 5 and the [89ab] are the version and variant digits of a name-based UUID.
    EXPECT_TRUE(std::regex_match(
        uuid->GetText(), std::regex("[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    EXPECT_STREQ("1.02.2", root->FirstChildElement("version")->GetText());
    // Compares element pointers: UUID must be the root's second child element, not merely present.
    EXPECT_EQ(uuid, root->FirstChildElement()->NextSiblingElement());
    // Four-blank indent, plain line ends.
    EXPECT_NE(std::string::npos, CloudText("profile2.xml").find("\n    <Name>Bo b</Name>\n"));
}

TEST_F(ProfileStoreTest, CreateFailsWhenEveryNameIsTakenOrTheWriteFails)
{
    for (int n = 1; n <= kMaxProfileNumber; ++n)
        PutInCloud("profile" + std::to_string(n) + ".xml", ProfileText("P", "1.02.2"));
    const std::set<std::string> before = CloudFiles(Cloud());
    EXPECT_EQ("", CreateProfile("Late"));
    EXPECT_EQ(before, CloudFiles(Cloud()));

    // With number 50 free again a name is available, so the next failure comes from the write,
    // which must leave no file behind.
    DeleteProfile("profile50.xml");
    SteamRemoteStorage().InjectWriteFailure(true);
    EXPECT_EQ("", CreateProfile("Late"));
    EXPECT_FALSE(boost::filesystem::exists(Cloud() + "/profile50.xml"));
}

TEST_F(ProfileStoreTest, ListsOnlyProfileFilesWithTheirNames)
{
    PutInCloud("profile1.xml", ProfileText("Ann", "1.02.2"));
    PutInCloud("profile10.xml", ProfileText("Ten", "1.02.2"));
    PutInCloud("profile7.xml.bak", ProfileText("Bak", "1.02.2"));
    PutInCloud("myprofile.xml", ProfileText("My", "1.02.2"));
    PutInCloud("profile2.xml", "<<< not xml");
    std::map<std::string, std::string> files;
    // The result counts all five files in the cloud, while the map gets the three whose whole name
    // fits. A fitting file that does not parse stays listed, with an empty name.
    EXPECT_EQ(5, ListProfiles(files));
    const std::map<std::string, std::string> expected = {
        {"profile1.xml", "Ann"}, {"profile10.xml", "Ten"}, {"profile2.xml", ""}};
    EXPECT_EQ(expected, files);
}

TEST_F(ProfileStoreTest, FirstListingOfAnEmptyCloudCopiesLocalProfilesOnce)
{
    PutLocal("profile1.xml", ProfileText("Old", "0.9"));
    PutLocal("notes.xml", ProfileText("No", "0.9"));
    std::map<std::string, std::string> files;
    ListProfiles(files);
    EXPECT_EQ((std::map<std::string, std::string>{{"profile1.xml", "Old"}}), files);
    // The copy leaves this marker behind, so the cloud is not empty even after its last profile is
    // deleted.
    EXPECT_EQ("DEADBEEF", CloudText("dummy.txt"));

    // Deleted from the cloud, it is not copied back.
    DeleteProfile("profile1.xml");
    // The same map is passed again, so the listing must also drop the entry left by the earlier
    // call.
    ListProfiles(files);
    EXPECT_TRUE(files.empty());
}

TEST_F(ProfileStoreTest, ACloudWithAnyFileGetsNoAutomaticCopy)
{
    PutInCloud("settings.bin", "x");
    PutLocal("profile1.xml", ProfileText("Old", "0.9"));
    std::map<std::string, std::string> files;
    ListProfiles(files);
    EXPECT_TRUE(files.empty());
    EXPECT_EQ((std::set<std::string>{"settings.bin"}), CloudFiles(Cloud()));
}

TEST_F(ProfileStoreTest, ImportRenumbersIntoFreeNamesUpToFive)
{
    PutInCloud("profile1.xml", ProfileText("Ann", "1.02.2"));
    PutInCloud("profile2.xml", ProfileText("Bo", "1.02.2"));
    for (const char* local : {"profile1.xml", "profile2.xml", "profile5.xml", "profile9.xml"})
        PutLocal(local, ProfileText(std::string("L") + local, "1.00"));
    // Two of five places are taken, so three files fit: local 1 and 2 become 3 and 4, local 5 gets
    // 5, and local 9 is left out.
    EXPECT_EQ(3, ImportLocalProfiles());
    std::map<std::string, std::string> files;
    ListProfiles(files);
    const std::map<std::string, std::string> expected = {{"profile1.xml", "Ann"},
                                                         {"profile2.xml", "Bo"},
                                                         {"profile3.xml", "Lprofile1.xml"},
                                                         {"profile4.xml", "Lprofile2.xml"},
                                                         {"profile5.xml", "Lprofile5.xml"}};
    EXPECT_EQ(expected, files);
    EXPECT_EQ("DEADBEEF", CloudText("dummy.txt"));

    // Five in the cloud: nothing, not even the marker.
    boost::filesystem::remove(Cloud() + "/dummy.txt");
    // The marker was removed just before, so its absence afterwards shows that this call did not
    // write it.
    EXPECT_EQ(0, ImportLocalProfiles());
    EXPECT_FALSE(boost::filesystem::exists(Cloud() + "/dummy.txt"));
}

TEST_F(ProfileStoreTest, NamesAreReadOnlyFromProfileRoots)
{
    struct Case
    {
        const char* text;
        const char* name;
    };
    const Case cases[] = {
        {"<Profile><Name>Ann</Name></Profile>", "Ann"},
        {"<Profile><Name/></Profile>", ""},
        {"<Profile/>", ""},
        {"<Other><Name>Ann</Name></Other>", ""},
    };
    for (const Case& c : cases)
    {
        TiXmlDocument document;
        document.Parse(c.text);
        EXPECT_EQ(c.name, ReadProfileName(document)) << c.text;
    }
    // An absent file gives the same empty name as a profile without one.
    EXPECT_EQ("", ReadCloudProfileName("profile4.xml"));
}

// The listing read the whole folder twice for every file it looked at
// (1,000 files: 22 s). Of a folder crowded with profile files it reads as many
// as the store has names for, its own names first, and a new profile never
// takes a name that is in use, listed or not.
TEST_F(ProfileStoreTest, ACrowdedCloudIsListedOnceAndItsNamesStayTaken)
{
    PutInCloud("profile1.xml", ProfileText("Ann", "1.02.2"));
    PutInCloud("profile3.xml", ProfileText("Cy", "1.02.2"));
    // Names that sort before the store's own.
    for (int i = 0; i < 300; ++i)
        PutInCloud("profile0" + std::to_string(1000 + i) + ".xml", ProfileText("X", "1.02.2"));
    CLogCapture log;
    std::map<std::string, std::string> files;
    EXPECT_EQ(302, ListProfiles(files));
    // Ann and Cy leave 97 of the 99 places to the crowd. Plain sorted order would spend them all
    // on names such as profile01000.xml.
    EXPECT_EQ(size_t(kMaxProfileNumber), files.size());
    EXPECT_EQ("Ann", files["profile1.xml"]);
    EXPECT_EQ("Cy", files["profile3.xml"]);
    EXPECT_TRUE(log.Contains("Profiles: the cloud holds 302 profile files; 99 of them are listed"));
    EXPECT_EQ("profile2.xml", CreateProfile("Bo"));
}

TEST_F(ProfileStoreTest, LocalFilesOverTheProfileSizeAreNotCopied)
{
    PutLocal("profile1.xml", ProfileText("Old", "0.9"));
    PutLocal("profile2.xml", ProfileText("Big", "0.9"));
    // 3 << 30 is 3,221,225,472 bytes, more than a signed 32-bit size can hold. The cast comes
    // before the shift, which would overflow an int.
    boost::filesystem::resize_file(m_user + "/profile2.xml", uintmax_t(3) << 30);
    CLogCapture log;
    std::map<std::string, std::string> files;
    ListProfiles(files);
    EXPECT_EQ((std::map<std::string, std::string>{{"profile1.xml", "Old"}}), files);
    EXPECT_TRUE(log.Contains("the local file profile2.xml is not a profile"));
}

TEST_F(ProfileStoreTest, UUIDsDifferForTheSameName)
{
    // A name-based UUID is a hash of its input, so something besides the name must go into it.
    EXPECT_NE(GenerateProfileUUID("Ann"), GenerateProfileUUID("Ann"));
    EXPECT_EQ(36u, GenerateProfileUUID("Ann").size());
}
