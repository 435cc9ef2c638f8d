#pragma once

// What a DisplayedTextHandle needs of whoever shows tutorial texts (the
// dialogue manager of the HUD): which text is on screen now, and a way to take
// it down. Every text shown gets a new serial, so a handle can tell whether
// its text is still the one on screen.
class IDisplayedTextOwner
{
public:
    virtual ~IDisplayedTextOwner() = default;

    virtual int GetCurrentTextSerial() const = 0;
    virtual void ClearText() = 0;
};
