/*
 * Answers the pointer pane's questions about the level through the world, camera and input it
 * refers to. Entities are looked up by key on each call and no pointer to one is kept.
 */
#include "world/hud/PointerPaneView.h"

#include "world/core/Entity.h"
#include "world/core/EntityHandleTable.h"
#include "world/core/EntityWorld.h"
#include "world/draw/WorldCamera.h"
#include "world/hud/HudInput.h"

CPointerPaneView::CPointerPaneView(IEntityWorld& world, const CWorldCamera& camera, IHudInput& input,
                                   std::function<bool()> halted)
    : m_world(world), m_camera(camera), m_input(input), m_halted(std::move(halted))
{
}

CEntity* CPointerPaneView::Find(int key) const
{
    // Key 0 means no entity and skips the table.
    CEntity* entity = key != 0 ? m_world.GetEntityHandleTable().Find(key) : nullptr;
    return entity && !entity->GetIsDead() ? entity : nullptr;
}

bool CPointerPaneView::LocateEntity(int key, vect2f& position, float& radius) const
{
    const CEntity* entity = Find(key);
    // On false, position and radius stay as the caller passed them.
    if (!entity)
        return false;
    position = entity->GetPos();
    radius = entity->GetSelectionRadius();
    return true;
}

vect2f CPointerPaneView::WorldToScreen(const vect2f& point) const
{
    return m_camera.WorldToScreen(point);
}

float CPointerPaneView::WorldToScreenLength(float length) const
{
    return m_camera.WorldToScreenLength(length);
}

bool CPointerPaneView::IsHalted() const
{
    // Calling an empty std::function would throw; without one the pane is not halted.
    return m_halted && m_halted();
}

void CPointerPaneView::FocusOn(int key, const vect2f& position)
{
    // A null entity still passes on the position.
    m_input.FocusOnPointed(Find(key), position);
}
