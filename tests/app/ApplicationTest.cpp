#include "app/Application.h"

#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"

#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/Log.h"
#include "engine/PathAliases.h"
#include "engine/Thread.h"
#include "engine/Preferences.h"
#include "frontend/RecLoadGameState.h"
#include "render/FontManager.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <atomic>
#include <cstdint>
#include <boost/filesystem/operations.hpp>
#include <vector>

namespace
{
struct Seen
{
    std::vector<std::string> events;
};

class RecordingState : public CGameState
{
public:
    RecordingState(Seen& seen) : CGameState(&CApplication::GetInstance(), CParamMap()), m_seen(seen) {}
    void OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y) override
    {
        m_seen.events.push_back("button " + std::to_string(button) + (pressed ? " down " : " up ") +
                                std::to_string(x) + "," + std::to_string(y));
    }
    void OnMouseMove(uint16_t x, uint16_t y) override
    {
        m_seen.events.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnMouseWheel(int16_t x, int16_t y) override
    {
        m_seen.events.push_back("wheel " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnKey(int32_t key, uint16_t, bool pressed, bool repeat) override
    {
        m_seen.events.push_back("key " + std::to_string(key) + (pressed ? " down" : " up") +
                                (repeat ? " repeat" : ""));
    }
    void OnTextInput(const std::string& utf8) override { m_seen.events.push_back("text " + utf8); }
    void OnVideoModeChanged(bool fullscreen) override
    {
        m_seen.events.push_back(std::string("video ") + (fullscreen ? "fullscreen" : "window"));
    }

private:
    Seen& m_seen;
};

class ModeList : public CVideoModeVisitor
{
public:
    explicit ModeList(int wanted) : m_wanted(wanted) {}
    bool Visit(int width, int height) override
    {
        modes.emplace_back(width, height);
        return static_cast<int>(modes.size()) < m_wanted;
    }
    std::vector<std::pair<int, int>> modes;

private:
    int m_wanted;
};
} // namespace

// One process, one application: start-up, the services that need a real
// window, event dispatch and shutdown, in order.
TEST(Application, RunsItsWindowFromStartUpToShutdown)
{
    CTempDir dir;
    dir.Write("preload.xml", "<resources><constants>"
                             "<constant id=\"DebugSwitchOverride\" value=\"true\"/>"
                             "</constants>"
                             "<colours><colour id=\"Marker\" color=\"#ff000080\"/></colours>"
                             "</resources>");
    CPathAliases::GetInstance().SetAlias("DATA", dir.Path());
    CPathAliases::GetInstance().SetAlias("USER", dir.Path());
    // The preload atlases live under ROOT; one sprite without an image is enough.
    CPathAliases::GetInstance().SetAlias("ROOT", dir.Path());
    boost::filesystem::create_directories(dir.Path() + "/Data/atlases_preload");
    dir.Write("Data/atlases_preload/atlases.xml",
              "<assets><atlases><atlas id=\"0\" filename=\"none.raw\">"
              "<sprite id=\"0\" width=\"4\" height=\"4\"/></atlas></atlases>"
              "<names><sprite id=\"0\" name=\"Marker\"/></names></assets>");

    AppSettings settings;
    settings.sound = false;
    settings.logging = true;
    // Larger than any desktop: the window is scaled down to the desktop.
    settings.width = 40000;
    settings.height = 30000;
    settings.iconPath = "ROOT:no-icon.bmp";
    settings.title = "Krelvane";

    // The player's saved volumes reach the players although the run is silent:
    // the options screen shows them and saves them back.
    Preferences& preferences = Preferences::GetInstance();
    const float savedMusic = preferences.GetMusicVolume();
    const float savedEffects = preferences.GetEffectsVolume();
    preferences.SetMusicVolume(0.25f);
    preferences.SetEffectsVolume(0.5f);

    CApplication& application = CApplication::GetInstance();
    ASSERT_TRUE(application.Init(settings)) << CTempDir::Read(dir.File("log.txt"));
    EXPECT_FLOAT_EQ(CMusicPlayer::GetInstance().GetVolume(), 0.25f);
    EXPECT_FLOAT_EQ(CSoundManager::GetInstance().GetEffectsVolume(), 0.5f);
    preferences.SetMusicVolume(savedMusic);
    preferences.SetEffectsVolume(savedEffects);
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    EXPECT_EQ(application.GetSettings().width, desktop.w);
    EXPECT_EQ(application.GetSettings().height, desktop.h);
    EXPECT_EQ(Preferences::GetInstance().GetWidth(), desktop.w);
    EXPECT_EQ(Preferences::GetInstance().GetHeight(), desktop.h);
    // The manifest's sections reached their managers; the constant turns the
    // debug option on.
    EXPECT_TRUE(application.HasOption("debug"));
    EXPECT_FLOAT_EQ(CColourManager::GetInstance().GetColour("Marker").a, 128.0f / 255.0f);
    EXPECT_NE(CTextureManager::GetInstance().GetSprite("Marker"), CSprite::GetEmpty());

    {
        ModeList all(1000);
        application.EnumerateDisplayModes(all);
        ASSERT_FALSE(all.modes.empty());
        for (const auto& mode : all.modes)
        {
            EXPECT_GE(mode.first, 800);
            EXPECT_GE(mode.second, 600);
        }
        ModeList first(1);
        application.EnumerateDisplayModes(first);
        EXPECT_EQ(first.modes.size(), 1u);
    }

    // A state of our own as the current one.
    Seen seen;
    CGameStateStack& stack = application.GetStateStack();
    stack.PushFirstState();
    stack.ReplaceCurrent(std::make_unique<RecordingState>(seen));
    stack.Update(16);
    CGameState* state = stack.GetCurrentState();
    ASSERT_NE(state, nullptr);

    application.SwitchVideoMode(800, 600, false);
    EXPECT_EQ(application.GetSettings().width, 800);
    EXPECT_EQ(application.GetSettings().height, 600);
    const rectf screen = state->GetScreenRect();
    EXPECT_EQ(screen.maxX, 800.0f);
    EXPECT_EQ(screen.maxY, 600.0f);

    // Events as SDL delivers them; positions leave with y from the bottom.
    SDL_Event event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 0;
    event.button.y = 0;
    application.HandleEvent(event);
    event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = 10;
    event.motion.y = 599;
    application.HandleEvent(event);
    event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = -1;
    application.HandleEvent(event);
    event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_a;
    event.key.repeat = 1;
    application.HandleEvent(event);
    event = {};
    event.type = SDL_TEXTINPUT;
    strcpy(event.text.text, "a");
    application.HandleEvent(event);
    EXPECT_EQ(seen.events, (std::vector<std::string>{
                               "video window",
                               "button 1 down 0,600",
                               "move 10,1",
                               "wheel 0,-1",
                               "key 97 down repeat",
                               "text a",
                           }));

    event = {};
    event.type = SDL_QUIT;
    application.HandleEvent(event);
    EXPECT_FALSE(application.IsRunning());

    // Closing the window while the resources are read: the loop runs on
    // while the loading screen holds the loading flag up, and ends at the
    // step that sees the loader done. Each font's glyphs wait for a step of
    // the loop to reach GL, so twenty fonts keep the loader at work well
    // after the quit, which is sent as soon as the screen has raised the flag.
    boost::filesystem::create_directories(dir.Path() + "/Data/atlases");
    boost::filesystem::create_directories(dir.Path() + "/Data/fonts");
    dir.Write("Data/atlases/atlases.xml", "<assets><atlases/></assets>");
    boost::filesystem::copy_file(std::string(KRELVANE_GAME_DIR) + "/Data/fonts/DejaVuSans.ttf",
                                 dir.Path() + "/Data/fonts/loop.ttf");
    std::string fonts;
    for (int size = 8; size < 28; ++size)
        fonts += "<font filepath=\"Data/fonts/loop.ttf\" id=\"LoopTest-" + std::to_string(size) +
                 "px\" size=\"" + std::to_string(size) + "\"/>";
    dir.Write("resources.xml", "<resources><fonts>" + fonts + "</fonts></resources>");
    std::atomic<bool> quitSent{false};
    CThread closer;
    ASSERT_TRUE(closer.Start("CLOSER",
                             [&]()
                             {
                                 // A bound for a screen that never raised it.
                                 for (int wait = 0; wait < 20000 && !application.IsLoading(); ++wait)
                                     SDL_Delay(1);
                                 SDL_Event quit = {};
                                 quit.type = SDL_QUIT;
                                 SDL_PushEvent(&quit);
                                 quitSent = true;
                             }));
    application.Run();
    closer.Join();
    EXPECT_TRUE(quitSent);
    EXPECT_FALSE(application.IsRunning());
    EXPECT_FALSE(application.IsLoading());
    const CRecLoadGameState* resources = nullptr;
    for (int i = 0; i < stack.GetStateCount(); ++i)
        if (const auto* candidate = dynamic_cast<const CRecLoadGameState*>(stack.GetState(i)))
            resources = candidate;
    ASSERT_NE(resources, nullptr);
    EXPECT_TRUE(resources->IsDone()) << "the loop ended under the loader";
    EXPECT_NE(CFontManager::GetInstance().GetFont("LoopTest-27px"),
              CFontManager::GetInstance().GetFont("LoopTest-unknown"));

    // The loop's first state stays after a run; the next test starts afresh.
    application.GetStateStack().DeleteAllStates();
    application.Shutdown();
    // Shutdown empties the tables it filled.
    EXPECT_EQ(CConstantManager::GetInstance().GetString("DebugSwitchOverride", "gone"), "gone");
    EXPECT_FLOAT_EQ(CColourManager::GetInstance().GetColour("Marker").a, 1.0f);
    CLog::GetInstance().SetFile(nullptr);
    const std::string log = CTempDir::Read(dir.File("log.txt"));
    for (const char* line : {"Window too large.  Scaling down to desktop.", "SDL_LoadBMP icon failed.",
                             "Switching video modes: 800 x 600, fullscreen=false", "Window size: 800 x 600",
                             "Initialization Completed"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST(Application, FailedFullscreenFallsBackToNineTenthsOfTheDesktopRoundedDown)
{
    const struct
    {
        int desktopWidth, desktopHeight, width, height;
    } cases[] = {
        {1920, 1080, 1727, 971}, // 1728 x 972 if the product were taken in single precision
        {1280, 1024, 1151, 921},
        {800, 600, 719, 539},
    };
    for (const auto& c : cases)
    {
        int width = 0;
        int height = 0;
        FullscreenFallbackSize(c.desktopWidth, c.desktopHeight, width, height);
        EXPECT_EQ(width, c.width) << c.desktopWidth;
        EXPECT_EQ(height, c.height) << c.desktopHeight;
    }
}

namespace
{
// More stack than any machine can give: the thread cannot be created.
const size_t kImpossibleStack = SIZE_MAX / 2;

class ApplicationLoaderThreadTest : public ::testing::Test
{
protected:
    std::string Log() const { return m_log.Text(); }

    CLogCapture m_log;
};
} // namespace

TEST_F(ApplicationLoaderThreadTest, ALoaderThatCannotStartIsReportedAndTouchesNoFlag)
{
    CApplication& application = CApplication::GetInstance();
    CThread thread;
    EXPECT_FALSE(application.StartLoaderThread(
        thread, "LOADREC", []() {}, kImpossibleStack));
    // Only the loading screens raise and lower the loading flag.
    EXPECT_FALSE(application.IsLoading());
    EXPECT_NE(Log().find("Failed to start thread LOADREC"), std::string::npos);
}

namespace
{
// Runs in a process of its own (the application is one per process): asks
// for a GL version no driver has, so the window opens but its context cannot
// be made. Exits 3 when start-up failed on the context check and said so,
// without ever reaching GLEW or reporting its failure instead.
[[noreturn]] void StartWithoutAGLContext()
{
    setenv("KRELVANE_NO_MESSAGE_BOXES", "1", 1);
    CLogCapture log;
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        _exit(5);
    // Set after SDL is up and before the application's own SDL_Init, which
    // then only counts one more user and keeps the attribute.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 99);
    AppSettings settings;
    settings.sound = false;
    settings.logging = false;
    settings.width = 320;
    settings.height = 240;
    const bool started = CApplication::GetInstance().Init(settings);
    const std::string text = log.Text();
    const size_t context = text.find("InitOpenGL error: SDL_GL_CreateContext failed");
    const bool told =
        context != std::string::npos && text.find("InitOpenGL failed.", context) != std::string::npos &&
        text.find("GLEW") == std::string::npos && text.find("Failed to make window") == std::string::npos;
    fprintf(stderr, "%s", text.c_str());
    _exit(!started && told ? 3 : 4);
}
} // namespace

// A context that cannot be made is the step the box names, checked before
// anything uses GL: the start-up never goes on to fail at GLEW instead.
TEST(Application, AFailedGLContextIsReportedAsSuchNotAsGlew)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartWithoutAGLContext(), ::testing::ExitedWithCode(3),
                "Oops: Oh no!(.|\n)*\n\nInitOpenGL error: SDL_GL_CreateContext failed");
}
