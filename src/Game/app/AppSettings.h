#pragma once

#include <string>

// The start-up settings: filled by main from the preferences and the command
// line, copied by CApplication::Init. Width and height are the requested
// window; the application overwrites them with the real size once the window
// exists.
struct AppSettings
{
    bool sound = true;
    bool logging = true;
    // The smallest display mode the options screen may offer.
    int minModeWidth = 800;
    int minModeHeight = 600;
    int width = 1024;
    int height = 768;
    int minBitsPerPixel = 24;
    bool fullscreen = false;
    // The window icon (a BMP under the ROOT alias).
    std::string iconPath;
    std::string title;
};
