// The first screen of a run against small game folders of our own: what the
// loader thread reads and hands over, what comes next, and how a broken
// folder ends the run.
#include "FrontEndTestSupport.h"

#include "audio/SoundManager.h"
#include "engine/ConstantManager.h"
#include "engine/FileHashChecker.h"
#include "frontend/RecLoadGameState.h"
#include "render/FontManager.h"
#include "render/SyncTexGenerator.h"
#include "support/AliasScope.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

using namespace frontendtest;

namespace
{
const char* const kAtlases = "<assets><atlases/></assets>";
// One font and two sounds whose files do not exist (the sound manager says so
// in the log and goes on).
const char* const kManifest = "<resources>\n"
                              "  <constants><constant id=\"RecLoadTestMarker\" value=\"read\"/></constants>\n"
                              "  <fonts><font filepath=\"Data/fonts/test.ttf\" id=\"RecLoadTest-12px\" "
                              "size=\"12\"/></fonts>\n"
                              "  <sounds><sound id=\"recload_a\" filepath=\"Data/sounds/a.ogg\"/>"
                              "<sound id=\"recload_b\" filepath=\"Data/sounds/b.ogg\"/></sounds>\n"
                              "</resources>\n";

class RecLoadTest : public CGLTest
{
protected:
    void SetUp() override
    {
        CGLTest::SetUp();
        boost::filesystem::create_directories(m_root.Path() + "/Data/fonts");
        boost::filesystem::copy_file(std::string(KRELVANE_GAME_DIR) + "/Data/fonts/DejaVuSans.ttf",
                                     m_root.Path() + "/Data/fonts/test.ttf");
        m_rootAlias = std::make_unique<CAliasScope>("ROOT", m_root.Path());
        m_dataAlias = std::make_unique<CAliasScope>("DATA", m_root.Path() + "/Data");
        // Each case writes its own manifest under the same name.
        FileHashChecker::GetInstance().ClearCache();
        CConstantManager::GetInstance().SetString("RecLoadTestMarker", "unread");
    }
    void TearDown() override
    {
        FileHashChecker::GetInstance().ClearCache();
        CGLTest::TearDown();
    }

    // Steps the loading screen until it hands over or gives up.
    CRecLoadGameState* Run()
    {
        CRecLoadGameState* state =
            m_host.Push(GS_RESOURCE_LOADING, std::make_unique<CRecLoadGameState>(&m_host, CParamMap()));
        m_pausedWhileLoading = false;
        bool first = true;
        m_host.StepUntil(
            [this, &first]()
            {
                // Seen after the first step: the loader's thread runs by then.
                if (!first)
                    m_pausedWhileLoading = m_pausedWhileLoading || m_host.m_stack.AreManagersPaused();
                first = false;
                return m_host.m_createdKinds.size() >= 2 || m_host.m_quits != 0;
            });
        return state;
    }
    void Write(const std::string& name, const std::string& content)
    {
        boost::filesystem::create_directories(boost::filesystem::path(m_root.File(name)).parent_path());
        m_root.Write(name, content);
    }
    std::string Marker() const { return CConstantManager::GetInstance().GetString("RecLoadTestMarker", ""); }

    CTempDir m_root;
    std::unique_ptr<CAliasScope> m_rootAlias;
    std::unique_ptr<CAliasScope> m_dataAlias;
    CHost m_host;
    bool m_pausedWhileLoading = false;
};
} // namespace

TEST_F(RecLoadTest, HandsEverySectionOverAndOpensTheIntro)
{
    Write("Data/atlases/atlases.xml", kAtlases);
    Write("Data/resources.xml", kManifest);
    struct Case
    {
        bool sound;
        bool nointro;
        float total; // the font, plus the sounds when sound is on
        int nextKind;
    };
    const Case cases[] = {{false, false, 1.0f, GS_INTRO}, {true, true, 3.0f, GS_PROFILE_MENU}};
    for (const Case& c : cases)
    {
        CLogCapture log;
        m_host.m_stack.DeleteAllStates();
        m_host.m_createdKinds.clear();
        m_host.m_sound = c.sound;
        m_host.m_options.clear();
        if (c.nointro)
            m_host.m_options.insert("nointro");
        CConstantManager::GetInstance().SetString("RecLoadTestMarker", "unread");

        CRecLoadGameState* state = Run();
        ASSERT_EQ(m_host.m_createdKinds, (std::vector<int>{GS_RESOURCE_LOADING, c.nextKind})) << log.Text();
        EXPECT_EQ(m_host.m_quits, 0);
        EXPECT_TRUE(state->IsDone());
        EXPECT_EQ(m_host.m_threadNames.back(), "LOADREC");
        EXPECT_TRUE(m_pausedWhileLoading);
        EXPECT_FALSE(m_host.m_stack.AreManagersPaused());
        EXPECT_EQ(Marker(), "read");
        // An unknown id gives the default font; ours is a font of its own.
        EXPECT_NE(CFontManager::GetInstance().GetFont("RecLoadTest-12px"),
                  CFontManager::GetInstance().GetFont("RecLoadTest-unknown"));
        EXPECT_EQ(state->GetGenerator().GetTotal(), c.total) << c.sound;
        EXPECT_EQ(state->GetGenerator().GetDone(), c.total) << c.sound;
        EXPECT_FLOAT_EQ(state->GetGenerator().GetProgress(), 1.0f);
        // The sounds were read only with sound on.
        EXPECT_EQ(log.Contains("a.ogg"), c.sound) << log.Text();
        // The next screen becomes current; the loader stays below it.
        m_host.Step();
        EXPECT_EQ(m_host.m_stack.GetStateCount(), 2);
        EXPECT_EQ(m_host.m_stack.GetState(0), state);
        EXPECT_FALSE(m_host.m_loading);
    }
}

// The screen raises the loading flag as it starts its thread and lowers it
// itself at the step that sees the end, not the thread as it finishes.
TEST_F(RecLoadTest, TheScreenHoldsTheLoadingFlagUntilTheStepThatSeesTheEnd)
{
    Write("Data/atlases/atlases.xml", kAtlases);
    struct Case
    {
        const char* manifest; // without fonts the loader waits on no upload
        bool fails;
    };
    const Case cases[] = {
        {"<resources><constants/></resources>", false},
        {"<other/>", true},
    };
    for (const Case& c : cases)
    {
        Write("Data/resources.xml", c.manifest);
        FileHashChecker::GetInstance().ClearCache();
        m_host.m_stack.DeleteAllStates();
        m_host.m_createdKinds.clear();
        m_host.m_quits = 0;
        CLogCapture log;
        CRecLoadGameState* state =
            m_host.Push(GS_RESOURCE_LOADING, std::make_unique<CRecLoadGameState>(&m_host, CParamMap()));
        EXPECT_FALSE(m_host.m_loading) << c.manifest;
        m_host.Step();
        EXPECT_TRUE(m_host.m_loading) << c.manifest;
        for (int wait = 0; wait < 20000 && !state->IsDone() && !state->HasLoadFailed(); ++wait)
            SDL_Delay(1);
        ASSERT_EQ(state->HasLoadFailed(), c.fails) << c.manifest << "\n" << log.Text();
        EXPECT_TRUE(m_host.m_loading) << "the loader ended, but no step has seen it yet";
        m_host.Step();
        EXPECT_FALSE(m_host.m_loading) << c.manifest;
        EXPECT_EQ(m_host.m_quits, c.fails ? 1 : 0) << c.manifest;
    }
}

TEST_F(RecLoadTest, ABrokenGameFolderEndsTheRunWithItsReasonLogged)
{
    struct Case
    {
        const char* atlases; // null: no file
        const char* manifest;
        const char* line;
        bool manifestRead;
    };
    const Case cases[] = {
        {nullptr, kManifest, "CRecLoadGameState: Failed to load atlases.xml\n", false},
        {"<assets><atlases>", kManifest, "CRecLoadGameState: Failed to load atlases.xml\n", false},
        {"", kManifest, "CRecLoadGameState: Failed to load atlases.xml\n", false},
        {"<?xml version=\"1.0\"?>", kManifest,
         "CRecLoadGameState: Failed to load atlases.xml - no root element\n", false},
        {"<atlases/>", kManifest,
         "CRecLoadGameState: Failed to load atlases.xml - root element is not assets\n", false},
        {kAtlases, nullptr, "CRecLoadGameState: resources.xml failed hash load\n", false},
        {kAtlases, "<resources><constants>", "CRecLoadGameState: Failed to load resources.xml\n", false},
        {kAtlases, "", "CRecLoadGameState: Failed to load resources.xml\n", false},
        {kAtlases,
         "<resource><constants><constant id=\"RecLoadTestMarker\" value=\"read\"/></constants></resource>",
         "CRecLoadGameState: Failed to load resources.xml - no root element\n", false},
    };
    for (const Case& c : cases)
    {
        const std::string what =
            std::string(c.atlases ? c.atlases : "(none)") + " / " + (c.manifest ? c.manifest : "(none)");
        boost::filesystem::remove_all(m_root.Path() + "/Data/atlases");
        boost::filesystem::remove(m_root.Path() + "/Data/resources.xml");
        if (c.atlases)
            Write("Data/atlases/atlases.xml", c.atlases);
        if (c.manifest)
            Write("Data/resources.xml", c.manifest);
        FileHashChecker::GetInstance().ClearCache();
        m_host.m_stack.DeleteAllStates();
        m_host.m_createdKinds.clear();
        m_host.m_quits = 0;

        CLogCapture log;
        CRecLoadGameState* state = Run();
        EXPECT_EQ(m_host.m_quits, 1) << what;
        EXPECT_EQ(m_host.m_createdKinds, (std::vector<int>{GS_RESOURCE_LOADING})) << what;
        EXPECT_TRUE(state->HasLoadFailed()) << what;
        EXPECT_FALSE(state->IsDone()) << what;
        EXPECT_FALSE(m_host.m_stack.AreManagersPaused()) << what;
        EXPECT_EQ(log.Count(c.line), 1) << what << "\n" << log.Text();
        // The cause follows on a line of its own.
        EXPECT_TRUE(log.Contains("CRecLoadGameState: cause: ")) << what << "\n" << log.Text();
        EXPECT_EQ(Marker(), "unread") << what;
        // Asked once: further steps do nothing more.
        m_host.Step();
        EXPECT_EQ(m_host.m_quits, 1) << what;
    }
}

TEST_F(RecLoadTest, ALoaderThatCannotStartEndsTheRunInsteadOfWaiting)
{
    Write("Data/atlases/atlases.xml", kAtlases);
    Write("Data/resources.xml", kManifest);
    m_host.m_refuseThreads = true;
    CLogCapture log;
    CRecLoadGameState* state = Run();
    EXPECT_EQ(m_host.m_quits, 1);
    EXPECT_TRUE(state->HasLoadFailed());
    EXPECT_FALSE(m_host.m_stack.AreManagersPaused());
    EXPECT_FALSE(m_host.m_loading) << "nothing is left to keep the loop alive";
    EXPECT_TRUE(log.Contains("could not start the loader thread"));
}
