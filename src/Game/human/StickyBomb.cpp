#include "human/StickyBomb.h"

#include "audio/AudioEngine.h"
#include "engine/RandomGenerator.h"
#include "render/GL.h"
#include "render/GLDraw.h"
#include "world/contracts/BlastRequest.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace
{
constexpr int kMinDamage = 6300;
// Damage the target may take before the bomb goes off early.
constexpr int kDamageSlack = 100;
constexpr float kDisplacement = 5.1f;
constexpr float kExplosionRadius = 5.6f;
constexpr float kExplosionImpulse = 60.0f;
constexpr int kExplosionTypes = DT_STICKY;
constexpr int kDrawLayer = 18;
// The warning ring starts this far outside the target and is this opaque at
// its strongest.
constexpr float kRingTravel = 3.0f;
constexpr float kRingPeak = 0.8f;

// The bombs by world and target key: a key is only unique within its world,
// and a bomb leaves the list when it dies or is destroyed.
using BombKey = std::pair<const IEntityWorld*, int>;
std::map<BombKey, CStickyBomb*>& Registry()
{
    static std::map<BombKey, CStickyBomb*> bombs;
    return bombs;
}

BombKey KeyOf(const CEntity* target)
{
    return BombKey(target->GetWorld(), target->GetHandleKey());
}
} // namespace

CStickyBomb::CStickyBomb(IEntityWorld* world, CEntity* target, CEntity* thrower)
    : CEntity(world), m_thrower(thrower), m_target(target)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    m_fuseBlend = random.GetRange(0.0f, 1.0f);
    m_fusePeriod = m_fuseLeft = static_cast<int>((1.0f - m_fuseBlend) * 1500.0f + m_fuseBlend * 2500.0f);
    SetTeam(thrower->GetTeam());
    m_pos = target->GetPos();
    m_attachPoint = m_pos;
    m_damage = std::max(target->GetHitPoints() / 3, kMinDamage);
    m_hpThreshold = target->GetHitPoints() - kDamageSlack;
    Registry()[KeyOf(target)] = this;
    m_registered = true;
    SetDrawLayer(kDrawLayer);
    target->AddThreatScale(kThreatScale);
}

CStickyBomb::~CStickyBomb()
{
    // The target may already be gone with its world: only the list is mended.
    if (m_registered)
        Forget();
}

void CStickyBomb::SetFuse(int ms)
{
    m_fusePeriod = m_fuseLeft = ms;
}

bool CStickyBomb::GetIsAttached(const CEntity* entity)
{
    return Registry().count(KeyOf(entity)) != 0;
}

void CStickyBomb::Update(int dt)
{
    CEntity* target = m_target.GetPtr();
    if ((!target || target->GetHitPoints() < m_hpThreshold) && !m_triggered)
    {
        m_triggered = true;
        m_fusePeriod = m_fuseLeft = CRandomGenerator::GetInstance().GetRangeInt(100, 500);
    }
    const bool moved = !IsDistLess(m_pos, m_attachPoint, kDisplacement);
    m_fuseLeft = std::max(0, m_fuseLeft - dt);
    if (m_fuseLeft == 0 || moved)
    {
        Explode();
        return;
    }
    if (target)
        m_pos = target->GetPos();
    m_blinkLeft -= dt;
    if (m_blinkLeft <= 0)
        m_blinkLeft = m_blinkPeriod;
}

void CStickyBomb::Draw()
{
    const CEntity* target = m_target.GetPtr();
    if (!target)
        return;
    // A red ring closes in on the target once a second, faint at the start
    // and end of each cycle and strongest halfway.
    const float t = static_cast<float>(m_blinkLeft) / static_cast<float>(m_blinkPeriod);
    const float alpha = (1.0f - 2.0f * std::fabs(0.5f - (1.0f - t))) * kRingPeak;
    glColor4f(1.0f, 0.1f, 0.1f, alpha);
    glPushMatrix();
    glTranslatef(target->GetPos().x, target->GetPos().y, 0.0f);
    DrawRingBand(kRingTravel * (1.0f - t) + target->GetRadius(), t);
    glPopMatrix();
}

void CStickyBomb::Explode()
{
    CAudioEngine::GetInstance().PlaySoundEventAt("StickyExplosion", m_pos);
    m_world->ShakeCamera(0.5f, 20, m_pos);
    if (IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>())
        effects->Blast(BlastRequest::Explosion(m_thrower.GetId(), GetTeam(), m_pos, kExplosionRadius,
                                               m_damage, kExplosionImpulse, kExplosionTypes));
    Kill();
}

void CStickyBomb::Kill()
{
    Unregister();
    CEntity::Kill();
}

void CStickyBomb::Unregister()
{
    if (!m_registered)
        return;
    Forget();
    if (CEntity* target = m_target.GetPtr())
        target->AddThreatScale(-kThreatScale);
}

void CStickyBomb::Forget()
{
    m_registered = false;
    auto entry = Registry().find(BombKey(m_world, m_target.GetId()));
    if (entry != Registry().end() && entry->second == this)
        Registry().erase(entry);
}
