/*
 * Answers the hint buttons' questions about the level by passing positions on to the camera and
 * looking markers up by name on every call. No marker pointer is kept between calls, so one that
 * has left the level cannot be left dangling here.
 */
#include "mission/MarkerHints.h"

#include "mission/MarkerEntity.h"
#include "world/core/EntityWorld.h"
#include "world/draw/WorldCamera.h"

namespace
{
CMarkerEntity* FindMarker(IEntityWorld& world, const std::string& name)
{
    return name.empty() ? nullptr : dynamic_cast<CMarkerEntity*>(world.GetEntityById(name));
}
} // namespace

vect2f CMarkerHints::WorldToScreen(const vect2f& point) const
{
    return m_camera.WorldToScreen(point);
}

vect2f CMarkerHints::GetMousePosition() const
{
    return m_camera.GetMouseScreenPos();
}

bool CMarkerHints::ShowMarker(const std::string& name, const CColour& colour, vect2f& position, float& radius)
{
    CMarkerEntity* marker = FindMarker(m_world, name);
    // On false, position and radius are left as the caller had them.
    if (!marker || marker->GetIsDead())
        return false;
    marker->SetIsInvisible(false);
    marker->SetColour(colour);
    position = marker->GetPos();
    radius = marker->GetRadius();
    return true;
}

void CMarkerHints::HideMarker(const std::string& name)
{
    if (CMarkerEntity* marker = FindMarker(m_world, name))
        marker->SetIsInvisible(true);
}
