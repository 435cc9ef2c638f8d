#pragma once

class IDisplayedTextOwner;

// A script's hold on a tutorial text it showed: the owner that shows it and the
// serial the text got. A small value, copied freely (Lua keeps copies); the
// owner outlives the handles of its texts, since both belong to the level.
class DisplayedTextHandle
{
public:
    DisplayedTextHandle() = default;
    DisplayedTextHandle(IDisplayedTextOwner* owner, int serial) : m_owner(owner), m_serial(serial) {}

    // Takes the text down if it is still the one on screen (a text shown
    // after it stays), then unbinds the handle.
    void ClearText();
    // Unbinds the handle; the text stays.
    void Reset();

    bool GetIsBound() const { return m_owner != nullptr; }
    int GetSerial() const { return m_serial; }

private:
    IDisplayedTextOwner* m_owner = nullptr;
    int m_serial = 0;
};
