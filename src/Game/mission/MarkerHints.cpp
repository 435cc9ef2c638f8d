#include "mission/MarkerHints.h"

#include "mission/MarkerEntity.h"
#include "world/core/EntityWorld.h"
#include "world/draw/WorldCamera.h"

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
    auto* marker = dynamic_cast<CMarkerEntity*>(m_world.GetEntityById(name));
    if (!marker)
        return false;
    marker->SetIsInvisible(false);
    marker->SetColour(colour);
    position = marker->GetPos();
    radius = marker->GetRadius();
    return true;
}

void CMarkerHints::HideMarker(const std::string& name)
{
    if (CEntity* entity = m_world.GetEntityById(name))
        entity->SetIsInvisible(true);
}
