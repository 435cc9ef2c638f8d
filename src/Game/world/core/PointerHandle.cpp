/*
 * Remembers which pane an arrow was made in by the link's pane count, and reaches the arrow only
 * while that count is unchanged.
 */
#include "world/core/PointerHandle.h"

#include "ui/PointerPane.h"

void PointerHandle::Set(const IPointerPaneSource* link, int id)
{
    m_link = link;
    m_id = id;
    m_paneGeneration = link ? link->GetPointerPaneGeneration() : 0;
}

IPointerPane* PointerHandle::FindPane() const
{
    // Made at count 3 and used at count 4, the handle finds no pane.
    if (!m_link || m_link->GetPointerPaneGeneration() != m_paneGeneration)
        return nullptr;
    return m_link->GetPointerPane();
}

void PointerHandle::Release()
{
    if (!m_link)
        return;
    if (IPointerPane* pane = FindPane())
        pane->FadeOutArrows(m_id);
    m_link = nullptr;
    m_id = 0;
    m_paneGeneration = 0;
}

void PointerHandle::Refresh() const
{
    if (IPointerPane* pane = FindPane())
        pane->RefreshArrows(m_id);
}
