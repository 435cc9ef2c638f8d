/*
 * Takes a building out of play in exchange for its build points. Recycle checks availability,
 * settles the price, announces the loss, kills the owner and leaves a fading silhouette if it was
 * complete. The abandon countdown reaches the same path through the owner's own Recycle.
 */
#include "human/BuildingRecycling.h"

#include "audio/AudioEngine.h"
#include "human/BuildingPrice.h"
#include "human/BuildingServices.h"
#include "human/HumanBuilding.h"
#include "world/contracts/EffectSpawner.h"
#include "world/contracts/LastingRequest.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"

namespace
{
// The teleporter's look: the building glows, fades fast, then lingers faintly.
constexpr int kAfterImageMs = 1000;
constexpr float kAfterImageFade = 2.0f;
} // namespace

bool CBuildingRecycling::GetIsRecyclable() const
{
    return m_allowed && !m_owner->GetIsInfested() && m_price.GetBuildPoints() > 0;
}

bool CBuildingRecycling::GetIsAvailable() const
{
    return GetIsRecyclable() && BuildingServices::IsUpgradeActive(m_owner->GetWorld(), MU_RECYCLE);
}

void CBuildingRecycling::Recycle()
{
    if (m_owner->GetIsDead() || !GetIsAvailable())
        return;
    IEntityWorld* world = m_owner->GetWorld();
    // A new price counts as not yet refunded, so without this test a blueprint nobody started
    // would pay out.
    if (m_owner->GetIsStarted())
        m_price.RefundOnce(world);
    world->PostNotification(NT_ENTITY_RECYCLED, m_owner->GetId(), &m_owner->GetPos(), m_owner->GetNoteName());
    // The owner is still read below for its position and silhouette, so it has to outlast this
    // call.
    m_owner->Kill();
    CAudioEngine::GetInstance().PlaySoundEventAt("RecycleBuilding", m_owner->GetPos());
    if (m_owner->GetIsComplete())
        AddAfterImage();
}

void CBuildingRecycling::CountDownAbandoned(int dt)
{
    // The zero test keeps asking on later steps, so a countdown that ran out before the research
    // still ends in recycling.
    if (m_abandonTimer.Add(-dt) || m_abandonTimer.IsZero())
        m_owner->Recycle();
}

void CBuildingRecycling::AddAfterImage() const
{
    IEntityWorld* world = m_owner->GetWorld();
    IEffectSpawner* effects = BuildingServices::Effects(world);
    CEntity* image = effects ? effects->Make(LastingRequest::Silhouette(
                                   m_owner, kAfterImageMs, "TeleportAfterimage", kAfterImageFade))
                             : nullptr;
    BuildingServices::AddToWorld(world, image);
}

void CBuildingRecycling::AddPartAfterImage(const CAnimationPlayer& part, float angle) const
{
    IEntityWorld* world = m_owner->GetWorld();
    IEffectSpawner* effects = BuildingServices::Effects(world);
    CEntity* image = effects ? effects->Make(LastingRequest::PartSilhouette(
                                   m_owner, part, kAfterImageMs, "TeleportAfterimage", kAfterImageFade))
                             : nullptr;
    // AddToWorld accepts null, but SetAngle needs a real image.
    if (!image)
        return;
    image->SetAngle(angle);
    BuildingServices::AddToWorld(world, image);
}
