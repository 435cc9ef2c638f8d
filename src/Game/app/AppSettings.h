#pragma once

#include "engine/Preferences.h"

#include <string>

// The least colour depth the game runs at: a windowed start refuses a
// shallower desktop, and the options screen offers no shallower mode.
constexpr int kMinBitsPerPixel = 24;
// The smallest display mode the options screen may offer.
constexpr int kMinModeWidth = 800;
constexpr int kMinModeHeight = 600;

// The start-up settings: filled by main from the preferences and the command
// line, copied by CApplication::Init. Width and height are the requested
// window; the application overwrites them with the real size once the window
// exists.
struct AppSettings
{
    bool sound = true;
    bool logging = true;
    int minModeWidth = kMinModeWidth;
    int minModeHeight = kMinModeHeight;
    int width = Preferences::kDefaultWidth;
    int height = Preferences::kDefaultHeight;
    int minBitsPerPixel = kMinBitsPerPixel;
    bool fullscreen = false;
    // The window icon: the aliased name of a BMP ("ROOT:QZIcon.bmp").
    std::string iconPath;
    std::string title;
};
