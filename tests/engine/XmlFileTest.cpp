#include "engine/XmlFile.h"

#include "engine/FileHashChecker.h"
#include "support/AliasScope.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace
{
// The parser's own reason for a damaged file, whichever it is.
constexpr int kAnyParseError = -1;

class XmlFileTest : public ::testing::Test
{
protected:
    void TearDown() override { FileHashChecker::GetInstance().ClearCache(); }

    CTempDir m_dir;
    CAliasScope m_alias{"XMLTEST", m_dir.Path()};
};
} // namespace

TEST_F(XmlFileTest, ReadsThroughTheAliasAndSaysWhyItFailed)
{
    m_dir.Write("good.xml", "<?xml version=\"1.0\"?>\n<root a=\"1\"><child>text</child></root>");
    m_dir.Write("broken.xml", "<root><child>");
    m_dir.Write("empty.xml", "");
    m_dir.Write("declaration.xml", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n");
    const struct
    {
        const char* name;
        bool loaded;
        int errorId;
    } cases[] = {
        {"XMLTEST:good.xml", true, 0},
        {"XMLTEST:missing.xml", false, TiXmlBase::TIXML_ERROR_OPENING_FILE},
        {"NOSUCHALIAS:good.xml", false, TiXmlBase::TIXML_ERROR_OPENING_FILE},
        {"XMLTEST:broken.xml", false, kAnyParseError},
        {"XMLTEST:empty.xml", false, TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY},
        {"XMLTEST:declaration.xml", false, TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY},
    };
    for (const auto& c : cases)
    {
        for (bool cached : {false, true})
        {
            TiXmlDocument document;
            const bool loaded = cached ? LoadXmlDataFile(c.name, document) : LoadXmlFile(c.name, document);
            EXPECT_EQ(loaded, c.loaded) << c.name << (cached ? " cached" : " fresh");
            if (c.loaded)
            {
                ASSERT_NE(document.RootElement(), nullptr);
                EXPECT_STREQ(document.RootElement()->FirstChildElement("child")->GetText(), "text");
            }
            else if (c.errorId == kAnyParseError)
            {
                EXPECT_TRUE(document.Error()) << c.name;
                EXPECT_NE(document.ErrorId(), TiXmlBase::TIXML_ERROR_OPENING_FILE) << c.name;
                EXPECT_NE(document.ErrorId(), TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY) << c.name;
            }
            else
            {
                EXPECT_EQ(document.ErrorId(), c.errorId) << c.name << ": " << document.ErrorDesc();
            }
        }
    }
}

// User files change while the game runs; the data files are read once.
TEST_F(XmlFileTest, FreshReadsSeeEditsAndDataReadsAreKeptForTheRun)
{
    m_dir.Write("pref.xml", "<v>1</v>");
    TiXmlDocument first;
    ASSERT_TRUE(LoadXmlFile("XMLTEST:pref.xml", first));
    ASSERT_TRUE(LoadXmlDataFile("XMLTEST:pref.xml", first));
    m_dir.Write("pref.xml", "<v>2</v>");
    TiXmlDocument fresh;
    TiXmlDocument cached;
    ASSERT_TRUE(LoadXmlFile("XMLTEST:pref.xml", fresh));
    ASSERT_TRUE(LoadXmlDataFile("XMLTEST:pref.xml", cached));
    EXPECT_STREQ(fresh.RootElement()->GetText(), "2");
    EXPECT_STREQ(cached.RootElement()->GetText(), "1");
}

// A file saved with CR LF reads as ours does: line ends inside attribute
// values come out as "\n", as TinyXML's own file loader gives them.
TEST_F(XmlFileTest, LineEndsAreFoldedAsTheFileLoaderDoes)
{
    const std::string windows = "<r>\r\n<t v=\"a\r\nb\rc\"/>\r\n</r>\r\n";
    m_dir.Write("crlf.xml", windows);
    TiXmlDocument viaLibrary;
    ASSERT_TRUE(viaLibrary.LoadFile(m_dir.File("crlf.xml")));
    TiXmlDocument parsed;
    ASSERT_TRUE(ParseXmlText(windows.c_str(), parsed));
    TiXmlDocument loaded;
    ASSERT_TRUE(LoadXmlFile("XMLTEST:crlf.xml", loaded));
    for (const TiXmlDocument* document : {&viaLibrary, &parsed, &loaded})
        EXPECT_STREQ(document->RootElement()->FirstChildElement("t")->Attribute("v"), "a\nb\nc");
}

TEST_F(XmlFileTest, FreshReadOfWholeFiles)
{
    const std::string bytes("a\0b\r\nc", 6);
    m_dir.Write("bytes.bin", bytes);
    m_dir.Write("zero.bin", "");
    std::string contents = "old";
    ASSERT_TRUE(FileHashChecker::ReadFile("XMLTEST:bytes.bin", contents));
    EXPECT_EQ(contents, bytes);
    ASSERT_TRUE(FileHashChecker::ReadFile("XMLTEST:zero.bin", contents));
    EXPECT_EQ(contents, "");
    EXPECT_FALSE(FileHashChecker::ReadFile("XMLTEST:missing.bin", contents));
    EXPECT_FALSE(FileHashChecker::ReadFile("XMLTEST:", contents)); // the folder itself
}

// Files a player may have made any size: one longer than the reader's cap is
// refused before it is parsed, by both readers, with a line naming it; one
// of exactly the cap's length still reads. A cached record read earlier
// without a cap is refused too when a capped reader asks for it.
TEST_F(XmlFileTest, FilesLongerThanTheCallersCapAreRefusedUnread)
{
    const std::string fits = "<r>" + std::string(93, 'x') + "</r>";
    ASSERT_EQ(fits.size(), 100u);
    m_dir.Write("fits.xml", fits);
    m_dir.Write("long.xml", fits + " ");
    m_dir.Write("cachedlong.xml", fits + " ");
    TiXmlDocument uncapped;
    ASSERT_TRUE(LoadXmlDataFile("XMLTEST:cachedlong.xml", uncapped));

    const struct
    {
        const char* name;
        bool loaded;
    } cases[] = {
        {"XMLTEST:fits.xml", true},
        {"XMLTEST:long.xml", false},
        {"XMLTEST:cachedlong.xml", false},
    };
    for (const auto& c : cases)
    {
        for (bool cached : {false, true})
        {
            CLogCapture log;
            TiXmlDocument document;
            const bool loaded =
                cached ? LoadXmlDataFile(c.name, document, 100) : LoadXmlFile(c.name, document, 100);
            EXPECT_EQ(loaded, c.loaded) << c.name << (cached ? " cached" : " fresh");
            if (c.loaded)
                EXPECT_NE(document.RootElement(), nullptr) << c.name;
            else
            {
                EXPECT_EQ(document.RootElement(), nullptr) << c.name;
                EXPECT_EQ(document.ErrorId(), TiXmlBase::TIXML_ERROR_OPENING_FILE) << c.name;
                EXPECT_TRUE(log.Contains(std::string(c.name) + " is longer than 100 bytes")) << log.Text();
            }
        }
    }
    // The refusal kept nothing: the uncapped reader still gets the file.
    TiXmlDocument again;
    EXPECT_TRUE(LoadXmlDataFile("XMLTEST:long.xml", again));
}
