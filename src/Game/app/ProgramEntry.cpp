#include "app/ProgramEntry.h"

#include "app/Application.h"
#include "app/GameClasses.h"
#include "engine/PathAliases.h"
#include "engine/Preferences.h"
#include "engine/Log.h"
#include "engine/StartupTimeline.h"
#include "engine/Version.h"
#include "online/EventReporter.h"
#include "platform/CrashHandler.h"
#include "platform/MessageBox.h"
#include "platform/SteamAchievements.h"
#include "platform/SteamClient.h"
#include "world/core/EntityFactory.h"
#include "world/level/ServiceMakers.h"

#include <cstring>

namespace
{
const char* const kErrorCaption = "Krelvane Error";
const char* const kWindowTitle = "Krelvane";
const char* const kIconFile = "QZIcon.bmp";
// What the process returns when it could not start: launchers and scripts see
// the failure the player saw in the box.
constexpr int kStartFailed = 1;
// What the event reports name as the game's platform.
const char* const kEventPlatform = "Linux";

// The longest caption or text a box takes, in characters.
constexpr size_t kMaxBoxCharacters = 2048;

// The first kMaxBoxCharacters characters of a UTF-8 text, never cutting one
// in half.
std::string FirstBoxCharacters(const std::string& text)
{
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (!continuation && characters++ == kMaxBoxCharacters)
            return text.substr(0, i);
    }
    return text;
}
} // namespace

void ShowErrorBox(const std::string& caption, const std::string& text, bool error)
{
    ShowMessageBox(error ? MB_ERROR : MB_PLAIN, FirstBoxCharacters(caption), FirstBoxCharacters(text));
}

AppSettings MakeStartupSettings()
{
    const Preferences& prefs = Preferences::GetInstance();
    AppSettings settings;
    settings.sound = prefs.GetSound();
    settings.logging = prefs.GetLogging();
    settings.minModeWidth = kMinModeWidth;
    settings.minModeHeight = kMinModeHeight;
    settings.width = prefs.GetWidth();
    settings.height = prefs.GetHeight();
    settings.minBitsPerPixel = kMinBitsPerPixel;
    settings.fullscreen = prefs.GetFullscreen();
    settings.iconPath = std::string("ROOT:") + kIconFile;
    settings.title = kWindowTitle;
    return settings;
}

void ApplyCommandLine(int argc, const char* const* argv, AppSettings& settings,
                      std::set<std::string>& options)
{
    for (int i = 0; i < argc; ++i)
    {
        const char* argument = argv[i];
        if (strcmp(argument, "-fullscreen") == 0)
            settings.fullscreen = true;
        else if (strcmp(argument, "-nosound") == 0)
            settings.sound = false;
        else if (strcmp(argument, "-log") == 0)
            settings.logging = true;
        if (argument[0] == '-')
            options.insert(argument + 1);
    }
}

// Gameplay reports go out only to a server the player names on the command
// line ("-eventserver=http://host/"): by default nothing leaves the machine.
void StartEventReporter(const std::set<std::string>& options, CEventReporter& reporter)
{
    const std::string prefix = "eventserver=";
    for (const std::string& option : options)
    {
        if (option.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string base = option.substr(prefix.size());
        if (base.compare(0, 7, "http://") != 0 && base.compare(0, 8, "https://") != 0)
        {
            CLog::GetInstance().Write(
                "Event reports: the server address must begin with http:// or https://");
            return;
        }
        if (base.back() != '/')
            base += '/';
        reporter.Start(base, kVersionText, kEventPlatform);
        return;
    }
}

int RunProgram(int argc, char** argv)
{
    StartupTimeline::NoteMainEntered();
    // Started again by our own crash handler: the box, and nothing else.
    if (IsCrashBoxRun(argc, argv))
    {
        ShowCrashBox(kSupportAddress);
        return 0;
    }
    // Process DPI awareness is a Windows matter; there is nothing to ask for here.
    InstallCrashHandler();
    SetCrashReportVersion(kVersionText);
    // A crash shows its box from a fresh copy of this program.
    SetCrashBoxProgram("/proc/self/exe");

    CSteamClient& steam = CSteamClient::GetInstance();
    if (!steam.Init())
    {
        ShowMessageBox(MB_ERROR, kErrorCaption, "Failed to initialize Steam API.  Exiting.");
        return kStartFailed;
    }
    if (!SteamAchievements::GetInstance().RequestCurrentStats())
        ShowMessageBox(MB_WARNING, kErrorCaption, "Failed to fetch Steam stats.");

    // A missing or broken aliases file is reported later, by the first data
    // file that cannot be found.
    CPathAliases& aliases = CPathAliases::GetInstance();
    aliases.Load();
    aliases.CreateSaveFolder();
    Preferences::GetInstance().Load();

    AppSettings settings = MakeStartupSettings();
    std::set<std::string> options;
    ApplyCommandLine(argc, argv, settings, options);
    CApplication& application = CApplication::GetInstance();
    for (const std::string& option : options)
        application.AddOption(option);
    StartEventReporter(options, CEventReporter::GetInstance());
    // Every subsystem's entity and service makers, before any level is built.
    RegisterGameClasses(CEntityFactory::GetInstance(), CServiceMakers::GetInstance());

    const bool started = application.Init(settings);
    if (started)
    {
        application.Run();
        application.Shutdown();
    }
    Preferences::GetInstance().Save();
    steam.Shutdown();
    return started ? 0 : kStartFailed;
}
