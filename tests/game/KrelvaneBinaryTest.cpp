// Starts the real game binary in a temporary user folder, under the test run's
// virtual display, and reads what it leaves behind.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/filesystem.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = boost::filesystem;

namespace
{
// A sanitized game draws a level at a frame every few seconds, and its
// level's clock runs that much slower again (the suites' time limits grow
// five-fold under the sanitizers for the same reason): every patience below
// grows with it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const int kSlowdown = 5;
#else
const int kSlowdown = 1;
#endif
// Only a guard against a hung game; a healthy run takes a few seconds.
const int kPatienceMs = 60000 * kSlowdown;
// The game steps at most one 16 ms tick a frame and drops the backlog, so on
// a loaded machine, where a frame takes far longer, the level's clock, and
// with it a lesson's walk and capture, runs that much slower than the wall's.
// Measured on the wall clock, so it allows for that: ten minutes.
const int kLevelPatienceMs = 600000 * kSlowdown;
const char* const kProfileScreenLine = "Profile selection entered";
const int kPollMs = 20;
// The "PAUSED" sign covers a few hundred pixels; nothing else in its box is orange.
const int kSignPixels = 150;

// A wait measured on the wall clock. Loops that poll through screen grabs
// and clicks, each of which can take a second on a loaded machine, once
// counted only their own sleeps, and a five-minute patience stretched to an
// hour.
class Patience
{
public:
    explicit Patience(int ms) : m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)) {}
    bool Left() const { return std::chrono::steady_clock::now() < m_end; }

private:
    std::chrono::steady_clock::time_point m_end;
};

struct Exit
{
    bool exited = false;
    int status = -1;
    int signal = 0;
};

class GameProcess
{
public:
    // env: extra variables; names mapped to "" are removed from the environment.
    GameProcess(const std::string& home, const std::string& workDir, const std::vector<std::string>& args,
                const std::map<std::string, std::string>& env, const std::string& stderrPath)
    {
        m_pid = fork();
        if (m_pid == 0)
        {
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
            // Nobody is there to close a box.
            setenv("KRELVANE_NO_MESSAGE_BOXES", "1", 1);
            // Libraries the sanitizer runs keep loaded to the end (run-tests).
            if (const char* preload = getenv("KRELVANE_GAME_PRELOAD"))
                setenv("LD_PRELOAD", preload, 1);
            for (const auto& entry : env)
            {
                if (entry.second.empty())
                    unsetenv(entry.first.c_str());
                else
                    setenv(entry.first.c_str(), entry.second.c_str(), 1);
            }
            const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(err, STDERR_FILENO);
            if (chdir(workDir.c_str()) != 0)
                _exit(120);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(KRELVANE_BINARY));
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(KRELVANE_BINARY, argv.data());
            _exit(121);
        }
    }
    ~GameProcess()
    {
        if (m_pid > 0 && !m_reaped)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    pid_t Pid() const { return m_pid; }

    // Waits for the process to end; kills it when it does not.
    Exit Wait()
    {
        Exit result;
        int status = 0;
        for (const Patience patience(kPatienceMs); patience.Left();)
        {
            if (waitpid(m_pid, &status, WNOHANG) == m_pid)
            {
                m_reaped = true;
                result.exited = WIFEXITED(status);
                result.status = result.exited ? WEXITSTATUS(status) : -1;
                result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
                return result;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        }
        ADD_FAILURE() << "the game did not end";
        return result;
    }

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

bool WaitForText(const std::string& path, const std::string& text, int patienceMs = kPatienceMs)
{
    for (const Patience patience(patienceMs); patience.Left();)
    {
        if (CTempDir::Read(path).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return false;
}

void CopyFolder(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    for (fs::recursive_directory_iterator it(from), end; it != end; ++it)
    {
        const fs::path target = to / fs::relative(it->path(), from);
        if (fs::is_directory(it->path()))
            fs::create_directories(target);
        else
            fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing);
    }
}

class KrelvaneBinary : public ::testing::Test
{
protected:
    std::string UserFile(const std::string& name) const
    {
        return m_home.Path() + "/data/Ostrelwick/Krelvane/" + name;
    }
    std::string Log() const { return CTempDir::Read(UserFile("log.txt")); }
    std::string Stderr() const { return CTempDir::Read(m_home.File("stderr.txt")); }

    std::unique_ptr<GameProcess> Start(const std::vector<std::string>& args,
                                       const std::map<std::string, std::string>& env = {},
                                       const std::string& gameDir = KRELVANE_GAME_DIR)
    {
        return std::make_unique<GameProcess>(m_home.Path(), gameDir, args, env, m_home.File("stderr.txt"));
    }

    // Starts the game on a copy of the game folder spoiled by the case, with a
    // fresh user folder; gameDir holds the copy for the run.
    std::unique_ptr<GameProcess> StartSpoiled(const std::function<void(const fs::path&)>& spoil,
                                              const CTempDir& gameDir)
    {
        CopyFolder(KRELVANE_GAME_DIR, gameDir.Path());
        spoil(gameDir.Path());
        fs::remove_all(m_home.Path() + "/data");
        return Start({"-nosound"}, {}, gameDir.Path());
    }

    // The id of the game's window, once it is shown.
    std::string WaitForWindow(pid_t pid)
    {
        // A loaded machine can take its time to map the window.
        const std::string find = "timeout 120 xdotool search --sync --onlyvisible --pid " +
                                 std::to_string(pid) + " > " + m_home.File("window.txt");
        EXPECT_EQ(system(find.c_str()), 0);
        std::string window = CTempDir::Read(m_home.File("window.txt"));
        return window.substr(0, window.find('\n'));
    }

    // The id of a window on the display with that title; empty when none.
    // SDL titles its boxes in UTF-8, which xdotool's search by name does not
    // read, so every window is listed and asked for its name.
    static std::string WindowNamed(const std::string& title)
    {
        FILE* list = popen("xdotool search --class '' 2>/dev/null", "r");
        if (!list)
            return std::string();
        std::vector<std::string> windows;
        char line[64];
        while (fgets(line, sizeof line, list))
            windows.emplace_back(line, strcspn(line, "\n"));
        pclose(list);
        for (const std::string& window : windows)
        {
            FILE* name = popen(("xdotool getwindowname " + window + " 2>/dev/null").c_str(), "r");
            if (!name)
                continue;
            char text[256] = {};
            const bool read = fgets(text, sizeof text, name) != nullptr;
            pclose(name);
            if (read && std::string(text, strcspn(text, "\n")) == title)
                return window;
        }
        return std::string();
    }

    // A left click in the game's window at (x, y) from its top-left corner,
    // sent to the window itself, so other windows on the shared display do
    // not matter.
    void ClickAt(const std::string& window, int x, int y)
    {
        const std::string click = "xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                                  std::to_string(y) + " click --window " + window + " 1 2>/dev/null";
        (void)system(click.c_str());
    }
    // Clicks until the line shows in the log: a screen takes no clicks while
    // its panels slide in. False when it never showed.
    bool ClickUntil(const std::string& window, int x, int y, const std::string& line, size_t occurrence = 1)
    {
        for (const Patience patience(kPatienceMs); patience.Left();)
        {
            ClickAt(window, x, y);
            for (int i = 0; i < 5; ++i)
            {
                if (CountOf(Log(), line) >= occurrence)
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        return false;
    }
    static size_t CountOf(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    // The profile screen's QUIT button ends the run once its slide is over.
    void QuitFromTheProfileScreen(GameProcess& game)
    {
        const std::string window = WaitForWindow(game.Pid());
        ASSERT_FALSE(window.empty());
        for (const Patience patience(kPatienceMs); patience.Left();)
        {
            ClickAt(window, 140, 724);
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            // Looks without reaping: Wait collects the exit status.
            siginfo_t info{};
            if (waitid(P_PID, game.Pid(), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == game.Pid())
                return;
        }
    }
    // Polls until the condition holds; false when it never did within the patience.
    static bool WaitUntil(const std::function<bool()>& holds, int patienceMs = kPatienceMs, int pollMs = 100)
    {
        for (const Patience patience(patienceMs); patience.Left();)
        {
            if (holds())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
        }
        return holds();
    }

    struct Picture
    {
        int width = 0;
        int height = 0;
        std::vector<unsigned char> rgb; // rows from the top, three bytes a pixel
    };
    // What the window shows now; empty when it cannot be taken.
    static Picture WindowPixels(const std::string& window)
    {
        Picture picture;
        const std::string command = "import -window " + window + " -depth 8 ppm:- 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return picture;
        int maximum = 0;
        if (fscanf(pipe, "P6 %d %d %d", &picture.width, &picture.height, &maximum) == 3 && maximum == 255 &&
            fgetc(pipe) != EOF && picture.width > 0 && picture.height > 0)
        {
            picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
            if (fread(picture.rgb.data(), 1, picture.rgb.size(), pipe) != picture.rgb.size())
                picture.rgb.clear();
        }
        pclose(pipe);
        return picture;
    }
    // Pixels within the box (from the window's top-left corner) close to the colour.
    static int CountColour(const Picture& picture, int x0, int y0, int x1, int y1, int r, int g, int b)
    {
        int count = 0;
        const auto near = [](int a, int b) { return std::abs(a - b) < 40; };
        for (int y = std::max(y0, 0); y < std::min(y1, picture.height) && !picture.rgb.empty(); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, picture.width); ++x)
            {
                const unsigned char* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
                count += near(p[0], r) && near(p[1], g) && near(p[2], b) ? 1 : 0;
            }
        return count;
    }
    // How wide the pixels close to the colour spread within the box, from the
    // leftmost to the rightmost; 0 when there are none.
    static int ColourSpan(const Picture& picture, int x0, int y0, int x1, int y1, int r, int g, int b)
    {
        int left = x1;
        int right = x0 - 1;
        const auto near = [](int a, int b) { return std::abs(a - b) < 40; };
        for (int y = std::max(y0, 0); y < std::min(y1, picture.height) && !picture.rgb.empty(); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, picture.width); ++x)
            {
                const unsigned char* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
                if (near(p[0], r) && near(p[1], g) && near(p[2], b))
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        return right < left ? 0 : right - left + 1;
    }
    // The pointer moved to (x, y) in the game's window, no button pressed.
    void PointAt(const std::string& window, int x, int y)
    {
        const std::string command = "xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                                    std::to_string(y) + " 2>/dev/null";
        (void)system(command.c_str());
    }
    // A left-button drag in the game's window, in small steps, so the game
    // sees the button held while the pointer travels (a box selection).
    // holdMs: how long the button stays down at the end, for a slow game to
    // draw the finished box before it is let go.
    void DragAt(const std::string& window, int x0, int y0, int x1, int y1, int holdMs = 0)
    {
        const auto move = [&](int x, int y)
        {
            PointAt(window, x, y);
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        };
        move(x0, y0);
        (void)system(("xdotool mousedown --window " + window + " 1 2>/dev/null").c_str());
        const int steps = 8;
        for (int i = 1; i <= steps; ++i)
            move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        // The game takes one pointer move a step and picks what the box held
        // at its last step: on a slow machine a release sent at once would
        // pick what a box part of the way held. The box drawn to its end
        // shows that a step has seen it.
        WaitUntil([&]() { return BoxCornerAt(WindowPixels(window), x0, y0, x1, y1); }, 5000, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        (void)system(("xdotool mouseup --window " + window + " 1 2>/dev/null").c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Once the game draws its pointer there, as ClickOn does: it orders by
    // what it found under the pointer at its last step.
    void RightClickAt(const std::string& window, int x, int y) { ClickOn(window, x, y, 3); }
    // The selection box's rim (the pointer's cyan) along both its edges
    // from the corner the drag ends at: a box drawn part of the way has its
    // corner elsewhere.
    static bool BoxCornerAt(const Picture& picture, int x0, int y0, int x1, int y1)
    {
        constexpr int kEdge = 20;
        const int xFar = x0 > x1 ? x1 + kEdge : x1 - kEdge;
        const int yFar = y0 > y1 ? y1 + kEdge : y1 - kEdge;
        const int rowLit =
            CountColour(picture, std::min(x1, xFar), y1 - 1, std::max(x1, xFar), y1 + 2, 0x3f, 0xd6, 0xe8);
        const int columnLit =
            CountColour(picture, x1 - 1, std::min(y1, yFar), x1 + 2, std::max(y1, yFar), 0x3f, 0xd6, 0xe8);
        return rowLit >= kEdge * 3 / 4 && columnLit >= kEdge * 3 / 4;
    }
    // Pixels within the box (from the window's top-left corner) for which the
    // predicate of (r, g, b) holds.
    template <class Predicate>
    static int CountWhere(const Picture& picture, int x0, int y0, int x1, int y1, Predicate holds)
    {
        int count = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, picture.height) && !picture.rgb.empty(); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, picture.width); ++x)
            {
                const unsigned char* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
                count += holds(p[0], p[1], p[2]) ? 1 : 0;
            }
        return count;
    }
    // The marines' armour: clearly blue, where floor, walls and aliens are not.
    static bool IsMarineBlue(int r, int g, int b) { return b > r + 60 && b > g + 20; }
    // The lit floor, as opposed to the dark walls and the ground beyond the
    // map: a cave's brown or a jungle's green.
    static bool IsFloor(int r, int g, int b)
    {
        return (r > 90 && r >= g && g >= b) || (g > 95 && g > r && r > b);
    }
    // The level's lit floor fills the view once the level draws. The loading
    // screen stays up a while after the log says the level starts, and takes
    // no key: the level takes the player's keys from the moment it draws.
    bool LevelDrawn(const std::string& window)
    {
        return CountWhere(WindowPixels(window), 0, 0, 1024, 768, IsFloor) > 5000;
    }
    void Key(const std::string& window, const std::string& keys)
    {
        const std::string command = "xdotool key --window " + window + " " + keys + " 2>/dev/null";
        (void)system(command.c_str());
    }

    // A picture of the whole display, kept when $KRELVANE_ROAD_SHOTS names a
    // folder, for a person to look at.
    void Screenshot(const std::string& name)
    {
        const char* folder = getenv("KRELVANE_ROAD_SHOTS");
        if (!folder)
            return;
        const std::string shot = "import -window root " + std::string(folder) + "/" + name + ".png";
        EXPECT_EQ(system(shot.c_str()), 0);
    }
    // The same, once a menu's panels have slid to rest, so the picture shows
    // the menu as the player reads it. Nothing the test does next needs the
    // wait, so a run that keeps no pictures skips it.
    void ScreenshotOnceStill(const std::string& window, const std::string& name)
    {
        if (!getenv("KRELVANE_ROAD_SHOTS"))
            return;
        WaitForStillView(window);
        Screenshot(name);
    }

    // From a fresh start to the main menu, as a new player gets there: a
    // click skips the intro, and a profile is created by typing its name.
    void ReachTheMainMenu(const std::string& window)
    {
        ASSERT_TRUE(ClickUntil(window, 500, 400, kProfileScreenLine)) << Log();
        Screenshot("1-profiles");
        CreateProfile(window, 0, "Road Tester");
    }
    // On the profile screen: "NEW PROFILE", the list's last item, below the
    // profiles there are, clicked until it is lit: the list takes no click
    // while it slides in, however long a loaded machine makes that. Then the
    // name and Return, and the main menu opens for the new profile.
    void CreateProfile(const std::string& window, int profiles, const std::string& name)
    {
        const int itemY = 238 + 24 * profiles;
        const auto newProfileLit = [&]() {
            return CountColour(WindowPixels(window), 370, itemY - 12, 640, itemY + 12, 0x5e, 0xc8, 0xf0) >
                   2000;
        };
        bool lit = false;
        for (const Patience patience(kPatienceMs); patience.Left() && !lit;)
        {
            ClickAt(window, 500, itemY);
            lit = WaitUntil(newProfileLit, 2000);
        }
        ASSERT_TRUE(lit) << "NEW PROFILE never lit up";
        const std::string type = "xdotool type --window " + window + " --delay 40 '" + name + "' 2>/dev/null";
        (void)system(type.c_str());
        Screenshot("2-new-profile");
        Key(window, "Return");
        ASSERT_TRUE(WaitForText(UserFile("log.txt"), "Main menu entered as " + name)) << Log();
    }
    // A dialog of the main menu is up: its cyan heading across the middle.
    bool NoticeShown(const std::string& window)
    {
        return CountColour(WindowPixels(window), 300, 285, 720, 335, 0x3f, 0xd6, 0xe8) > 200;
    }
    // CAMPAIGN clicked until its dialog is up, since the menu takes no click
    // while it slides in. False when the dialog never showed.
    bool AskForTheCampaign(const std::string& window)
    {
        for (const Patience patience(kPatienceMs); patience.Left();)
        {
            ClickAt(window, 150, 280);
            if (WaitUntil([&]() { return NoticeShown(window); }, 2000))
                return true;
        }
        return false;
    }

    // The lines of a normal start, in order.
    void ExpectNormalStartLog() const
    {
        const std::string log = Log();
        size_t at = 0;
        for (const char* line :
             {"System RAM: ", "Starting Initialization",
              "Initialized OpenGL with resolution: ", "Window size: 1024 x 768", "InitOpenGL Success",
              "Icon OK", "InitManagers Success", "Initialization Completed"})
        {
            const size_t found = log.find(line, at);
            ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
            at = found;
        }
        EXPECT_EQ(log.rfind("System RAM: ", 0), 0u) << "the first line";
        EXPECT_EQ(log.find("InitAudio"), std::string::npos) << "sound was off";
    }

    // --- the lessons, played on the screen ---------------------------------------------------

    // The Sergeant's portrait beside his words: a lesson has begun to talk.
    bool SergeantShown(const std::string& window)
    {
        return CountWhere(WindowPixels(window), 152, 302, 392, 602,
                          [](int r, int g, int b) { return g >= r + 10 && g >= b + 15 && g < 130; }) > 1500;
    }
    // How many lines of the objectives list carry the green tick: runs of
    // rows in the ticks' column, a line's tick being one run.
    static int TickedLines(const Picture& picture)
    {
        int lines = 0;
        bool inTick = false;
        for (int y = 200; y < 620; ++y)
        {
            const bool row = CountColour(picture, 10, y, 45, y + 1, 0x4e, 0xe0, 0x7a) >= 3;
            lines += row && !inTick ? 1 : 0;
            inTick = row;
        }
        return lines;
    }
    bool WaitForTicks(const std::string& window, int lines)
    {
        return WaitUntil([&]() { return TickedLines(WindowPixels(window)) >= lines; }, kLevelPatienceMs, 250);
    }
    // How many marines' cards are lit in the squad panel, read as a person
    // reads the row: a picked card's top edge is a cyan bar as wide as the
    // card, counted wherever the card stands. A card slides a few pixels as
    // it lights, and a slow machine shows it mid-slide for a while, so a
    // fixed band per card saw the fourth card's bar reach into a fifth's
    // band and counted five. Nothing else cyan in the panel comes near a
    // card's width: the spawn button's rim is a quarter of it, the words a
    // letter.
    static int LitCards(const Picture& picture)
    {
        // A card is 112 pixels wide in the window of 1024 x 768; the squad
        // panel ends above row 110, where the announcements begin.
        constexpr int kBarWidth = 84;
        constexpr int kPanelBottom = 110;
        struct Bar
        {
            int x0;
            int x1;
        };
        std::vector<Bar> bars;
        const auto isRim = [&](int x, int y)
        {
            const unsigned char* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
            return std::abs(p[0] - 0x3f) < 40 && std::abs(p[1] - 0xd6) < 40 && std::abs(p[2] - 0xe8) < 40;
        };
        for (int y = 0; y < std::min(kPanelBottom, picture.height) && !picture.rgb.empty(); ++y)
            for (int x = 0; x < picture.width;)
            {
                if (!isRim(x, y))
                {
                    ++x;
                    continue;
                }
                const int x0 = x;
                while (x < picture.width && isRim(x, y))
                    ++x;
                if (x - x0 < kBarWidth)
                    continue;
                // The rows of one bar, and a bar seen again a row lower as
                // its card slides, overlap; two cards never do.
                const auto same = std::find_if(bars.begin(), bars.end(),
                                               [&](const Bar& bar) { return x0 < bar.x1 && bar.x0 < x; });
                if (same == bars.end())
                    bars.push_back({x0, x});
            }
        return static_cast<int>(bars.size());
    }
    // Waits until two pictures a second apart hardly differ: the camera has
    // stopped gliding. Marines and aliens still move, so a share of change
    // is let through.
    bool WaitForStillView(const std::string& window)
    {
        Picture last = WindowPixels(window);
        return WaitUntil(
            [&]()
            {
                const Picture now = WindowPixels(window);
                size_t changed = 0;
                for (size_t i = 0; i < now.rgb.size() && now.rgb.size() == last.rgb.size(); i += 3)
                    changed +=
                        std::abs(now.rgb[i] - last.rgb[i]) + std::abs(now.rgb[i + 1] - last.rgb[i + 1]) > 60;
                const bool still = !now.rgb.empty() && now.rgb.size() == last.rgb.size() &&
                                   changed * 50 < now.rgb.size() / 3;
                last = now;
                return still;
            },
            kLevelPatienceMs, 1000);
    }
    // The wheel turned back one notch at a time with the pointer at the
    // place, each once the view has settled: the view widens about the
    // point under the pointer, the same at any speed.
    void ZoomOutAt(const std::string& window, int x, int y, int notches)
    {
        for (int i = 0; i < notches; ++i)
        {
            const std::string wheel = "xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                                      std::to_string(y) + " click --window " + window + " 5 2>/dev/null";
            (void)system(wheel.c_str());
            WaitForStillView(window);
        }
    }
    // A lesson opens close on its squad. A new player widens the view by one
    // notch of the wheel at its middle, to take in the lesson's ground (the
    // third lesson's pen lies past the window's edge at the opening zoom).
    // One notch is the very step by which the opening view is closer than
    // the one the places clicked below are measured in.
    void WidenTheOpeningView(const std::string& window) { ZoomOutAt(window, 512, 384, 1); }
    // Escape on the scoreboard, back to the map, whose next lesson's dialog
    // is up by itself; its START launches it, and the view is widened.
    void StartTheNextLesson(const std::string& window, size_t lessonsPlayed)
    {
        Key(window, "Escape");
        ASSERT_TRUE(WaitUntil([&]() { return CountOf(Log(), "Campaign map entered") >= lessonsPlayed + 1; }))
            << Log();
        ASSERT_TRUE(ClickUntil(window, kStartX, kStartY, "the level is ready and starts", lessonsPlayed + 1))
            << Log();
        ASSERT_TRUE(WaitUntil([&]() { return SergeantShown(window); }, kLevelPatienceMs, 250))
            << "the Sergeant never spoke";
        WidenTheOpeningView(window);
    }
    // The bright green word on the scoreboard's victory plate under the
    // title, which fades in after a second of the scoreboard's time.
    static int VictoryWordPixels(const Picture& picture)
    {
        return CountColour(picture, 340, 115, 690, 172, 0x7d, 0xff, 0x8a);
    }
    bool WaitForTheWin(size_t won)
    {
        return WaitUntil([&]() { return CountOf(Log(), "Level over (won)") >= won; }, kLevelPatienceMs,
                         250) &&
               WaitUntil([&]() { return CountOf(Log(), "Scoreboard entered") >= won; }, kLevelPatienceMs,
                         250);
    }
    // The map dialog's START.
    static constexpr int kStartX = 800;
    static constexpr int kStartY = 380;
    // The hive of the second lesson in its widened view.
    static constexpr int kHiveX = 773;
    static constexpr int kHiveY = 384;

    // --- pointing as a person does ----------------------------------------------------------

    // The game draws its own pointer, a cyan arrow whose tip is where a click
    // lands: seen there, the game has taken the move, and a click picks what
    // lies under it.
    static bool PointerDrawnAt(const Picture& picture, int x, int y)
    {
        return CountColour(picture, x - 1, y - 1, x + 14, y + 18, 0x3f, 0xd6, 0xe8) > 10;
    }
    // The pointer moved onto the place and rested there until it is drawn
    // there, then the button: a person sees the pointer on a marine before he
    // clicks him, where a click that arrives with its move would pick what
    // lay under the pointer a step before.
    void ClickOn(const std::string& window, int x, int y, int button = 1)
    {
        PointAt(window, x, y);
        WaitUntil([&]() { return PointerDrawnAt(WindowPixels(window), x, y); }, 5000, 50);
        const std::string click =
            "xdotool click --window " + window + " " + std::to_string(button) + " 2>/dev/null";
        (void)system(click.c_str());
    }
    struct Spot
    {
        int x = 0;
        int y = 0;
        int pixels = 0;
    };
    // Small things drawn in the box: the pixels for which the predicate holds,
    // gathered into spots a dozen pixels across, in the order they are first
    // met from the top.
    template <class Predicate>
    static std::vector<Spot> SpotsOf(const Picture& picture, int x0, int y0, int x1, int y1, Predicate holds)
    {
        struct Sum
        {
            long x = 0;
            long y = 0;
            int n = 0;
        };
        std::vector<Sum> sums;
        for (int y = std::max(y0, 0); y < std::min(y1, picture.height) && !picture.rgb.empty(); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, picture.width); ++x)
            {
                const unsigned char* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
                if (!holds(p[0], p[1], p[2]))
                    continue;
                const auto near =
                    std::find_if(sums.begin(), sums.end(),
                                 [&](const Sum& s)
                                 { return std::abs(s.x / s.n - x) < 12 && std::abs(s.y / s.n - y) < 12; });
                Sum& sum = near != sums.end() ? *near : (sums.emplace_back(), sums.back());
                sum.x += x;
                sum.y += y;
                ++sum.n;
            }
        std::vector<Spot> spots;
        for (const Sum& s : sums)
            spots.push_back({static_cast<int>(s.x / s.n), static_cast<int>(s.y / s.n), s.n});
        return spots;
    }
    // A lesson's place markers: pale red discs on the floor.
    static bool IsMarkerRed(int r, int g, int b)
    {
        return r > 220 && g > 120 && g < 190 && b > 110 && b < 170;
    }
    // The spitting tower's green hide.
    static bool IsTowerGreen(int r, int g, int b) { return g > r + 30 && g > b + 50 && r > 60; }
    // A debug menu's entry under the pointer: pure yellow words.
    static bool IsHoverYellow(int r, int g, int b) { return r > 200 && g > 200 && b < 100; }
    static constexpr int kHoverPixels = 30;
    // How long a key that shows or hides a menu is given to show it before
    // it is pressed again: long enough for a crawling game's next frames.
    static constexpr int kMenuPatienceMs = 20000 * kSlowdown;
    // The green disc under a selected unit.
    static int SelectionGlow(const Picture& picture, int x, int y)
    {
        return CountColour(picture, x - 30, y - 30, x + 30, y + 30, 0x38, 0xe0, 0x48);
    }
    // The third lesson's places in its opening view: the flamethrower's crate
    // above the squad, the sniper rifle's below it, the pen's marker to the
    // right; the Sergeant's box and its close button.
    static constexpr int kFlamerCrateX = 572;
    static constexpr int kFlamerCrateY = 279;
    static constexpr int kSniperCrateX = 572;
    static constexpr int kSniperCrateY = 489;
    static constexpr int kPenX = 961;
    static constexpr int kPenY = 383;
    static constexpr int kSergeantCloseX = 802;
    static constexpr int kSergeantCloseY = 479;

    // --- the campaign map and the loading screen ---------------------------------------------

    // Where the map draws a lesson's marker in the window: the centre of the
    // lesson's tile in the map's layout, a page of 1024 x 768 that the game
    // fits over the window keeping its shape (the longer side overflows,
    // centred). A person finds the marker by its place on the map picture; the
    // layout is that picture's key. False when the layout has no such tile.
    static bool MarkerPlace(const std::string& lesson, int windowWidth, int windowHeight, int& x, int& y)
    {
        const std::string layout = CTempDir::Read(std::string(KRELVANE_GAME_DIR) + "/Data/ui/campaign.svg");
        const std::regex tile("inkscape:label=\"" + lesson +
                              "\" x=\"([0-9.]+)\" y=\"([0-9.]+)\" width=\"([0-9.]+)\" height=\"([0-9.]+)\"");
        std::smatch found;
        if (!std::regex_search(layout, found, tile))
            return false;
        const double pageX = std::stod(found[1]) + std::stod(found[3]) / 2.0;
        const double pageY = std::stod(found[2]) + std::stod(found[4]) / 2.0;
        const double scale = std::max(windowWidth / 1024.0, windowHeight / 768.0);
        x = static_cast<int>((windowWidth - 1024.0 * scale) / 2.0 + pageX * scale);
        y = static_cast<int>((windowHeight - 768.0 * scale) / 2.0 + pageY * scale);
        return true;
    }
    // An open mission's marker: its diamond in the map's cyan, plain or
    // flashing towards a paler cyan. A locked lesson's is a dim grey.
    static bool IsOpenMarkerCyan(int r, int g, int b) { return g > r + 60 && b > r + 60; }
    static int OpenMarkerPixels(const Picture& picture, int x, int y)
    {
        return CountWhere(picture, x - 14, y - 14, x + 14, y + 14, IsOpenMarkerCyan);
    }
    // The loading screen's LAUNCH: the orange button it shows once the level
    // is built. Its middle, found by its colour; false while it is not shown.
    static bool LaunchButtonAt(const Picture& picture, int& x, int& y)
    {
        int left = picture.width;
        int right = -1;
        int top = picture.height;
        int bottom = -1;
        for (int row = 0; row < picture.height && !picture.rgb.empty(); ++row)
            for (int col = 0; col < picture.width; ++col)
            {
                const unsigned char* p = &picture.rgb[(static_cast<size_t>(row) * picture.width + col) * 3];
                if (std::abs(p[0] - 0xc8) < 30 && std::abs(p[1] - 0x58) < 30 && std::abs(p[2] - 0x1e) < 30)
                {
                    left = std::min(left, col);
                    right = std::max(right, col);
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                }
            }
        // A button, not a stray pixel of a portrait.
        if (right - left < 60 || bottom - top < 20)
            return false;
        x = (left + right) / 2;
        y = (top + bottom) / 2;
        return true;
    }

    CTempDir m_home;
};
} // namespace

// Started from any folder but its own, the game finds none of its data: the
// box shows the error and nothing more, and the run ends as a failure.
TEST_F(KrelvaneBinary, StartedOutsideTheGameFolderItShowsTheErrorAndFails)
{
    auto game = Start({"-nosound"}, {}, m_home.Path());
    const Exit result = game->Wait();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    const std::string err = Stderr();
    EXPECT_EQ(err.rfind("Oops: Oh no! Something went terribly wrong and Krelvane had an error.\n", 0), 0u)
        << err;
    EXPECT_NE(err.find("\n\nInitManagers(preload.xml): FileHashChecker.OpenFile() failed\n"),
              std::string::npos)
        << err;
    // The box holds the message alone, and nothing follows it.
    EXPECT_EQ(err.find("Krelvane looked for its game folder"), std::string::npos) << err;
    const std::string message = "InitManagers(preload.xml): FileHashChecker.OpenFile() failed\n";
    ASSERT_GE(err.size(), message.size()) << err;
    EXPECT_EQ(err.substr(err.size() - message.size()), message) << err;
}

// Loading, then straight to the profile screen, whose QUIT button ends the run.
TEST_F(KrelvaneBinary, QuitOnTheProfileScreenEndsTheRunCleanly)
{
    auto game = Start({"-nosound", "-nointro"});
    ASSERT_TRUE(WaitForText(UserFile("log.txt"), kProfileScreenLine)) << Stderr() << Log();
    QuitFromTheProfileScreen(*game);
    const Exit result = game->Wait();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    ExpectNormalStartLog();
    EXPECT_NE(CTempDir::Read(UserFile("pref.xml")).find("<Preferences>"), std::string::npos);
}

TEST_F(KrelvaneBinary, AQuitEventEndsTheRunCleanly)
{
    auto game = Start({"-nosound"});
    ASSERT_TRUE(WaitForText(UserFile("log.txt"), "Initialization Completed")) << Stderr() << Log();
    // SDL turns SIGTERM into its quit event, as closing the window does.
    kill(game->Pid(), SIGTERM);
    const Exit result = game->Wait();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    ExpectNormalStartLog();
    EXPECT_TRUE(fs::exists(UserFile("pref.xml")));
}

TEST_F(KrelvaneBinary, WithSoundTheAudioDeviceOpensBeforeTheWindow)
{
    // OpenAL Soft's silent output stands in for a sound card.
    auto game = Start({}, {{"ALSOFT_DRIVERS", "null"}});
    ASSERT_TRUE(WaitForText(UserFile("log.txt"), "Initialization Completed")) << Stderr() << Log();
    kill(game->Pid(), SIGTERM);
    const Exit result = game->Wait();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    const std::string log = Log();
    const size_t audio = log.find("InitAudio Success\n");
    ASSERT_NE(audio, std::string::npos) << log;
    EXPECT_LT(audio, log.find("InitOpenGL Success"));
}

// A player without an audio device is told which OpenAL step failed: that
// report is the first of the run, so it is the one in the "Oops" box, and the
// application's general line follows in the log only. The log also says how
// to start without sound; the box holds the message alone and nothing
// follows it on the console.
TEST_F(KrelvaneBinary, WithoutAnAudioDeviceTheBoxNamesTheOpenALStep)
{
    auto game = Start({}, {{"ALSOFT_DRIVERS", "no-such-driver"}});
    const Exit result = game->Wait();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1) << "a failed start is no success";
    const std::string stderrText = Stderr();
    EXPECT_NE(stderrText.find("Oops"), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("OpenAL: alcOpenDevice failed."), std::string::npos) << stderrText;
    EXPECT_EQ(stderrText.find("InitAudio failed."), std::string::npos) << stderrText;
    EXPECT_EQ(stderrText.find("Sound could not start."), std::string::npos) << stderrText;
    const std::string log = Log();
    // And what to do about it: the game runs without sound.
    EXPECT_NE(log.find("Sound could not start. To play without sound, start the game with -nosound"),
              std::string::npos)
        << log;
    const size_t specific = log.find("OpenAL: alcOpenDevice failed.\n");
    ASSERT_NE(specific, std::string::npos) << log;
    EXPECT_NE(log.find("InitAudio failed.\n", specific), std::string::npos) << log;
}

// With a display the same report is a box on the screen, not text a player
// at the desktop never sees; OK closes it and the run ends as a failure.
TEST_F(KrelvaneBinary, WithoutAnAudioDeviceTheBoxShowsOnTheScreen)
{
    auto game = Start({}, {{"ALSOFT_DRIVERS", "no-such-driver"}, {"KRELVANE_NO_MESSAGE_BOXES", ""}});
    std::string box;
    ASSERT_TRUE(WaitUntil([&]() { return !(box = WindowNamed("Oops")).empty(); })) << Stderr() << Log();
    Screenshot("no-sound-box");
    EXPECT_EQ(Stderr().find("Oops"), std::string::npos) << "the report went to the terminal:\n" << Stderr();
    for (const Patience patience(kPatienceMs); patience.Left() && !WindowNamed("Oops").empty();)
    {
        Key(box, "Return");
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    const Exit result = game->Wait();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1) << "a failed start is no success";
}

// Without HOME or XDG_DATA_HOME there is no user folder: no log, no
// preferences, no statistics, but the game starts from its own folder and
// ends cleanly.
TEST_F(KrelvaneBinary, WithoutAUserFolderTheGameStillStarts)
{
    auto game = Start({"-nosound"}, {{"HOME", ""}, {"XDG_DATA_HOME", ""}});
    // No log to wait on: the window it shows is enough; SIGTERM then ends the
    // run as closing the window does, whichever screen is up.
    ASSERT_FALSE(WaitForWindow(game->Pid()).empty());
    kill(game->Pid(), SIGTERM);
    const Exit result = game->Wait();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    const std::string stderrText = Stderr();
    EXPECT_EQ(stderrText.find("Krelvane Error"), std::string::npos) << stderrText;
    EXPECT_EQ(stderrText.find("Oops"), std::string::npos) << stderrText;
    EXPECT_FALSE(fs::exists(UserFile("log.txt")));
}

// The mode the crash handler starts the game in: the "Bad Game!" box alone
// (on standard error here), no Steam, no log, no preferences.
TEST_F(KrelvaneBinary, CrashBoxModeOnlyShowsTheBox)
{
    auto game = Start({"--crash-box"}, {{"KRELVANE_STEAM_FAIL", "init"}});
    const Exit result = game->Wait();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(Stderr(), "Bad Game!: Oh no! Something went terribly wrong and Krelvane has crashed.  Please "
                        "contact support@ostrelwick.example to get help.\n");
    EXPECT_FALSE(fs::exists(UserFile("log.txt")));
    EXPECT_FALSE(fs::exists(UserFile("pref.xml")));
}

TEST_F(KrelvaneBinary, WithoutSteamTheGameSaysSoAndWritesNothing)
{
    auto game = Start({"-nosound"}, {{"KRELVANE_STEAM_FAIL", "init"}, {"DISPLAY", ""}});
    const Exit result = game->Wait();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(Stderr(), "Krelvane Error: Failed to initialize Steam API.  Exiting.\n");
    EXPECT_FALSE(fs::exists(UserFile("pref.xml")));
    EXPECT_FALSE(fs::exists(UserFile("log.txt")));
}

TEST_F(KrelvaneBinary, RefusedStatisticsOnlyWarn)
{
    auto game = Start({"-nosound"}, {{"KRELVANE_STEAM_FAIL", "stats"}});
    ASSERT_TRUE(WaitForText(UserFile("log.txt"), "Initialization Completed")) << Stderr() << Log();
    kill(game->Pid(), SIGTERM);
    EXPECT_EQ(game->Wait().status, 0);
    EXPECT_EQ(Stderr(), "Krelvane Error: Failed to fetch Steam stats.\n");
    EXPECT_TRUE(fs::exists(UserFile("pref.xml")));
}

TEST_F(KrelvaneBinary, BrokenDataIsReportedNeverACrash)
{
    struct Case
    {
        const char* name;
        std::function<void(const fs::path&)> spoil;
        // Expected in the "Oops" text (standard error here) and, when the
        // user folder is known, in the log; "" when start-up goes on.
        std::string error;
        // A line of the log for start-ups that go on.
        std::string logLine;
    };
    const Case cases[] = {
        {"no aliases", [](const fs::path& d) { fs::remove(d / "aliases.xml"); },
         "InitManagers(preload.xml): FileHashChecker.OpenFile() failed", ""},
        {"aliases not XML",
         [](const fs::path& d) { std::ofstream((d / "aliases.xml").string()) << "<aliases><alias"; },
         "InitManagers(preload.xml): FileHashChecker.OpenFile() failed", ""},
        {"no manifest", [](const fs::path& d) { fs::remove(d / "Data/preload.xml"); },
         "InitManagers(preload.xml): FileHashChecker.OpenFile() failed", ""},
        {"manifest not XML",
         [](const fs::path& d) { std::ofstream((d / "Data/preload.xml").string()) << "just words"; },
         "InitManagers(preload.xml): doc.RootElement() invalid", ""},
        // Cut short after its root: what was read before the cut is the
        // manifest, and the start goes on.
        {"manifest cut short",
         [](const fs::path& d)
         { std::ofstream((d / "Data/preload.xml").string()) << "<resources><constants>"; },
         "", "Initialization Completed"},
        {"manifest of another kind",
         [](const fs::path& d) { std::ofstream((d / "Data/preload.xml").string()) << "<assets/>"; },
         "InitManagers(preload.xml): RootElement != resources", ""},
        // An empty file is one the XML reader cannot load, not a document without a root.
        {"preload atlases empty",
         [](const fs::path& d) { std::ofstream((d / "Data/atlases_preload/atlases.xml").string()); },
         "InitManagers(atlases.xml): doc.LoadFile() failed", ""},
        {"no icon", [](const fs::path& d) { fs::remove(d / "QZIcon.bmp"); }, "", "SDL_LoadBMP icon failed."},
        {"icon not a picture",
         [](const fs::path& d) { std::ofstream((d / "QZIcon.bmp").string()) << "BMnot really"; }, "",
         "SDL_LoadBMP icon failed."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempDir gameDir;
        auto game = StartSpoiled(c.spoil, gameDir);
        if (c.error.empty())
        {
            ASSERT_TRUE(WaitForText(UserFile("log.txt"), "Initialization Completed")) << Stderr() << Log();
            kill(game->Pid(), SIGTERM);
        }
        const Exit result = game->Wait();
        EXPECT_TRUE(result.exited) << "signal " << result.signal;
        EXPECT_EQ(result.status, c.error.empty() ? 0 : 1);
        if (c.error.empty())
        {
            EXPECT_NE(Log().find(c.logLine), std::string::npos) << Log();
            EXPECT_EQ(Stderr(), "");
            continue;
        }
        // Only the first, most specific error is shown to the player.
        const std::string err = Stderr();
        EXPECT_EQ(err.rfind("Oops: Oh no! Something went terribly wrong and Krelvane had an error.\n", 0), 0u)
            << err;
        EXPECT_NE(err.find("\n\n" + c.error + "\n"), std::string::npos) << err;
        EXPECT_EQ(err.find("InitManagers failed."), std::string::npos) << err;
        if (fs::exists(UserFile("log.txt")))
        {
            const std::string log = Log();
            const size_t specific = log.find(c.error + "\n");
            EXPECT_NE(specific, std::string::npos) << log;
            EXPECT_NE(log.find("InitManagers failed.\n", specific), std::string::npos) << log;
            EXPECT_EQ(log.find("Initialization Completed"), std::string::npos);
        }
    }
}

// The whole road of a start: the resource loader reads the game's data on
// its thread, the intro plays its 7.5 seconds and the profile screen follows.
TEST_F(KrelvaneBinary, LoadingAndTheIntroLeadToTheProfileScreen)
{
    auto game = Start({}, {{"ALSOFT_DRIVERS", "null"}});
    ASSERT_TRUE(WaitForText(UserFile("log.txt"), kProfileScreenLine)) << Stderr() << Log();
    QuitFromTheProfileScreen(*game);
    const Exit result = game->Wait();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    const std::string log = Log();
    EXPECT_EQ(log.find("CRecLoadGameState"), std::string::npos) << log;
    EXPECT_EQ(log.find("CreateState"), std::string::npos) << log;
    EXPECT_EQ(Stderr(), "");
}

// A game folder the loader cannot read ends the run by itself, its reason in
// the log, without a box and without hanging.
TEST_F(KrelvaneBinary, AFailedResourceLoadEndsTheRunWithItsReason)
{
    struct Case
    {
        const char* name;
        std::function<void(const fs::path&)> spoil;
        std::string line;
    };
    const Case cases[] = {
        {"no atlases", [](const fs::path& d) { fs::remove(d / "Data/atlases/atlases.xml"); },
         "CRecLoadGameState: Failed to load atlases.xml\n"},
        {"manifest of another kind",
         [](const fs::path& d) { std::ofstream((d / "Data/resources.xml").string()) << "<assets/>"; },
         "CRecLoadGameState: Failed to load resources.xml - no root element\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempDir gameDir;
        auto game = StartSpoiled(c.spoil, gameDir);
        const Exit result = game->Wait();
        EXPECT_TRUE(result.exited) << "signal " << result.signal;
        EXPECT_EQ(result.status, 0);
        const std::string log = Log();
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_EQ(log.find(kProfileScreenLine), std::string::npos) << log;
        EXPECT_EQ(Stderr(), "");
    }
}

// The road a new player takes, driven by real input: a click skips the intro,
// a profile is created on the profile screen by typing its name, the main
// menu opens for it, the skirmish menu follows, and its Recruit button starts
// the random map, whose level then runs; there the player box-selects the
// squad and sends it across the cave with a right click.
TEST_F(KrelvaneBinary, ANewPlayerReachesASkirmishMapByMouseAndKeyboard)
{
    auto game = Start({"-nosound"});
    const std::string window = WaitForWindow(game->Pid());
    ASSERT_FALSE(window.empty());
    ReachTheMainMenu(window);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(CTempDir::Read(UserFile("cloud/profile1.xml")).find("<Name>Road Tester</Name>"),
              std::string::npos);
    ScreenshotOnceStill(window, "3-main-menu");

    ASSERT_TRUE(ClickUntil(window, 150, 332, "Skirmish menu entered")) << Log();
    ScreenshotOnceStill(window, "4-skirmish");

    // RECRUIT, at the top of the random maps' column on the left: the
    // easiest, where a new player starts. The map's world is built on the
    // loader's thread, then takes over.
    ASSERT_TRUE(ClickUntil(window, 248, 260, "Level Seed: ")) << Log();
    ASSERT_TRUE(WaitForText(UserFile("log.txt"), "the level is ready and starts", kLevelPatienceMs)) << Log();
    // Drawn, the level runs, and the level's own clock is what a loaded
    // machine slows.
    ASSERT_TRUE(WaitUntil([&]() { return LevelDrawn(window); }, kLevelPatienceMs, 250))
        << "the level never drew its cave";
    Screenshot("5-level");
    // Drawn and running: it did not fail back to the menu.
    EXPECT_EQ(CountOf(Log(), "Skirmish menu entered"), 1u) << Log();
    EXPECT_EQ(Log().find("does not start"), std::string::npos) << Log();
    // Every screen shown so far, the HUD among them, names only widget
    // classes the factory makes: a skipped element is a widget missing.
    EXPECT_EQ(Log().find("unknown widget class"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("unknown group class"), std::string::npos) << Log();

    // The player's own keys work in the level. P puts up the orange "PAUSED"
    // sign below the announcements, and P again takes it down.
    const auto pauseSign = [&]()
    { return CountColour(WindowPixels(window), 380, 185, 650, 260, 0xf2, 0xa3, 0x3a); };
    const auto waitForSign = [&](bool shown)
    {
        for (const Patience patience(kPatienceMs); patience.Left();)
        {
            if ((pauseSign() > kSignPixels) == shown)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
    ClickAt(window, 512, 400);
    EXPECT_TRUE(waitForSign(false)) << "a sign before any key";
    Key(window, "p");
    EXPECT_TRUE(waitForSign(true)) << "no pause sign after P";
    Screenshot("6-paused");
    Key(window, "p");
    EXPECT_TRUE(waitForSign(false)) << "the sign stayed after the second P";
    // Control and a number key bind a control group: the HUD's notice, which
    // the log keeps as well.
    Key(window, "ctrl+1");
    EXPECT_TRUE(WaitForText(UserFile("log.txt"), "Notice: Group 1 Bound")) << Log();

    // The level opens on the whole cave, where the squad may land anywhere:
    // the wheel brings the view in, and a double click on the first
    // marine's card centres the view on him, as far as the map's side lets
    // it. The grave key picks the whole squad (the lessons' road boxes it),
    // and a right click sends it to open floor away from the middle of the
    // view: the marines' blue armour shows up there.
    const std::string zoom = "xdotool mousemove --window " + window + " 512 384 click --window " + window +
                             " --repeat 6 --delay 80 4 2>/dev/null";
    (void)system(zoom.c_str());
    const std::string focus = "xdotool mousemove --window " + window + " 74 70 click --window " + window +
                              " --repeat 2 --delay 60 1 2>/dev/null";
    (void)system(focus.c_str());
    const int cx = 512;
    const int cy = 384;
    const int half = 70;
    const auto blueAround = [&](const Picture& picture, int x, int y)
    { return CountWhere(picture, x - half, y - half, x + half, y + half, IsMarineBlue); };
    // The camera glides in over the level's time, which a loaded machine
    // stretches: the view has arrived once the floor it shows stops growing
    // between three pictures a second apart (a frame or more each, however
    // slow).
    Picture start;
    {
        std::vector<int> floors;
        const auto arrived = [&]()
        {
            start = WindowPixels(window);
            floors.push_back(CountWhere(start, 0, 0, 1024, 768, IsFloor));
            if (floors.size() < 3)
                return false;
            const int last = floors.back();
            return std::all_of(floors.end() - 3, floors.end(),
                               [&](int floor) { return std::abs(floor - last) * 100 <= last; });
        };
        WaitUntil(arrived, kLevelPatienceMs, 1000);
    }
    Screenshot("7-squad");
    // A picked marine lights its card in the squad panel: a cyan bar along
    // the card's top. The double click picked the first alone.
    EXPECT_EQ(LitCards(WindowPixels(window)), 1) << "the double click on the first card did not pick him";
    const auto squadPicked = [&]() { return LitCards(WindowPixels(window)) >= 4; };
    bool picked = false;
    for (const Patience patience(kLevelPatienceMs); patience.Left() && !picked;)
    {
        Key(window, "grave");
        picked = WaitUntil(squadPicked, 5000, 250);
    }
    ASSERT_TRUE(picked) << "the grave key did not pick the squad";
    Screenshot("8-selected");
    // The side of the middle with the most open floor and no marine yet,
    // since every skirmish grows a new cave.
    start = WindowPixels(window);
    const int reach = 170;
    const int sides[4][2] = {{reach, 0}, {-reach, 0}, {0, reach}, {0, -reach}};
    int goalX = cx + reach;
    int goalY = cy;
    int bestFloor = -1;
    for (const auto& side : sides)
    {
        const int x = cx + side[0];
        const int y = cy + side[1];
        const int floor = CountWhere(start, std::min(cx, x) - 30, std::min(cy, y) - 30, std::max(cx, x) + 30,
                                     std::max(cy, y) + 30, IsFloor);
        if (floor > bestFloor && blueAround(start, x, y) == 0)
        {
            bestFloor = floor;
            goalX = x;
            goalY = y;
        }
    }
    RightClickAt(window, goalX, goalY);
    // Two marines' worth of blue or more at the goal, where there was none.
    const int kMarinesBlue = 12;
    bool moved = false;
    int arrived = 0;
    // A lost level ends every wait below at once: nothing more can come.
    const auto levelOver = [&]() { return Log().find("Level over") != std::string::npos; };
    for (const Patience patience(kLevelPatienceMs); patience.Left() && !moved && !levelOver();)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        arrived = blueAround(WindowPixels(window), goalX, goalY);
        moved = arrived >= kMarinesBlue;
    }
    Screenshot("9-moved");
    EXPECT_TRUE(moved) << "at the goal (" << goalX << ", " << goalY << ") " << arrived << " blue pixels\n"
                       << Log();
    ASSERT_FALSE(levelOver()) << Log();
    EXPECT_EQ(CountOf(Log(), "Skirmish menu entered"), 1u) << "the level fell back to the menu\n" << Log();

    // A turret, bought from the construction panel and placed on the floor
    // the squad just crossed: the build points drop, and the turret stands
    // on: it is neither refunded nor abandoned a few seconds later. The
    // build points' digits are compared with what they showed before.
    const auto buildPoints = [&]()
    {
        Picture picture = WindowPixels(window);
        Picture digits;
        for (int y = 715; y < 755 && !picture.rgb.empty(); ++y)
            digits.rgb.insert(digits.rgb.end(), picture.rgb.begin() + (y * picture.width + 190) * 3,
                              picture.rgb.begin() + (y * picture.width + 250) * 3);
        return digits.rgb;
    };
    const std::vector<unsigned char> pointsBefore = buildPoints();
    ASSERT_FALSE(pointsBefore.empty());
    const int turretX = (cx + goalX) / 2;
    const int turretY = (cy + goalY) / 2;
    bool placed = false;
    for (const Patience patience(kLevelPatienceMs); patience.Left() && !placed && !levelOver();)
    {
        ClickOn(window, 863, 725); // the construction panel's armoury
        ClickOn(window, 650, 420); // its turret, the first button
        ClickOn(window, turretX, turretY);
        placed = WaitUntil([&]() { return buildPoints() != pointsBefore; }, 5000, 250);
    }
    Screenshot("10-turret");
    ASSERT_TRUE(placed) << "no turret was bought\n" << Log();
    // A placed turret used to go three seconds of the level's time later.
    // The level shows no clock, so nothing on the screen marks those three
    // seconds: half a minute of the wall's is that many on any but a crawling
    // machine, and a slower one only checks less, never fails for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30000));
    Screenshot("11-turret-stands");
    // RECRUIT's cave is new each game, and now and then it lands the squad
    // in a fight: a builder killed at his site rightly gives it up and its
    // points come back. Only a site given up while every marine lived is a
    // fault.
    const std::string log = Log();
    const size_t abandoned = log.find("abandoned under construction");
    if (abandoned == std::string::npos)
        EXPECT_NE(buildPoints(), pointsBefore) << "the turret's build points came back";
    else
        EXPECT_NE(log.rfind("Marine lost", abandoned), std::string::npos)
            << "the site was given up while its builder lived\n"
            << log;
    EXPECT_EQ(log.find("Unknown sprite name"), std::string::npos) << log;

    kill(game->Pid(), SIGTERM);
    const Exit result = game->Wait();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(CTempDir::Read(UserFile("pref.xml")).find("profile1.xml"), std::string::npos);
}

// A new player's first lesson, from the main menu and back, by mouse and
// keyboard alone: a new campaign starts its first lesson by itself, the
// lesson is won as its Sergeant teaches it (a box round the squad, a right
// click on the lit marker, another on the range point, and holding it), the
// scoreboard leads back to the map, and the map then offers the next lesson,
// with the win kept in the player's profile.
TEST_F(KrelvaneBinary, ANewPlayerWinsTheFirstLessonAndTheMapOpensTheNext)
{
    // The lessons are written beside this test: until the first is in the
    // game folder the map shows it disabled and there is nothing to win.
    if (!fs::exists(fs::path(KRELVANE_GAME_DIR) / "Data/levels/tutorials/tutorial_basics.lua"))
        GTEST_SKIP() << "no first lesson in the game folder yet";
    auto game = Start({"-nosound", "-nointro"});
    const std::string window = WaitForWindow(game->Pid());
    ASSERT_FALSE(window.empty());
    ReachTheMainMenu(window);
    ASSERT_FALSE(HasFatalFailure());

    // CAMPAIGN asks first; the dialog's START leaves the intro lessons in.
    ASSERT_TRUE(AskForTheCampaign(window)) << "the campaign's dialog never showed";
    ASSERT_TRUE(ClickUntil(window, 390, 460, "Campaign map entered")) << Log();
    ASSERT_TRUE(WaitForText(UserFile("log.txt"), "the level is ready and starts", kLevelPatienceMs)) << Log();
    // The Sergeant's first words, his portrait beside them, come with the
    // lesson's first objectives: from then on it watches for the box.
    const auto sergeantShown = [&]()
    {
        return CountWhere(WindowPixels(window), 152, 302, 392, 602,
                          [](int r, int g, int b) { return g >= r + 10 && g >= b + 15 && g < 130; }) > 1500;
    };
    ASSERT_TRUE(WaitUntil(sergeantShown, kLevelPatienceMs, 250)) << "the Sergeant never spoke";
    WidenTheOpeningView(window);
    Screenshot("lesson-1-start");

    // The lesson ticks each objective in its list as it is done: the box
    // (the second line) and the walk to the marker (the third).
    const auto ticked = [&](int line)
    {
        return CountColour(WindowPixels(window), 10, 322 + 20 * line, 45, 338 + 20 * line, 0x4e, 0xe0, 0x7a) >
               40;
    };

    // The squad stands in the middle of the first view, the lit marker and
    // the range point on one line to its right. The box is drawn from its
    // lower right: the objectives list reaches to just left of its upper left
    // corner, and a press on the list is the list's, not the view's. A slow
    // game may let the button go before it has drawn the box round the squad:
    // then the box is drawn again, held longer each time. Until the squad is
    // ordered anywhere, another box round it only picks it again.
    bool selected = false;
    {
        const Patience patience(kLevelPatienceMs);
        for (int hold = 0; patience.Left() && !selected; hold += 500)
        {
            DragAt(window, 562, 422, 484, 344, hold);
            selected = WaitUntil([&]() { return ticked(1); }, 5000, 250);
        }
    }
    ASSERT_TRUE(selected) << "the box round the squad was never ticked";
    Screenshot("lesson-1-selected");
    // The walk to the marker takes about five seconds of the level's time;
    // the point opens once the squad has been there.
    RightClickAt(window, 707, 384);
    ASSERT_TRUE(WaitUntil([&]() { return ticked(2); }, kLevelPatienceMs, 250))
        << "the marker was never reached";
    Screenshot("lesson-1-marker");
    RightClickAt(window, 902, 384);
    // Held for the ring to fill, then the Sergeant's last word.
    ASSERT_TRUE(WaitForText(UserFile("log.txt"), "Level over (won)", kLevelPatienceMs)) << Log();
    ASSERT_TRUE(WaitForText(UserFile("log.txt"), "Scoreboard entered", kLevelPatienceMs)) << Log();
    WaitUntil([&]() { return VictoryWordPixels(WindowPixels(window)) > 300; });
    Screenshot("lesson-1-scoreboard");

    // The scoreboard goes back to the map, which lies below it; it takes the
    // key from the moment it is entered.
    Key(window, "Escape");
    ASSERT_TRUE(WaitUntil([&]() { return CountOf(Log(), "Campaign map entered") >= 2; })) << Log();
    ASSERT_EQ(CountOf(Log(), "Campaign map entered"), 2u) << Log();
    // The next lesson is the only one open, so its dialog is up by itself:
    // its cyan title right of the portrait, as wide as "FIRST CONTACT" (174
    // pixels), where the won lesson's "BOOT CAMP" would be about 120. The
    // map's open marker flashes for ever, so the title is waited for, not a
    // still window.
    const auto titleSpan = [&]()
    { return ColourSpan(WindowPixels(window), 700, 114, 990, 142, 0x3f, 0xd6, 0xe8); };
    EXPECT_TRUE(WaitUntil([&]() { return titleSpan() > 150; })) << "title " << titleSpan() << " pixels wide";
    Screenshot("lesson-1-back-on-the-map");
    EXPECT_GT(CountColour(WindowPixels(window), 700, 114, 990, 142, 0x3f, 0xd6, 0xe8), 150);
    EXPECT_EQ(CountOf(Log(), "the level is ready and starts"), 1u) << "nothing launched by itself again";

    // The win is in the profile's campaign log, written when it came in.
    const std::string profile = CTempDir::Read(UserFile("cloud/profile1.xml"));
    EXPECT_NE(profile.find("<CampaignActions>"), std::string::npos) << profile;
    EXPECT_NE(profile.find("<action type=\"CompleteOperation\" target=\"#Lesson:tutorial_basics\""),
              std::string::npos)
        << profile;

    kill(game->Pid(), SIGTERM);
    const Exit result = game->Wait();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
}

// A new player's first lessons, by clicks, right clicks, boxes, the wheel
// and keys alone, as the Sergeant teaches them: the first three won, the
// third with a click on one marine and a right click on a weapon crate; then
// the first mission, opened by the third lesson, chosen on the map, launched
// from its loading screen and running.
// Every place clicked is where the thing is drawn in the window of 1024 x
// 768: each lesson opens its view on the squad at a fixed scale, widened by
// one notch at its middle, and the wheel turned at the view's left edge
// widens it the same way however slow the machine.
TEST_F(KrelvaneBinary, ANewPlayerWinsTheFirstThreeLessonsByClicksAndKeys)
{
    auto game = Start({"-nosound", "-nointro"});
    const std::string window = WaitForWindow(game->Pid());
    ASSERT_FALSE(window.empty());
    ReachTheMainMenu(window);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(AskForTheCampaign(window)) << "the campaign's dialog never showed";
    ASSERT_TRUE(ClickUntil(window, 390, 460, "Campaign map entered")) << Log();
    ASSERT_TRUE(WaitForText(UserFile("log.txt"), "the level is ready and starts", kLevelPatienceMs)) << Log();
    ASSERT_TRUE(WaitUntil([&]() { return SergeantShown(window); }, kLevelPatienceMs, 250));
    WidenTheOpeningView(window);

    // Boot Camp: a box round the squad in the middle, a right click on the
    // lit marker, another on the range point.
    {
        const Patience patience(kLevelPatienceMs);
        for (int hold = 0; patience.Left() && TickedLines(WindowPixels(window)) < 1; hold += 500)
        {
            DragAt(window, 562, 422, 484, 344, hold);
            WaitUntil([&]() { return TickedLines(WindowPixels(window)) >= 1; }, 5000, 250);
        }
    }
    RightClickAt(window, 707, 384);
    ASSERT_TRUE(WaitForTicks(window, 2)) << "the marker was never reached";
    RightClickAt(window, 902, 384);
    ASSERT_TRUE(WaitForTheWin(1)) << Log();
    Screenshot("lessons-1-won");
    StartTheNextLesson(window, 1);
    ASSERT_FALSE(HasFatalFailure());

    // First Contact: the squad boxed, a right click on the egg cluster in
    // the yard; its hatchlings fall to the rifles by themselves.
    Screenshot("lessons-2-start");
    {
        const Patience patience(kLevelPatienceMs);
        for (int hold = 0; patience.Left() && LitCards(WindowPixels(window)) < 4; hold += 500)
        {
            DragAt(window, 562, 422, 462, 346, hold);
            WaitUntil([&]() { return LitCards(WindowPixels(window)) >= 4; }, 5000, 250);
        }
    }
    ASSERT_EQ(LitCards(WindowPixels(window)), 4) << "the box did not pick the squad";
    Screenshot("lessons-2-squad-picked");
    ClickOn(window, 857, 384, 3);
    ASSERT_TRUE(WaitForTicks(window, 2)) << "the eggs and their brood still stand";
    // The hive rises in the east field: the view widened, the squad still
    // picked, a right click on the hive, then on its point.
    ZoomOutAt(window, 6, 384, 3);
    Screenshot("lessons-2-hive");
    ClickOn(window, kHiveX, kHiveY, 3);
    ASSERT_TRUE(WaitForTicks(window, 3)) << "the hive still stands";
    ClickOn(window, kHiveX, kHiveY, 3);
    ASSERT_TRUE(WaitForTheWin(2)) << Log();
    StartTheNextLesson(window, 2);
    ASSERT_FALSE(HasFatalFailure());

    // Armoury: one marine picked by a click on him alone, a right click on
    // the orange crate above the squad re-arms him with the flamethrower.
    Screenshot("lessons-3-start");
    EXPECT_EQ(Log().find("does not start"), std::string::npos) << Log();
    const std::vector<Spot> marines = SpotsOf(WindowPixels(window), 420, 320, 560, 450, IsMarineBlue);
    ASSERT_FALSE(marines.empty()) << "no squad in the middle of the view";
    const Spot nearest = marines.front(); // the topmost, nearest the crate
    for (const Patience patience(kLevelPatienceMs); patience.Left() && LitCards(WindowPixels(window)) != 1;)
    {
        ClickOn(window, nearest.x, nearest.y);
        WaitUntil([&]() { return LitCards(WindowPixels(window)) == 1; }, 5000, 250);
    }
    ASSERT_EQ(LitCards(WindowPixels(window)), 1) << "a click on one marine did not pick him alone";
    Screenshot("lessons-3-one-marine");
    ClickOn(window, kFlamerCrateX, kFlamerCrateY, 3);
    ASSERT_TRUE(WaitForTicks(window, 1)) << "nobody took the flamethrower";
    Screenshot("lessons-3-flamer");

    // The crowd from the pen: the squad boxed and sent to the pen's marker.
    {
        const Patience patience(kLevelPatienceMs);
        for (int hold = 0; patience.Left() && LitCards(WindowPixels(window)) < 4; hold += 500)
        {
            DragAt(window, 620, 440, 440, 250, hold);
            WaitUntil([&]() { return LitCards(WindowPixels(window)) >= 4; }, 5000, 250);
        }
    }
    ASSERT_EQ(LitCards(WindowPixels(window)), 4) << "the box did not pick the squad";
    ClickOn(window, kPenX, kPenY, 3);
    ASSERT_TRUE(WaitForTicks(window, 2)) << "the crowd still stands";

    // The sniper rifle's crate lies under the Sergeant's box: the box closed,
    // one marine picked by his card in the squad panel, the crate right-clicked.
    for (const Patience patience(kLevelPatienceMs); patience.Left() && SergeantShown(window);)
    {
        ClickOn(window, kSergeantCloseX, kSergeantCloseY);
        WaitUntil([&]() { return !SergeantShown(window); }, 3000, 250);
    }
    ASSERT_FALSE(SergeantShown(window)) << "the Sergeant's box never closed";
    for (const Patience patience(kLevelPatienceMs); patience.Left() && LitCards(WindowPixels(window)) != 1;)
    {
        ClickOn(window, 74, 70);
        WaitUntil([&]() { return LitCards(WindowPixels(window)) == 1; }, 3000, 250);
    }
    ASSERT_EQ(LitCards(WindowPixels(window)), 1) << "a click on a card did not pick its marine alone";
    ClickOn(window, kSniperCrateX, kSniperCrateY, 3);
    ASSERT_TRUE(WaitForTicks(window, 3)) << "nobody took the sniper rifle";

    // The tower stands on its ledge past the trench: the view widened until
    // the pen's marker, the sniper's marker and the tower stand on one line.
    // The sniper walks to his marker, right-clicked again while he has not
    // got there (a walk round the pen's corner may stop short), then the
    // tower is right-clicked.
    ZoomOutAt(window, 6, 384, 2);
    Screenshot("lessons-3-tower");
    const Picture wide = WindowPixels(window);
    const std::vector<Spot> markers = SpotsOf(wide, 120, 360, 1024, 410, IsMarkerRed);
    ASSERT_EQ(markers.size(), 2u) << "the pen's and the sniper's markers";
    const Spot nest = markers[0].x > markers[1].x ? markers[0] : markers[1];
    const std::vector<Spot> towers = SpotsOf(wide, nest.x + 20, 370, 1024, 400, IsTowerGreen);
    ASSERT_FALSE(towers.empty()) << "no tower right of the sniper's marker";
    for (const Patience patience(kLevelPatienceMs);
         patience.Left() && SelectionGlow(WindowPixels(window), nest.x, nest.y) <= 20;)
    {
        ClickOn(window, nest.x, nest.y, 3);
        WaitUntil([&]() { return SelectionGlow(WindowPixels(window), nest.x, nest.y) > 20; }, 20000, 500);
    }
    ASSERT_GT(SelectionGlow(WindowPixels(window), nest.x, nest.y), 20)
        << "the sniper never reached his marker";
    Screenshot("lessons-3-sniper-in-place");
    for (const Patience patience(kLevelPatienceMs);
         patience.Left() && CountOf(Log(), "Level over (won)") < 3;)
    {
        ClickOn(window, towers.front().x, towers.front().y, 3);
        WaitUntil([&]() { return CountOf(Log(), "Level over (won)") >= 3; }, 20000, 500);
    }
    ASSERT_TRUE(WaitForTheWin(3)) << Log();
    Screenshot("lessons-3-won");
    Key(window, "Escape");
    ASSERT_TRUE(WaitUntil([&]() { return CountOf(Log(), "Campaign map entered") >= 4; })) << Log();
    const std::string profile = CTempDir::Read(UserFile("cloud/profile1.xml"));
    EXPECT_NE(profile.find("<action type=\"CompleteOperation\" target=\"#Lesson:tutorial_weapons\""),
              std::string::npos)
        << profile;

    // The armoury won, the map opens the first mission beside the fourth
    // lesson: Landfall's marker is lit where the map puts it, the second
    // operation's still dim. Two missions open, so no dialog comes up by
    // itself: the player clicks Landfall's marker.
    Picture map = WindowPixels(window);
    int landfallX = 0;
    int landfallY = 0;
    int perimeterX = 0;
    int perimeterY = 0;
    ASSERT_TRUE(MarkerPlace("mission0", map.width, map.height, landfallX, landfallY));
    ASSERT_TRUE(MarkerPlace("mission0_1", map.width, map.height, perimeterX, perimeterY));
    ASSERT_TRUE(
        WaitUntil([&]() { return OpenMarkerPixels(WindowPixels(window), landfallX, landfallY) > 100; }))
        << "no open marker at Landfall's place (" << landfallX << ", " << landfallY << ")";
    map = WindowPixels(window);
    Screenshot("landfall-on-the-map");
    EXPECT_LT(OpenMarkerPixels(map, perimeterX, perimeterY), 20) << "the second operation is open already";
    EXPECT_EQ(CountOf(Log(), "the level is ready and starts"), 3u) << "nothing launched by itself";
    // Its dialog names it: the cyan title as wide as "LANDFALL" (about 110
    // pixels), where the fourth lesson's "FIRE IN THE HOLE" is about 210.
    const auto titleSpan = [&]()
    { return ColourSpan(WindowPixels(window), 700, 114, 990, 142, 0x3f, 0xd6, 0xe8); };
    for (const Patience patience(kPatienceMs); patience.Left() && titleSpan() < 60;)
    {
        ClickOn(window, landfallX, landfallY);
        WaitUntil([&]() { return titleSpan() >= 60; }, 2000, 250);
    }
    EXPECT_GT(titleSpan(), 80);
    EXPECT_LT(titleSpan(), 160) << "another mission's dialog opened";
    Screenshot("landfall-dialog");

    // START leads to the loading screen, whose journal entry waits for the
    // player: LAUNCH shows once the level is built, and the level starts when
    // it is pressed, not before.
    int launchX = 0;
    int launchY = 0;
    for (const Patience patience(kLevelPatienceMs);
         patience.Left() && !LaunchButtonAt(WindowPixels(window), launchX, launchY);)
    {
        if (titleSpan() > 0)
            ClickOn(window, kStartX, kStartY);
        WaitUntil([&]() { return LaunchButtonAt(WindowPixels(window), launchX, launchY); }, 2000, 250);
    }
    ASSERT_TRUE(LaunchButtonAt(WindowPixels(window), launchX, launchY)) << "no LAUNCH on the loading screen";
    Screenshot("landfall-loading");
    // Nothing on the screen marks a start that does not come: a second lets a
    // healthy game draw dozens of frames, in any of which a level starting by
    // itself would log it; a crawling game only checks less.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(CountOf(Log(), "the level is ready and starts"), 3u) << "the mission started before LAUNCH";
    for (const Patience patience(kPatienceMs);
         patience.Left() && CountOf(Log(), "the level is ready and starts") < 4;)
    {
        ClickOn(window, launchX, launchY);
        WaitUntil([&]() { return CountOf(Log(), "the level is ready and starts") >= 4; }, 2000, 250);
    }
    ASSERT_EQ(CountOf(Log(), "the level is ready and starts"), 4u) << Log();
    // Landfall's world runs: nine seconds of its time in, its scout's word
    // on the caches comes with a notice no other level gives.
    ASSERT_TRUE(WaitForText(UserFile("log.txt"), "Notice: Supply caches nearby", kLevelPatienceMs)) << Log();
    Screenshot("landfall-running");
    EXPECT_EQ(Log().find("does not start"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("could not be loaded"), std::string::npos) << Log();

    kill(game->Pid(), SIGTERM);
    const Exit result = game->Wait();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
}

// The end of a skirmish, in a debug run: the debug menu's win ends the level,
// the scoreboard takes its place, Escape goes back to the skirmish menu and
// Escape again to the main menu.
TEST_F(KrelvaneBinary, AWonSkirmishShowsTheScoreboardThenLeadsBackToTheMainMenu)
{
    auto game = Start({"-nosound", "-nointro", "-debug"});
    const std::string window = WaitForWindow(game->Pid());
    ASSERT_FALSE(window.empty());
    ReachTheMainMenu(window);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ClickUntil(window, 150, 332, "Skirmish menu entered")) << Log();
    ASSERT_TRUE(ClickUntil(window, 248, 304, "Level Seed: ")) << Log(); // OUTPOST
    // The map's world is built on the loader's thread, as long as a loaded
    // machine makes that.
    ASSERT_TRUE(WaitForText(UserFile("log.txt"), "the level is ready and starts", kLevelPatienceMs)) << Log();
    ASSERT_TRUE(WaitUntil([&]() { return LevelDrawn(window); }, kLevelPatienceMs, 250))
        << "the level never drew its cave";

    // The grave key opens the debug menu in the top-left corner; its third
    // entry, whose words stand about 78 to 90 pixels from the top, wins the
    // game. The entry under the pointer turns yellow: then the menu is up and
    // the game has seen the pointer on it. The pointer is nudged while it
    // waits, since the entry lights on a move over it. The key shows and hides
    // the menu, so it is pressed again only after a long wait showed none.
    ClickAt(window, 512, 400);
    const auto winLit = [&]()
    { return CountWhere(WindowPixels(window), 50, 76, 300, 94, IsHoverYellow) > kHoverPixels; };
    bool lit = false;
    for (const Patience patience(kLevelPatienceMs); patience.Left() && !lit;)
    {
        Key(window, "grave");
        int nudge = 0;
        lit = WaitUntil(
            [&]()
            {
                PointAt(window, 90 + nudge++ % 2, 84);
                return winLit();
            },
            kMenuPatienceMs, 500);
    }
    Screenshot("skirmish-debug-menu");
    ASSERT_TRUE(lit) << "the debug menu's win never lit under the pointer";
    // The lit entry wins at one click, and the level then plays its end on
    // its own clock: the "MISSION WON" announcement, orange across the top
    // of the view (right of the menu), held two seconds, then the fade to
    // the scoreboard. The entry is clicked again only while no win shows.
    const auto winShown = [&]()
    {
        return CountColour(WindowPixels(window), 440, 115, 830, 165, 0xf2, 0xa3, 0x3a) > 500 ||
               Log().find("the scoreboard takes its place") != std::string::npos;
    };
    bool winning = false;
    for (const Patience patience(kLevelPatienceMs); patience.Left() && !winning;)
    {
        ClickAt(window, 90, 84);
        winning = WaitUntil(winShown, kMenuPatienceMs, 250);
    }
    ASSERT_TRUE(winning) << "the debug menu's win never showed";
    ASSERT_TRUE(WaitForText(UserFile("log.txt"), "the scoreboard takes its place", kLevelPatienceMs))
        << Log();
    EXPECT_NE(Log().find("Level over (won)"), std::string::npos) << Log();
    ASSERT_TRUE(WaitForText(UserFile("log.txt"), "Scoreboard entered", kLevelPatienceMs)) << Log();
    WaitUntil([&]() { return VictoryWordPixels(WindowPixels(window)) > 300; });
    Screenshot("skirmish-scoreboard");
    EXPECT_GT(VictoryWordPixels(WindowPixels(window)), 300);

    // The scoreboard and the skirmish menu each take Escape from the moment
    // they are entered: a menu still sliding in slides back out.
    Key(window, "Escape");
    ASSERT_TRUE(WaitUntil([&]() { return CountOf(Log(), "Skirmish menu entered") >= 2; })) << Log();
    ASSERT_EQ(CountOf(Log(), "Skirmish menu entered"), 2u) << Log();
    Key(window, "Escape");
    WaitUntil([&]() { return CountOf(Log(), "Main menu entered as Road Tester") >= 2; });
    EXPECT_EQ(CountOf(Log(), "Main menu entered as Road Tester"), 2u) << Log();
    Screenshot("skirmish-back-to-menu");

    kill(game->Pid(), SIGTERM);
    const Exit result = game->Wait();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
}

// Every entry of the main menu leads somewhere the player can see: its screen,
// a dialog, or, for a screen the game does not have yet, a notice on the menu
// (not only a line in the log). The menu comes back after each.
TEST_F(KrelvaneBinary, EveryMainMenuEntryOpensItsScreenOrSaysWhy)
{
    // No browser to start: the forum link must say so.
    auto game = Start({"-nosound", "-nointro"}, {{"PATH", m_home.Path()}});
    const std::string window = WaitForWindow(game->Pid());
    ASSERT_FALSE(window.empty());
    ReachTheMainMenu(window);
    ASSERT_FALSE(HasFatalFailure());
    size_t menus = 1;
    // The menu's splash layers sway for ever, and a loaded machine stretches
    // every slide: each step waits for its screen's log line or for what the
    // player sees, never for a fixed time.
    const auto backToTheMenu = [&]()
    {
        ++menus;
        for (const Patience patience(kPatienceMs); patience.Left();)
        {
            if (CountOf(Log(), "Main menu entered as Road Tester") >= menus)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };

    // The screens the game has.
    ASSERT_TRUE(ClickUntil(window, 150, 332, "Skirmish menu entered")) << Log();
    // The custom game set-up lies behind the skirmish menu's custom button,
    // in the right-hand column.
    ASSERT_TRUE(ClickUntil(window, 678, 420, "Custom game set-up entered")) << Log();
    Screenshot("custom-game");
    Key(window, "Escape");
    for (const Patience patience(kPatienceMs);
         patience.Left() && CountOf(Log(), "Skirmish menu entered") < 2;)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(CountOf(Log(), "Skirmish menu entered"), 2u) << Log();
    Key(window, "Escape");
    ASSERT_TRUE(backToTheMenu()) << Log();
    ASSERT_TRUE(ClickUntil(window, 150, 488, "Credits entered")) << Log();
    Key(window, "Escape");
    ASSERT_TRUE(backToTheMenu()) << Log();
    ASSERT_TRUE(ClickUntil(window, 150, 436, "Options screen entered")) << Log();
    Screenshot("options");
    Key(window, "Escape");
    ASSERT_TRUE(backToTheMenu()) << Log();

    ASSERT_TRUE(ClickUntil(window, 150, 384, "Weekly challenge entered")) << Log();
    Screenshot("daily-challenge");
    Key(window, "Escape");
    ASSERT_TRUE(backToTheMenu()) << Log();

    // The campaign asks first, in its own dialog.
    ASSERT_TRUE(AskForTheCampaign(window)) << "the campaign's dialog never showed";
    Screenshot("campaign-dialog");
    // A new campaign starts its first lesson at once; this walk only looks at
    // the map, so the dialog's toggle skips the lessons that open it. Its box
    // lights when it is on; a click flips it, so it is clicked again only
    // while it stays dark.
    const auto skipOn = [&]()
    { return CountColour(WindowPixels(window), 300, 328, 340, 360, 0x5e, 0xc8, 0xf0) > 300; };
    ASSERT_FALSE(skipOn()) << "the lessons were skipped before the toggle";
    bool skipping = false;
    for (const Patience patience(kPatienceMs); patience.Left() && !skipping;)
    {
        ClickAt(window, 460, 344);
        skipping = WaitUntil(skipOn, 5000);
    }
    ASSERT_TRUE(skipping) << "the toggle never lit";
    Screenshot("campaign-dialog-skip");
    // START closes the dialog at once, and the map follows the menu's slide.
    // Clicked no more once the map is there, whose own dialogs lie below.
    const auto mapEntered = [&]() { return CountOf(Log(), "Campaign map entered") > 0; };
    for (const Patience patience(kPatienceMs); patience.Left() && NoticeShown(window) && !mapEntered();)
    {
        ClickAt(window, 390, 460);
        WaitUntil([&]() { return mapEntered() || !NoticeShown(window); }, 2000);
    }
    ASSERT_TRUE(WaitForText(UserFile("log.txt"), "Campaign map entered", kLevelPatienceMs)) << Log();
    // With the lessons done, the map offers its next mission by itself: its
    // cyan title right of the portrait. The first Escape closes that dialog,
    // the second leaves the map.
    const auto missionOffered = [&]()
    { return CountColour(WindowPixels(window), 700, 114, 990, 142, 0x3f, 0xd6, 0xe8) > 150; };
    ASSERT_TRUE(WaitUntil(missionOffered)) << "the map offered no mission";
    Screenshot("campaign");
    Key(window, "Escape");
    ASSERT_TRUE(WaitUntil([&]() { return !missionOffered(); })) << "Escape left the mission dialog up";
    Key(window, "Escape");
    ASSERT_TRUE(backToTheMenu()) << Log();

    // The newsletter's dialog, clicked until it is up (the menu slides in
    // again), and the forum link without a browser.
    bool signup = false;
    for (const Patience patience(kPatienceMs); patience.Left() && !signup;)
    {
        ClickAt(window, 833, 659);
        signup = WaitUntil([&]() { return NoticeShown(window); }, 2000);
    }
    EXPECT_TRUE(signup) << "the newsletter dialog did not show";
    Screenshot("newsletter");
    Key(window, "Escape");
    EXPECT_TRUE(WaitUntil([&]() { return !NoticeShown(window); })) << "Escape left the newsletter dialog up";
    // With no browser to start the link is dropped: the log says why, the
    // screen shows nothing.
    ASSERT_TRUE(ClickUntil(window, 916, 708, "LaunchWebBrowser: xdg-open could not be started")) << Log();
    EXPECT_FALSE(WaitUntil([&]() { return NoticeShown(window); }, 1500)) << "a dropped link showed a notice";

    // Back to the profiles. A second player's new profile starts a campaign
    // of its own: CAMPAIGN asks about a new campaign again instead of opening
    // the first player's map, and nothing of the first player's progress is
    // written into the new profile.
    ASSERT_TRUE(ClickUntil(window, 150, 540, kProfileScreenLine, 2)) << Log();
    CreateProfile(window, 1, "Second Player");
    ASSERT_FALSE(HasFatalFailure());
    bool askedAgain = false;
    const auto mapEnteredAgain = [&]() { return CountOf(Log(), "Campaign map entered") > 1; };
    for (const Patience patience(kPatienceMs); patience.Left() && !askedAgain && !mapEnteredAgain();)
    {
        ClickAt(window, 150, 280);
        askedAgain = WaitUntil([&]() { return NoticeShown(window) || mapEnteredAgain(); }, 2000);
    }
    Screenshot("campaign-dialog-second-player");
    EXPECT_EQ(CountOf(Log(), "Campaign map entered"), 1u) << "the first player's campaign opened\n" << Log();
    ASSERT_TRUE(NoticeShown(window)) << "no new campaign offered to the second player";
    EXPECT_FALSE(skipOn()) << "the first player's choice to skip the lessons was kept";
    // CANCEL, clicked until the dialog has gone.
    for (const Patience patience(kPatienceMs); patience.Left() && NoticeShown(window);)
    {
        ClickAt(window, 634, 460);
        WaitUntil([&]() { return !NoticeShown(window); }, 2000);
    }
    EXPECT_FALSE(NoticeShown(window)) << "CANCEL left the dialog up";
    EXPECT_EQ(CTempDir::Read(UserFile("cloud/profile2.xml")).find("CampaignActions"), std::string::npos);
    EXPECT_NE(CTempDir::Read(UserFile("cloud/profile1.xml")).find("#Lesson:tutorial_combat"),
              std::string::npos);

    // Back to the profiles once more, and from there the game ends.
    ASSERT_TRUE(ClickUntil(window, 150, 540, kProfileScreenLine, 3)) << Log();
    QuitFromTheProfileScreen(*game);
    const Exit result = game->Wait();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
}

// The music volume chosen on the options screen is written to the preferences
// file at once on Accept, and a restarted game keeps it.
TEST_F(KrelvaneBinary, TheMusicVolumeChosenInOptionsOutlivesARestart)
{
    auto game = Start({"-nosound", "-nointro"});
    const std::string window = WaitForWindow(game->Pid());
    ASSERT_FALSE(window.empty());
    ReachTheMainMenu(window);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ClickUntil(window, 150, 436, "Options screen entered")) << Log();
    // The Audio tab, clicked until it is lit: the screen takes no click while
    // its panels slide in, and a lit tab takes none.
    const auto audioTabLit = [&]()
    { return CountColour(WindowPixels(window), 440, 104, 580, 136, 0x3f, 0xd6, 0xe8) > 3000; };
    bool audio = false;
    for (const Patience patience(kPatienceMs); patience.Left() && !audio;)
    {
        ClickAt(window, 509, 128);
        audio = WaitUntil(audioTabLit, 2000);
    }
    ASSERT_TRUE(audio) << "the Audio tab never lit";
    // Five sixths along the music bar (x 400 to 760): 0.8333 cubed. The pane
    // slides in once the tab is lit, and a click on it while it moves sets
    // another volume or none: the bar is clicked until its handle rests at
    // the click, on the bar drawn end to end where it stays.
    const auto musicAtFiveSixths = [&]()
    {
        const Picture picture = WindowPixels(window);
        return ColourSpan(picture, 380, 246, 780, 250, 0x3a, 0x50, 0x68) >= 360 &&
               CountColour(picture, 688, 236, 712, 260, 0x5e, 0xc8, 0xf0) > 150;
    };
    bool set = false;
    for (const Patience patience(kPatienceMs); patience.Left() && !set;)
    {
        ClickAt(window, 700, 248);
        set = WaitUntil(musicAtFiveSixths, 2000);
    }
    Screenshot("options-audio");
    ASSERT_TRUE(set) << "the music bar's handle never rested five sixths along";
    ASSERT_TRUE(ClickUntil(window, 880, 724, "Options saved")) << Log();
    const std::string saved = CTempDir::Read(UserFile("pref.xml"));
    EXPECT_NE(saved.find("<musicVolume>0.5787"), std::string::npos) << saved;
    kill(game->Pid(), SIGTERM);
    EXPECT_TRUE(game->Wait().exited);

    // The next run reads the file at start and writes it back at its end.
    fs::remove(UserFile("log.txt"));
    auto again = Start({"-nosound", "-nointro"});
    ASSERT_TRUE(WaitForText(UserFile("log.txt"), "Main menu entered as Road Tester")) << Log();
    kill(again->Pid(), SIGTERM);
    const Exit result = again->Wait();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    const std::string kept = CTempDir::Read(UserFile("pref.xml"));
    EXPECT_NE(kept.find("<musicVolume>0.5787"), std::string::npos) << kept;
}
