#pragma once

#include "app/AppSettings.h"

#include <set>
#include <string>

class CEventReporter;

// The whole life of the program, called by main: crash handler, Steam,
// aliases, preferences, settings and command line, then the application's
// Init, Run and Shutdown, then the preferences saved and Steam shut down.
// Returns 0 after a run, 1 when the game could not start (no Steam, or the
// application's start-up failed: the player has been shown why).
int RunProgram(int argc, char** argv);

// A box with no owner window: the error icon when error is true, a plain OK
// box otherwise. Caption and text are cut to their first 2048 characters.
// The start-up path shows its own boxes through the platform layer directly.
void ShowErrorBox(const std::string& caption, const std::string& text, bool error);

// The settings record from the preferences, before the command line.
AppSettings MakeStartupSettings();

// "-fullscreen", "-nosound" and "-log" change the settings (never the other way
// round), and every argument that begins with "-", those three included, goes
// into options without its hyphen. Every argument is looked at, argv[0] too.
void ApplyCommandLine(int argc, const char* const* argv, AppSettings& settings,
                      std::set<std::string>& options);

// The option "eventserver=" followed by an http:// or https:// address starts
// the reporter towards that address (a "/" is added when it lacks one); any
// other address is refused with a log line. Without the option nothing starts.
void StartEventReporter(const std::set<std::string>& options, CEventReporter& reporter);
