/*
 * Ties an arrow id to the pane generation current when it was set, so calls do nothing once the
 * world reports another generation.
 */
#include "world/PointerHandle.h"

#include "world/GameWorld.h"
#include "ui/PointerPane.h"

void PointerHandle::Set(CGameWorld* world, int id)
{
    m_world = world;
    m_id = id;
    m_paneGeneration = world ? world->GetPointerPaneGeneration() : 0;
}

IPointerPane* PointerHandle::FindPane() const
{
    if (!m_world || m_world->GetPointerPaneGeneration() != m_paneGeneration)
        return nullptr;
    return m_world->GetPointerPane();
}

void PointerHandle::Release()
{
    if (!m_world)
        return;
    if (IPointerPane* pane = FindPane())
        pane->FadeOutArrows(m_id);
    // Cleared even when no pane was found, so a second Release returns early.
    m_world = nullptr;
    m_id = 0;
    m_paneGeneration = 0;
}

void PointerHandle::Refresh() const
{
    if (IPointerPane* pane = FindPane())
        pane->RefreshArrows(m_id);
}
