/*
 * Takes a text down by its serial, so an outdated handle cannot clear a newer one.
 */
#include "world/hud/DisplayedTextHandle.h"

#include "world/contracts/DisplayedTextOwner.h"

void DisplayedTextHandle::ClearText()
{
    if (m_owner && m_owner->GetCurrentTextSerial() == m_serial)
        m_owner->ClearText();
    Reset();
}

void DisplayedTextHandle::Reset()
{
    m_owner = nullptr;
    m_serial = 0;
}
