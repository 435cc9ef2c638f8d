/*
 * Moves a towed object after its tower and keeps the beam between them. In an update the owner
 * calls Measure first, hands the distance and direction to Follow, then calls Trim, and UpdateBeam
 * while the beam should show. Follow fills the trail of tower positions and uses it only when a
 * wall blocks the straight way.
 */
#include "human/TowTrail.h"

#include "engine/MathUtil.h"
#include "human/Human.h"
#include "map/VectorMap.h"
#include "world/contracts/LastingRequest.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/Towable.h"
#include "world/core/WorldServices.h"

#include <algorithm>

namespace
{
// Trail points this close to the object count as reached.
constexpr float kReachedPoint = 0.1f;
constexpr float kBeamWidthScale = 10.0f;
constexpr int kRevealMs = 1000;
} // namespace

// For an offset of (3, 4) this returns about 5 and a direction of about (0.6, 0.8).
float CTowTrail::Measure(const CEntity& object, const vect2f& towerPos, vect2f& dir)
{
    const vect2f d = towerPos - object.GetPos();
    const float lengthSq = d.LengthSq();
    if (!(lengthSq > 0.0f))
    {
        // On top of each other: no direction, and no division by zero.
        dir = vect2f();
        return 0.0f;
    }
    const float dist = FastSqrt(lengthSq);
    dir = d / dist;
    return dist;
}

void CTowTrail::Follow(CEntity& object, const vect2f& towerPos, float dist, float gap, float maxSpeed,
                       vect2f& dir)
{
    // With a gap of 5 and a top speed of 15, a distance of 5.5 gives speed 5, and 6.5 or more
    // gives the full 15. Inside the gap the clamp gives 0, so the object is not pushed away.
    const float speed = Clamp((dist - gap) * kSpeedPerUnit, 0.0f, maxSpeed);
    const vect2f pos = object.GetPos();
    const CVectorMap& map = object.GetWorld()->GetVectorMap();
    if (!map.ThickRaycast(pos, towerPos, object.GetRadius()))
    {
        // With the way free the old corners no longer matter; the trail starts again from the
        // tower's present position, added below.
        m_points.clear();
    }
    else if (!m_points.empty())
    {
        // Points already reached are dropped; when every point has been
        // reached the last one still gives the way.
        vect2f aim = m_points.front();
        while (!m_points.empty() && IsDistLess(m_points.front(), pos, kReachedPoint))
        {
            aim = m_points.front();
            m_points.pop_front();
        }
        if (!m_points.empty())
            aim = m_points.front();
        // If the object stands exactly on the aim, dir keeps the straight direction, which avoids
        // a division by zero.
        const vect2f toAim = aim - pos;
        if (toAim.LengthSq() > 0.0f)
            dir = toAim / toAim.Length();
    }
    // Added after the aim is chosen, so a blocked object with an empty trail heads straight for
    // the tower in this update.
    m_points.push_back(towerPos);
    object.SetVel(dir * speed);
}

void CTowTrail::Trim()
{
    // Follow adds one point per call, so removing one per update is enough to hold the limit.
    if (m_points.size() > kMaxPoints)
        m_points.pop_front();
}

void CTowTrail::UpdateBeam(CEntity& object, const vect2f& towerPos, float dist)
{
    IEntityWorld* world = object.GetWorld();
    IEffectSpawner* effects = world->GetServices().Find<IEffectSpawner>();
    if (!effects || !(dist > 0.0f))
        return;
    // The beam thins as it stretches: width 2 at a distance of 5, and 1 at 10.
    const float width = kBeamWidthScale / dist;
    CEntity* beam = m_beam.GetPtr();
    // The handle gives null before the first use and once the beam has gone, so a lost beam is
    // made anew.
    if (!beam)
    {
        EnergyBeamLook look;
        look.width = width;
        beam = effects->Make(LastingRequest::EnergyBeam(object.GetPos(), towerPos, look));
        if (!beam)
            return;
        world->AddEntity(beam, false);
        m_beam.Set(beam);
    }
    effects->Update(EffectUpdate::RefreshBeam(beam, object.GetPos(), towerPos, width));
}

void CTowTrail::ReleaseEverythingTowedBy(IEntityWorld& world, const CEntity* tower)
{
    // Nobody tows as "no one": a script's detaching tells no other towable
    // to let go.
    if (!tower)
        return;
    for (CEntity* entity : world.GetEntities())
    {
        auto* towable = dynamic_cast<ITowable*>(entity);
        if (towable && towable->GetTower() == tower)
            towable->Detach();
    }
}

void CTowTrail::Drag(CEntity* tower, float slow)
{
    // The cast also turns a null tower into no action.
    if (auto* marine = dynamic_cast<CHuman*>(tower))
    {
        marine->GetSlow().ApplyTowSlow(slow);
        marine->GetSlow().RevealFor(kRevealMs);
    }
}
