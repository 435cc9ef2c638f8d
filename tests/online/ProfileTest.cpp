#include "online/Profile.h"
#include "engine/Version.h"
#include "online/ProfileStore.h"
#include "ProfileTestSupport.h"
#include "support/LogCapture.h"

#include <boost/filesystem.hpp>

using profiletest::CloudFixture;
using profiletest::ProfileText;

namespace
{
class ProfileTest : public CloudFixture
{
protected:
    // The process-wide profile, emptied for each test.
    CProfile& m_profile = CProfile::GetInstance();
    void SetUp() override { m_profile.Load(""); }

    std::string StoredVersion(const std::string& file)
    {
        TiXmlDocument document;
        document.Parse(CloudText(file).c_str());
        const TiXmlElement* version =
            document.RootElement() ? document.RootElement()->FirstChildElement("version") : nullptr;
        return version && version->GetText() ? version->GetText() : "";
    }
};
} // namespace

// Versions are compared byte by byte, a text that is a prefix of the other
// being the smaller: "1.0" is older than "1.00", "1.02.10" older than
// "1.02.2", and "1.2" newer than "1.02.2".
TEST_F(ProfileTest, VersionsAreComparedByteByByte)
{
    struct Case
    {
        std::string stored;
        bool old;
        std::string after;
        bool saved;
    };
    const Case cases[] = {
        {"0.9", true, "1.02.2", true},      {"1.00", false, "1.02.2", true},
        {"", true, "1.02.2", true},         {"1.10", false, "1.10", false},
        {"1.02.10", false, "1.02.2", true}, {"1.02.2", false, "1.02.2", false},
        {"1.2", false, "1.2", false},       {"1.0", true, "1.02.2", true},
    };
    for (const Case& c : cases)
    {
        const std::string text = ProfileText("Ann", c.stored);
        PutInCloud("profile1.xml", text);
        ASSERT_TRUE(m_profile.Load("profile1.xml")) << c.stored;
        EXPECT_EQ(c.old, m_profile.IsOldVersion()) << c.stored;
        EXPECT_EQ(c.after, StoredVersion("profile1.xml")) << c.stored;
        EXPECT_EQ(c.saved, CloudText("profile1.xml") != text) << c.stored;
    }
    // No version element at all counts as the oldest.
    PutInCloud("profile1.xml", "<Profile><Name>Ann</Name><UUID>u</UUID><KeyBindings/></Profile>");
    ASSERT_TRUE(m_profile.Load("profile1.xml"));
    EXPECT_TRUE(m_profile.IsOldVersion());
    EXPECT_EQ("1.02.2", StoredVersion("profile1.xml"));
}

// A UUID element with no text of its own (empty, or holding only a comment
// or markup from a hand edit) gets a UUID once; the saved file then loads
// with that same UUID and is not written again.
TEST_F(ProfileTest, MissingOrEmptyUUIDIsMadeOnceAndKept)
{
    for (const char* text :
         {"<Profile><Name>Ann</Name><version>1.02.2</version><KeyBindings/></Profile>",
          "<Profile><Name>Ann</Name><UUID/><version>1.02.2</version><KeyBindings/></Profile>",
          "<Profile><Name>Ann</Name><UUID><!-- mine "
          "--></UUID><version>1.02.2</version><KeyBindings/></Profile>",
          "<Profile><Name>Ann</Name><UUID><b>x</b></UUID><version>1.02.2</version><KeyBindings/></Profile>",
          "<Profile><Name>Ann</Name><UUID><![CDATA[]]></UUID><version>1.02.2</version><KeyBindings/></"
          "Profile>"})
    {
        PutInCloud("profile1.xml", text);
        ASSERT_TRUE(m_profile.Load("profile1.xml"));
        const std::string uuid = m_profile.GetUUID();
        EXPECT_EQ(36u, uuid.size()) << text;
        const std::string saved = CloudText("profile1.xml");
        ASSERT_TRUE(m_profile.Load("profile1.xml"));
        EXPECT_EQ(uuid, m_profile.GetUUID()) << text;
        EXPECT_EQ(saved, CloudText("profile1.xml")) << text;
        EXPECT_EQ("Ann", m_profile.GetName());
    }
}

// A comment before the stored text is the player's note, not a missing
// value: the UUID and version behind it are read and nothing is rewritten.
TEST_F(ProfileTest, TextsBehindACommentAreReadAsStored)
{
    const std::string text =
        "<Profile><Name>Ann</Name><UUID><!-- mine -->0f0f0f0f-0000-4000-8000-000000000001"
        "</UUID><version><!-- from the beta -->1.10</version><KeyBindings/></Profile>";
    PutInCloud("profile1.xml", text);
    ASSERT_TRUE(m_profile.Load("profile1.xml"));
    EXPECT_EQ("0f0f0f0f-0000-4000-8000-000000000001", m_profile.GetUUID());
    EXPECT_FALSE(m_profile.IsOldVersion());
    EXPECT_EQ(text, CloudText("profile1.xml"));
    // An older version behind a comment is raised once, to one text.
    PutInCloud("profile1.xml", ProfileText("Ann", "<!-- note -->0.9"));
    ASSERT_TRUE(m_profile.Load("profile1.xml"));
    EXPECT_TRUE(m_profile.IsOldVersion());
    EXPECT_EQ("1.02.2", StoredVersion("profile1.xml"));
    const std::string raised = CloudText("profile1.xml");
    ASSERT_TRUE(m_profile.Load("profile1.xml"));
    EXPECT_EQ(raised, CloudText("profile1.xml"));
}

TEST_F(ProfileTest, DefaultKeyBindingsAreAddedWhenMissing)
{
    PutInCloud("profile1.xml", "<Profile><Name>Ann</Name><UUID>u</UUID><version>1.02.2</version></Profile>");
    ASSERT_TRUE(m_profile.Load("profile1.xml"));
    const TiXmlElement* bindings = m_profile.GetSection("KeyBindings");
    ASSERT_NE(nullptr, bindings);
    ASSERT_NE(nullptr, bindings->FirstChildElement("InEvent"));
    EXPECT_NE(std::string::npos, CloudText("profile1.xml").find("SDLK_m"));

    // Without a defaults file the profile loads without them.
    boost::filesystem::remove(m_data + "/def_keybinds.xml");
    PutInCloud("profile2.xml", "<Profile><Name>Bo</Name><UUID>u</UUID><version>1.02.2</version></Profile>");
    ASSERT_TRUE(m_profile.Load("profile2.xml"));
    EXPECT_EQ(nullptr, m_profile.GetSection("KeyBindings"));
}

TEST_F(ProfileTest, AFailedLoadLeavesNothingToSaveOverAFile)
{
    PutInCloud("profile1.xml", ProfileText("Ann", "1.02.2"));
    ASSERT_TRUE(m_profile.Load("profile1.xml"));
    const std::string good = CloudText("profile1.xml");

    const char* damaged[] = {"<!-- only a comment -->", "<Profile><Name>Ann</Name>", "", "\xff\xfe garbage"};
    for (const char* text : damaged)
    {
        PutInCloud("profile2.xml", text);
        CLogCapture log;
        EXPECT_FALSE(m_profile.Load("profile2.xml")) << text;
        EXPECT_TRUE(log.Contains("profile2.xml")) << text;
        EXPECT_EQ(nullptr, m_profile.RootElement());
        EXPECT_EQ("", m_profile.GetName());
        EXPECT_EQ("", m_profile.GetFileName());
        // A caller that saves anyway writes nothing over either file.
        EXPECT_FALSE(m_profile.Save());
        EXPECT_EQ(text, CloudText("profile2.xml"));
        EXPECT_EQ(good, CloudText("profile1.xml"));
    }
    EXPECT_FALSE(m_profile.Load("profile9.xml"));
}

TEST_F(ProfileTest, AFailedSaveIsReportedAndKeepsTheOldFile)
{
    PutInCloud("profile1.xml", ProfileText("Ann", "1.02.2"));
    ASSERT_TRUE(m_profile.Load("profile1.xml"));
    const std::string before = CloudText("profile1.xml");
    m_profile.SetSection(new TiXmlElement("CampaignActions"));
    SteamRemoteStorage().InjectWriteFailure(true);
    CLogCapture log;
    EXPECT_FALSE(m_profile.Save());
    EXPECT_TRUE(log.Contains("profile1.xml"));
    EXPECT_EQ(before, CloudText("profile1.xml"));
    SteamRemoteStorage().InjectWriteFailure(false);
    EXPECT_TRUE(m_profile.Save());
    EXPECT_NE(std::string::npos, CloudText("profile1.xml").find("<CampaignActions />"));
}

// A profile saved past the size a load accepts would be refused whole at
// the next start: such a save is refused, and the stored file kept.
TEST_F(ProfileTest, ASaveLongerThanAProfileMayBeIsRefused)
{
    PutInCloud("profile1.xml", ProfileText("Ann", "1.02.2"));
    ASSERT_TRUE(m_profile.Load("profile1.xml"));
    const std::string before = CloudText("profile1.xml");
    auto* section = new TiXmlElement("Notes");
    section->LinkEndChild(new TiXmlText(std::string(static_cast<size_t>(kMaxProfileBytes), 'n')));
    m_profile.SetSection(section);
    CLogCapture log;
    EXPECT_FALSE(m_profile.Save());
    EXPECT_TRUE(m_profile.WasLastSaveTooLong());
    EXPECT_TRUE(log.Contains("more than the 1048576 a profile may hold")) << log.Text();
    EXPECT_EQ(before, CloudText("profile1.xml"));
    m_profile.RootElement()->RemoveChild(m_profile.GetSection("Notes"));
    EXPECT_TRUE(m_profile.Save());
    EXPECT_FALSE(m_profile.WasLastSaveTooLong());
}

TEST_F(ProfileTest, SetSectionReplacesOnlyTheFirstOfItsName)
{
    PutInCloud("profile1.xml",
               "<Profile><Name>Ann</Name><UUID>u</UUID><version>1.02.2</version><KeyBindings/></Profile>");
    ASSERT_TRUE(m_profile.Load("profile1.xml"));
    auto named = [](const char* n)
    {
        auto* element = new TiXmlElement("CampaignActions");
        element->SetAttribute("n", n);
        return element;
    };
    m_profile.RootElement()->LinkEndChild(named("1"));
    m_profile.RootElement()->LinkEndChild(new TiXmlElement("Other"));
    m_profile.RootElement()->LinkEndChild(named("2"));
    auto* section = new TiXmlElement("CampaignActions");
    section->SetAttribute("n", "3");
    EXPECT_TRUE(m_profile.SetSection(section));
    std::vector<std::string> order;
    for (const TiXmlElement* e = m_profile.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
        order.push_back(e->ValueStr() + (e->Attribute("n") ? e->Attribute("n") : ""));
    EXPECT_EQ((std::vector<std::string>{"Name", "UUID", "version", "KeyBindings", "Other", "CampaignActions2",
                                        "CampaignActions3"}),
              order);
    EXPECT_STREQ("2", m_profile.GetSection("CampaignActions")->Attribute("n"));
}

// A profile holding a section twice reported every campaign save as done
// while each load read the stale copy: three missions saved, one loaded.
TEST_F(ProfileTest, ASectionStoredTwiceIsReadBackAsEachSaveWroteIt)
{
    PutInCloud("profile1.xml",
               CTempDir::Read(std::string(KRELVANE_TEST_DATA) + "/profile/two-campaign-actions.xml"));
    CLogCapture log;
    ASSERT_TRUE(m_profile.Load("profile1.xml"));
    EXPECT_TRUE(log.Contains("profile1.xml repeats 1 sections (the first \"CampaignActions\")"))
        << log.Text();
    // The copy the game has always shown is the one kept.
    auto targets = [this]
    {
        std::vector<std::string> read;
        const TiXmlElement* section = m_profile.GetSection("CampaignActions");
        for (const TiXmlElement* action = section ? section->FirstChildElement("action") : nullptr; action;
             action = action->NextSiblingElement("action"))
            read.push_back(action->Attribute("target"));
        return read;
    };
    std::vector<std::string> written = {"First"};
    EXPECT_EQ(written, targets());
    for (const char* mission : {"Second", "Third", "Fourth"})
    {
        written.push_back(mission);
        auto* section = new TiXmlElement("CampaignActions");
        for (const std::string& target : written)
        {
            auto* action = new TiXmlElement("action");
            action->SetAttribute("type", "Mission");
            action->SetAttribute("target", target);
            section->LinkEndChild(action);
        }
        ASSERT_TRUE(m_profile.SetSection(section));
        ASSERT_TRUE(m_profile.Save());
        ASSERT_TRUE(m_profile.Load("profile1.xml"));
        EXPECT_EQ(written, targets()) << mission;
    }
}

// Any other XML file under a profile's name was loaded and written back with
// a UUID and key bindings added.
TEST_F(ProfileTest, OtherRootIsRefusedAndLeftUntouched)
{
    const std::string other = "<Player><Name>Ann</Name></Player>";
    PutInCloud("profile1.xml", other);
    CLogCapture log;
    EXPECT_FALSE(m_profile.Load("profile1.xml"));
    EXPECT_TRUE(log.Contains("CProfile: profile1.xml is not a profile (its root is \"Player\")"));
    EXPECT_EQ(nullptr, m_profile.RootElement());
    EXPECT_EQ("", m_profile.GetFileName());
    EXPECT_FALSE(m_profile.Save());
    EXPECT_EQ(other, CloudText("profile1.xml"));
}

// A file of 2 to 4 GiB read as a negative 32-bit size and aborted the game at
// every start; one over the profile size is refused by its size alone.
TEST_F(ProfileTest, OversizedFilesAreRefusedUnread)
{
    PutInCloud("profile1.xml", ProfileText("Ann", "1.02.2"));
    for (const uintmax_t size : {uintmax_t(kMaxProfileBytes) + 1, uintmax_t(3) << 30})
    {
        // Sparse: the folder need not hold the bytes.
        boost::filesystem::resize_file(Cloud() + "/profile1.xml", size);
        CLogCapture log;
        EXPECT_FALSE(m_profile.Load("profile1.xml")) << size;
        EXPECT_TRUE(log.Contains("the cloud file profile1.xml has " + std::to_string(size) +
                                 " bytes, more than a profile holds"))
            << size;
        std::map<std::string, std::string> files;
        EXPECT_EQ(1, ListProfiles(files));
        EXPECT_EQ((std::map<std::string, std::string>{{"profile1.xml", ""}}), files);
        EXPECT_EQ(size, boost::filesystem::file_size(Cloud() + "/profile1.xml"));
    }
}

// A name of 20 MB took gigabytes to lay out on the profile screen.
TEST_F(ProfileTest, LongNamesAreCutWhenRead)
{
    const std::string name = "\xc3\xa9" + std::string(200000, 'a');
    PutInCloud("profile1.xml", ProfileText(name, "1.02.2"));
    ASSERT_TRUE(m_profile.Load("profile1.xml"));
    EXPECT_EQ(name.substr(0, kMaxProfileNameBytes), m_profile.GetName());
    std::map<std::string, std::string> files;
    ListProfiles(files);
    EXPECT_EQ(name.substr(0, kMaxProfileNameBytes), files["profile1.xml"]);
    // What the file holds is kept whole.
    EXPECT_NE(std::string::npos, CloudText("profile1.xml").find(name));
}
