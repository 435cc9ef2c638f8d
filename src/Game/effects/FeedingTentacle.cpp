/*
 * Joins two entities held by handle and polls them on a countdown instead of reacting to events.
 * Update first checks the building, then the source, and sets a cut-off flag that is never cleared
 * here. That flag stops Draw and lets an incomplete building be destroyed, while the tentacle
 * itself ends only at a check that finds the building gone.
 */
#include "effects/FeedingTentacle.h"

#include "audio/AudioEngine.h"
#include "effects/EffectLook.h"
#include "engine/MathUtil.h"
#include "render/GL.h"
#include "render/Sprite.h"
#include "world/contracts/CapturePoint.h"
#include "world/contracts/BlastRequest.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/HumanBuilding.h"
#include "world/core/WorldServices.h"

namespace
{
constexpr int kDrawLayer = 0;
// The blast is drawn by its type bit alone: no damage, no push.
constexpr int kBlastVisualType = 1;
} // namespace

CFeedingTentacle::CFeedingTentacle(IEntityWorld* world, CEntity* capturePoint, CEntity* building)
    : CEntity(world), m_source(capturePoint), m_building(building)
{
    SetTeam(TEAM_NONE);
    SetFlag(false, EF_IN_GRID);
    SetDrawLayer(kDrawLayer);
    if (capturePoint)
        m_pos = capturePoint->GetPos();
}

bool CFeedingTentacle::IsSourceLost() const
{
    // The handle is looked up again at every check, since the source can vanish between two of
    // them. A live source that is no capture point still counts as feeding.
    CEntity* source = m_source.GetPtr();
    if (!source || source->GetIsDead())
        return true;
    const ICapturePoint* point = AsCapturePoint(source);
    return point && point->IsLocked();
}

void CFeedingTentacle::Update(int dt)
{
    // The countdown starts at 0, so the first Update checks at once. A step longer than the period
    // still gives one check, as the excess is clamped away.
    m_countdown = ClampInt(m_countdown - dt, 0, m_period);
    if (m_countdown > 0)
        return;
    m_countdown = m_period;

    CEntity* building = m_building.GetPtr();
    if (!building || building->GetIsDead())
    {
        // Nothing left to feed or to test: the building is gone.
        Kill();
        return;
    }
    if (IsSourceLost())
        m_cutOff = true;
    if (!m_cutOff)
        return;
    // A complete building, or one that is not an IHumanBuilding, is left standing; the tentacle
    // then waits unseen for its end.
    const IHumanBuilding* human = dynamic_cast<const IHumanBuilding*>(building);
    if (human && !human->GetIsComplete())
        DestroyBuilding(*building);
}

void CFeedingTentacle::DestroyBuilding(CEntity& building)
{
    // Position, key and team are copied before Kill, so the blast and the sound need nothing from
    // the dead building.
    const vect2f position = building.GetPos();
    const int key = building.GetHandleKey();
    const int team = building.GetTeam();
    building.Kill();
    if (IEffectSpawner* effects = GetWorld()->GetServices().Find<IEffectSpawner>())
        effects->Blast(BlastRequest::Explosion(key, team, position, kBlastRadius, 0, 0.0f, kBlastVisualType));
    CAudioEngine::GetInstance().PlaySoundEventAt("BuildingDeath", position);
}

void CFeedingTentacle::Draw()
{
    if (m_cutOff)
        return;
    const CEntity* source = m_source.GetPtr();
    const CEntity* building = m_building.GetPtr();
    if (!source || !building)
        return;
    const vect2f from = source->GetPos();
    const vect2f to = building->GetPos();
    const vect2f offset = to - from;
    // Thick in proportion to its reach: a long tentacle is a heavy one.
    const float halfWidth = offset.Length() * 0.25f;
    const vect2f along = EffectLook::Direction(offset);
    // The direction turned by 90 degrees: over 12 units the half width is 3, so the quad is 6
    // wide.
    const vect2f side(-along.y * halfWidth, along.x * halfWidth);
    const CSprite* sprite = EffectLook::Sprite("Tentacle");
    sprite->BindTexture();
    GetColour().ApplyGL();
    glBegin(GL_QUADS);
    sprite->EmitQuad(from - side, from + side, to + side, to - side);
    glEnd();
}
