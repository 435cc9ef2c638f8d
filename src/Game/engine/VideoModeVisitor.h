#pragma once

// Receives the display modes the application walks (IGameStateHost::
// EnumerateVideoModes): once per usable mode of display 0, in the order the
// platform reports them; a size offered at several refresh rates comes once
// per mode. Return false to stop the walk.
class CVideoModeVisitor
{
public:
    virtual ~CVideoModeVisitor() = default;
    virtual bool Visit(int width, int height) = 0;
};
