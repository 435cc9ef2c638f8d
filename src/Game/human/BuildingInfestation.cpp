/*
 * Makes and removes what marks a building as held by the aliens: a ground decal, remembered
 * through a handle, and a feeding tentacle, which is handed to the world and not kept. Both come
 * from the effects service, and without it neither is made.
 */
#include "human/BuildingInfestation.h"

#include "human/BuildingServices.h"
#include "human/HumanBuilding.h"
#include "world/contracts/CapturePoint.h"
#include "world/contracts/EffectSpawner.h"
#include "world/contracts/LastingRequest.h"
#include "world/core/EntityWorld.h"
#include "world/core/RoleIndex.h"

void CBuildingInfestation::AddInfestDecal()
{
    if (m_decal.GetIsValid())
        return;
    IEntityWorld* world = m_owner->GetWorld();
    IEffectSpawner* effects = BuildingServices::Effects(world);
    CEntity* decal =
        effects ? effects->Make(LastingRequest::GroundDecal("DynamicInfestDecal", m_owner, false, false))
                : nullptr;
    BuildingServices::AddToWorld(world, decal);
    m_decal.Set(decal);
}

void CBuildingInfestation::RemoveInfestDecal()
{
    // The handle is resolved again here, since the decal is an entity of the world and may be gone
    // before the building lets go of it.
    CEntity* decal = m_decal.GetPtr();
    if (decal)
        if (IEffectSpawner* effects = BuildingServices::Effects(m_owner->GetWorld()))
            effects->Update(EffectUpdate::FadeOutDecal(decal));
    // Cleared even when no fade could be asked for, so that a later AddInfestDecal can make a new
    // decal while the old one fades.
    m_decal.Clear();
}

void CBuildingInfestation::GrowFeedingTentacle()
{
    IEntityWorld* world = m_owner->GetWorld();
    if (!world)
        return;
    CEntity* point = world->GetRoles().FindNearest(ER_CAPTURE_POINT, m_owner->GetPos(),
                                                   [](CEntity* entity)
                                                   {
                                                       const auto* capture =
                                                           dynamic_cast<ICapturePoint*>(entity);
                                                       // An entity in this role that does not implement
                                                       // ICapturePoint is passed over, as a locked one is.
                                                       return capture && !capture->IsLocked();
                                                   });
    IEffectSpawner* effects = BuildingServices::Effects(world);
    if (point && effects)
        BuildingServices::AddToWorld(world, effects->Make(LastingRequest::FeedingTentacle(point, m_owner)));
}
