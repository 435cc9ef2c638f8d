#pragma once

class IDisplayedTextOwner;

// A script's hold on a tutorial text it showed: the owner that shows it and the
// serial the text got, kNoText once the handle no longer refers to a text. A
// small value, copied freely (Lua keeps copies); the owner outlives the
// handles of its texts, since both belong to the level.
class DisplayedTextHandle
{
public:
    // Serials of shown texts count up from 1: this one matches none.
    static constexpr int kNoText = -1;

    DisplayedTextHandle() = default;
    DisplayedTextHandle(IDisplayedTextOwner* owner, int serial) : m_owner(owner), m_serial(serial) {}

    // Takes the text down if it is still the one on screen (a text shown
    // after it stays); the handle then refers to no text.
    void ClearText();
    // The handle refers to no text; the text stays.
    void Reset();

    // It refers to a text of an owner (which may have been replaced since).
    bool GetIsBound() const { return m_owner != nullptr && m_serial != kNoText; }
    IDisplayedTextOwner* GetOwner() const { return m_owner; }
    int GetSerial() const { return m_serial; }

private:
    IDisplayedTextOwner* m_owner = nullptr;
    int m_serial = kNoText;
};
