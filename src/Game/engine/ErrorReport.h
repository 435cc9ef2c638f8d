#pragma once

#include <string>

// Where start-up failures go. The application logs each one and shows the
// first of the run to the player in a box, so a subsystem that reports its
// own failure through it puts the most specific message in front of the
// player ("OpenAL: alcOpenDevice failed."), and the general one the
// application adds afterwards ("InitAudio failed.") is only logged.
class IErrorReport
{
public:
    virtual ~IErrorReport() = default;
    virtual void ReportErrorText(const std::string& text) = 0;
};
