/*
 * Drops a handle's text by serial; the owner pointer stays set.
 */
#include "world/contracts/DisplayedTextHandle.h"

#include "world/contracts/DisplayedTextOwner.h"

void DisplayedTextHandle::ClearText()
{
    // A handle with serial 5 leaves text 6 up.
    if (m_owner && m_owner->GetCurrentTextSerial() == m_serial)
        m_owner->ClearText();
    m_serial = kNoText;
}

void DisplayedTextHandle::Reset()
{
    m_serial = kNoText;
}
