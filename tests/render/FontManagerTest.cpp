/*
 * Runs the font manager against a real OpenGL context and checks how manifest sections turn into
 * named fonts. Initialize walks a "fonts" section, has a texture generator make each font's
 * texture, applies remaps and resolves aliases; GetFont then answers by id, with one shared empty
 * font for ids it does not know. The manager is a singleton, so fonts carry over from one
 * Initialize to the next within a test, and TearDown releases them. One test loads from a second
 * thread while the main thread serves the generator.
 */
#include "render/FlatTexGenerator.h"
#include "render/Font.h"
#include "render/FontManager.h"
#include "render/SyncTexGenerator.h"

#include "TextTestSupport.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/fakes/FakeGLTexGenerator.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <atomic>
#include <regex>
#include <thread>

namespace
{
class FontManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.Create(64, 64)) << m_gl.Error();
        texttest::UseGameFolderAsRoot();
    }
    // The text state goes first, while the context still exists, because deleting textures needs a
    // current context.
    void TearDown() override
    {
        texttest::ReleaseTextState();
        m_gl.Destroy();
    }

    // Parses a "fonts" section; the document lives as long as the test.
    const TiXmlElement* Section(const std::string& xml)
    {
        // Clearing deletes the nodes of the previous section, so an element from an earlier call
        // must not be used after the next one.
        m_doc.Clear();
        m_doc.Parse(xml.c_str());
        return m_doc.RootElement();
    }

    CFontManager& Fonts() { return CFontManager::GetInstance(); }

    CGLTestContext m_gl;
    TiXmlDocument m_doc;
};

// Each element covers one case: aliases before and after their font, a remap without a target, a
// remap whose source the face lacks, a missing file, a missing size, an alias to an unknown id and
// an alias without an id.
const char* kSection = R"(<fonts>
    <fontalias id="Early" remap="Body"/>
    <font filepath="Data/fonts/DejaVuSans.ttf" id="Body" size="14"><remap from="65" to="200"/><remap from="66"/><remap from="8364" to="128"/></font>
    <font filepath="Data/fonts/NoSuchFace.ttf" id="Broken" size="14"/>
    <font filepath="Data/fonts/DejaVuSans.ttf" id="NoSize"/>
    <fontalias id="Late" remap="Body"/>
    <fontalias id="Dangling" remap="Nowhere"/>
    <fontalias remap="Body"/>
</fonts>)";
} // namespace

TEST_F(FontManager, LoadsASectionWithAliasesRemapsAndFailures)
{
    // Unknown ids share one font object instead of giving null. The pointer is kept to tell below
    // whether an id has a font of its own.
    CFont* unknown = Fonts().GetFont("NeverLoaded");
    EXPECT_EQ(Fonts().GetFont("AlsoNeverLoaded"), unknown);
    EXPECT_EQ(unknown->GetLineHeight(), 0);

    CLogCapture log;
    CFlatTexGenerator generator;
    const TiXmlElement* section = Section(kSection);
    // The count takes in the broken font and the one without a size, but no aliases. Progress must
    // advance by the same 3, or a loading bar based on the count would never fill.
    EXPECT_EQ(CFontManager::CountFontElements(section), 3);
    const float doneBefore = generator.GetDone();
    EXPECT_TRUE(Fonts().Initialize(section, generator));
    EXPECT_EQ(generator.GetDone() - doneBefore, 3.0f);

    CFont* body = Fonts().GetFont("Body");
    ASSERT_NE(body, unknown);
    EXPECT_TRUE(body->IsValid());
    EXPECT_TRUE(glIsTexture(body->GetTexture()));
    EXPECT_EQ(Fonts().GetFont("Early"), body); // an alias may come before its font
    EXPECT_EQ(Fonts().GetFont("Late"), body);
    EXPECT_EQ(Fonts().GetFont("Dangling"), unknown);
    EXPECT_EQ(Fonts().GetFont("NoSize"), unknown);
    // remap from 65 (A) to 200; the remap without "to" is ignored.
    ASSERT_NE(body->FindGlyph(200), nullptr);
    EXPECT_EQ(body->FindGlyph(200)->u, body->FindGlyph('A')->u);
    EXPECT_NE(body->FindGlyph('B')->u, body->FindGlyph('A')->u);
    // A source the face's map lacks (the euro sign: the game's faces map only
    // what a byte can name) leaves the target without a glyph.
    EXPECT_EQ(body->FindGlyph(8364), nullptr);
    EXPECT_EQ(body->GetGlyphAdvance(128), 0.0f);

    // A face that does not load: logged, and its id names an empty font of its own.
    EXPECT_TRUE(log.Contains("Font Load Failed: Broken\n")) << log.Text();
    // A font without a size is skipped before any load is tried, so nothing is logged and its id
    // stays unknown. A missing file, by contrast, leaves an entry behind.
    EXPECT_FALSE(log.Contains("Font Load Failed: NoSize"));
    CFont* broken = Fonts().GetFont("Broken");
    EXPECT_NE(broken, unknown);
    EXPECT_FALSE(broken->IsValid());

    // The residency report: one line per id, in id order.
    std::string report;
    {
        // A capture of its own keeps the messages of the load above out of the report, whose very
        // first characters are checked.
        CLogCapture residency;
        Fonts().DumpResidency();
        report = residency.Text();
    }
    // rfind with position 0 can match at the start alone, which makes this a test for the prefix.
    EXPECT_EQ(report.rfind("Font Residence Status:\n", 0), 0u) << report;
    EXPECT_TRUE(std::regex_search(
        report, std::regex("\n\t" + std::to_string(body->GetTexture()) + ":Body\\(\\d+,\\d+\\)=[01]\n")))
        << report;
    EXPECT_LT(report.find(":Body("), report.find(":Early("));

    Fonts().EnableMipmaps();
    // glGetTexParameteriv reads the bound texture, so the font's texture has to be bound before
    // the filter is queried.
    body->BindTexture();
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR_MIPMAP_LINEAR);

    Fonts().Shutdown();
    EXPECT_EQ(Fonts().GetFont("Body"), unknown);
    EXPECT_EQ(Fonts().GetFont("Early"), unknown);
}

TEST_F(FontManager, AReloadKeepsTheObjectAndAFailedOneLeavesItEmpty)
{
    CFlatTexGenerator generator;
    const std::string path = std::string("ROOT:") + texttest::SansFile();
    CFont* first = Fonts().CreateFont(path, 14.0f, "Body", generator, false);
    ASSERT_NE(first, nullptr);
    const GLuint oldTexture = first->GetTexture();
    const int oldHeight = first->GetLineHeight();

    CFont* second = Fonts().CreateFont(path, 28.0f, "Body", generator, false);
    // The object behind an id survives a reload, so pointers that callers keep go on working and
    // see the new size.
    EXPECT_EQ(second, first);
    EXPECT_GT(first->GetLineHeight(), oldHeight);
    EXPECT_TRUE(glIsTexture(first->GetTexture()));
    // OpenGL may hand out a deleted name again, so this check also relies on the new texture being
    // created before the old one is deleted.
    EXPECT_FALSE(glIsTexture(oldTexture)) << "the replaced texture is deleted";

    const GLuint texture = first->GetTexture();
    EXPECT_EQ(Fonts().CreateFont("ROOT:Data/fonts/NoSuchFace.ttf", 14.0f, "Body", generator, false), nullptr);
    // The id still names the same object, now an empty font that draws nothing.
    EXPECT_EQ(Fonts().GetFont("Body"), first);
    EXPECT_FALSE(first->IsValid());
    EXPECT_EQ(first->GetLineHeight(), 0);
    EXPECT_FALSE(glIsTexture(texture)) << "the font's texture went with it";
}

// The loader thread parses and renders while the main thread, which owns the context, creates the
// textures and swaps the fonts in. A font already in use must change over in one go, as seen from
// the main thread.
TEST_F(FontManager, TheLoaderThreadsFontsAreSwappedInOnTheMainThread)
{
    CFlatTexGenerator flat;
    ASSERT_TRUE(
        Fonts().Initialize(Section(R"(<fonts><font filepath="Data/fonts/DejaVuSans.ttf" id="Body" size="14"/>
        </fonts>)"),
                           flat));
    CFont* body = Fonts().GetFont("Body");
    const GLuint oldTexture = body->GetTexture();
    const int oldHeight = body->GetLineHeight();
    const FT_Library library = Fonts().GetLibrary();

    // The resource manifest names Body again at another size, and a new font.
    const TiXmlElement* resources = Section(R"(<fonts>
        <font filepath="Data/fonts/DejaVuSans.ttf" id="Body" size="24"/>
        <font filepath="Data/fonts/DejaVuSans-Bold.ttf" id="Title" size="20"/>
        <fontalias id="Heading" remap="Title"/>
    </fonts>)");
    CSyncTexGenerator sync;
    // Written by the loader and read by the loop below, hence atomic.
    std::atomic<bool> finished{false};
    std::thread loader(
        [&]()
        {
            Fonts().Initialize(resources, sync);
            finished = true;
        });
    // The loading screen's updates: serve the generator, and meanwhile use the
    // font as drawing would. It must be whole at every update.
    int updates = 0;
    while (!finished)
    {
        // The loader waits inside Initialize until its requests are served here. Joining it
        // without this loop would block both threads.
        sync.Service();
        ++updates;
        ASSERT_TRUE(body->IsValid());
        ASSERT_TRUE(glIsTexture(body->GetTexture()));
        const int height = body->GetLineHeight();
        // Guards against a half-finished swap: the new line height must not appear while the old
        // texture is still in place.
        ASSERT_TRUE(height == oldHeight || body->GetTexture() != oldTexture);
    }
    loader.join();
    EXPECT_GT(updates, 0);

    EXPECT_EQ(Fonts().GetFont("Body"), body);
    EXPECT_GT(body->GetLineHeight(), oldHeight);
    EXPECT_NE(body->GetTexture(), oldTexture);
    EXPECT_FALSE(glIsTexture(oldTexture));
    EXPECT_TRUE(Fonts().GetFont("Title")->IsValid());
    EXPECT_EQ(Fonts().GetFont("Heading"), Fonts().GetFont("Title"));
    // Two fonts were loaded; the alias adds nothing to the progress.
    EXPECT_EQ(sync.GetDone(), 2.0f);
    // Both manifests load through the one FreeType library.
    EXPECT_EQ(Fonts().GetLibrary(), library);
}

// The loading screen serves one turn per update, so every turn a font takes
// keeps the loader waiting an update: a font's texture, its swap into the map
// and the section's aliases share the font's one turn.
TEST_F(FontManager, ALoaderWaitsOneUpdatePerFont)
{
    CFlatTexGenerator flat;
    // The last case has no font element, so its alias needs a target that was loaded beforehand.
    ASSERT_NE(Fonts().CreateFont("ROOT:Data/fonts/DejaVuSans.ttf", 12.0f, "Preloaded", flat, false), nullptr);
    // The font without a size takes no turn, though it comes last, so the first case needs 2. A
    // missing face does take one, and the alias after it shares that turn. With no font to share
    // with, aliases take a turn of their own.
    const struct
    {
        const char* name;
        const char* section;
        int turns;
    } cases[] = {
        {"two fonts, an alias to the last one and a font without a size",
         R"(<fonts><fontalias id="Heading" remap="Title"/>
            <font filepath="Data/fonts/DejaVuSans.ttf" id="Body" size="14"/>
            <font filepath="Data/fonts/DejaVuSans-Bold.ttf" id="Title" size="20"/>
            <font filepath="Data/fonts/DejaVuSans.ttf" id="NoSize"/></fonts>)",
         2},
        {"a missing face last", R"(<fonts><font filepath="Data/fonts/DejaVuSans.ttf" id="Body" size="14"/>
            <font filepath="Data/fonts/NoSuchFace.ttf" id="Broken" size="14"/>
            <fontalias id="Heading" remap="Body"/></fonts>)",
         2},
        {"aliases alone", R"(<fonts><fontalias id="Heading" remap="Preloaded"/></fonts>)", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh generator per case starts the turn count anew, while the manager keeps the fonts
        // of the earlier cases.
        CFakeGLTexGenerator generator(4096, FTP_UPLOADED);
        ASSERT_TRUE(Fonts().Initialize(Section(c.section), generator));
        EXPECT_EQ(generator.turns, c.turns);
        CFont* heading = Fonts().GetFont("Heading");
        EXPECT_TRUE(heading->IsValid());
        EXPECT_NE(heading, Fonts().GetFont("NeverLoaded"));
    }
    // Heading was pointed at Title, then Body, then Preloaded; the latest section wins, and the
    // fonts it pointed at before stay loaded.
    EXPECT_EQ(Fonts().GetFont("Heading"), Fonts().GetFont("Preloaded"));
    EXPECT_TRUE(Fonts().GetFont("Title")->IsValid());
    EXPECT_FALSE(Fonts().GetFont("Broken")->IsValid());
}

TEST_F(FontManager, TheGamesManifestsGiveEveryFontTheCodeNames)
{
    CLogCapture log;
    CFlatTexGenerator generator;
    // Both manifests go into the same manager, so an id may come from either of them.
    for (const char* manifest : {"preload.xml", "resources.xml"})
    {
        TiXmlDocument doc;
        ASSERT_TRUE(doc.LoadFile(std::string(KRELVANE_GAME_DIR) + "/Data/" + manifest)) << manifest;
        const TiXmlElement* fonts = doc.RootElement()->FirstChildElement(GetFontsSectionName());
        ASSERT_NE(fonts, nullptr) << manifest;
        Fonts().Initialize(fonts, generator);
    }
    EXPECT_FALSE(log.Contains("Font Load Failed")) << log.Text();
    for (const char* id : {"TooltipFont", "SystemFont", "SystemFontSmall", "CursorText", "Notices",
                           "Orbitron-normal-normal-bold-20px", "Orbitron-normal-normal-bold-12px"})
    {
        // A name no manifest defines would yield the shared empty font and no log message, as
        // would a font without a size. That is why each id is checked here as well as the log.
        const CFont* font = Fonts().GetFont(id);
        EXPECT_TRUE(font->IsValid()) << id;
        EXPECT_GT(font->GetGlyphAdvance('A'), 0.0f) << id;
    }
}
