/*
 * Turns hits on nearby friends into a short invulnerability and pays for it with the building's
 * own hit points. Completion rewinds two countdowns: one sets the size of the disc, the other
 * marks the overload. Update runs both down and deals the self-damage while the overload lasts.
 * OnDamage tests a victim against the current disc and starts the overload again, and Draw shows
 * the same radius that OnDamage tests.
 */
#include "human/MediCenter.h"

#include "audio/AudioEngine.h"
#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/RandomGenerator.h"
#include "render/GL.h"
#include "render/GLDraw.h"
#include "render/LightMap.h"
#include "render/ShaderProgram.h"
#include "world/contracts/LastingRequest.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/StatManager.h"

#include <cmath>

namespace
{
constexpr float kOuterRadius = 40.0f;
constexpr float kBaseThreat = 140.0f;
constexpr float kTwoPi = 6.28318531f;

const BuildingKind kShieldKind = {
    "ShieldProj", "CMediCenter", "ShieldProjBPCost", 2.0f, MU_MEDICENTER, "MediCenter", 40.0f, 0.0f};
} // namespace

const BuildingKind& CMediCenter::GetKind()
{
    return kShieldKind;
}

CMediCenter::CMediCenter(IEntityWorld* world, const vect2f& pos)
    : CHumanBuilding(world, CConstantManager::GetInstance().GetInt(kShieldKind.priceConstant, 0), kBuildMs),
      CDamageListener(world)
{
    SetCullRadius(kOuterRadius);
    CEntity::m_pos = pos;
    CEntity::m_radius = kShieldKind.footprintRadius;
    SetMaxHitPoints(kHitPoints);
    SetNoteName("MediCenter");
    SetBuildingKey(kShieldKind.key);
    SetBaseThreat(kBaseThreat);
    SetInfestable(true);
    if (world)
        Register();
    GetLook().SetSpriteName(kShieldKind.sprite);
    GetLook().SetRange(kShieldKind.range);
    GetOrders().EnableIdleNotice();
}

CMediCenter::~CMediCenter()
{
    Unregister();
}

float CMediCenter::GetShieldRadius() const
{
    // The counter runs down from 18000: after 4.5 s it holds 13500, so done is 0.25 and the radius
    // 20. The root makes the disc's area, not its radius, grow evenly with time.
    const float done = 1.0f - static_cast<float>(m_shieldGrowth.GetValue()) / kShieldGrowthMs;
    return std::sqrt(std::max(0.0f, done)) * kShieldKind.range;
}

void CMediCenter::OnCompleted()
{
    m_overload.SetValue(0);
    m_shieldGrowth.SetValue(kShieldGrowthMs);
    CHumanBuilding::OnCompleted();
}

void CMediCenter::Update(int dt)
{
    CHumanBuilding::Update(dt);
    if (!GetIsComplete())
        return;
    m_shieldGrowth.Add(-dt);
    m_overload.Add(-dt);
    if (!m_overload.IsZero())
    {
        const float angle = CRandomGenerator::GetInstance().GetRange(0.0f, kTwoPi);
        // With 800000 hit points a 30 ms step asks for 800 damage. The counter is lowered before
        // the test, so the step that empties it costs nothing: one overload at that step length is
        // 26 hits, 20800 in all.
        Damage(GetMaxHitPoints() / 1000 * dt / 30, DT_STASIS, 0, MakePolar(1.0f, angle));
    }
}

void CMediCenter::OnDamage(CEntity* victim, int amount, int type, int)
{
    // The projector's own overload damage must not trigger it again, hence the test for itself as
    // victim.
    if (!GetIsComplete() || !victim || victim == this || !victim->GetIsFriendlyWith(this) ||
        IsUnresistableDamage(type) || amount < 1)
        return;
    const float reach = GetShieldRadius() + victim->GetRadius();
    if (victim->DistanceSqTo(GetPos()) > reach * reach || !victim->GetIsTargetable())
        return;
    IEntityWorld* world = GetWorld();
    // The beam, light and sound mark only a victim that was not yet invulnerable. A further hit on
    // a shielded one still applies the shield again and restarts the overload.
    if (!victim->GetIsInvulnerable())
    {
        if (IEffectSpawner* effects = Effects())
            AddToWorld(
                effects->Make(LastingRequest::EnergyBeam(GetPos(), victim->GetPos(), EnergyBeamLook())));
        world->GetLightMap().AddLight(GetPos(), 2.0f, 0, 100, CColour(0.1f, 0.1f, 0.1f, 1.0f));
        CAudioEngine::GetInstance().PlaySoundEventAt("ShieldProjectorUsed", GetPos());
    }
    if (!GetIsInfested())
        world->ChangeStat(ST_SHIELDS_PROJECTED, 1.0f);
    victim->ApplyInvulnerability(kShieldMs);
    m_overload.SetValue(kOverloadMs);
    GetOrders().ResetIdleNotice();
}

void CMediCenter::Draw()
{
    CEntity::Draw();
    if (!GetIsComplete())
        return;
    const CColour& start = CColourManager::GetInstance().GetColour("ShieldStart");
    const CColour& end = CColourManager::GetInstance().GetColour("ShieldEnd");
    const float bias = CConstantManager::GetInstance().GetFloat("ShieldProjectorGradientBias", 0.5f);
    IEntityWorld* world = GetWorld();
    CShaderProgram::UseNone();
    glPushMatrix();
    glTranslatef(GetPos().x, GetPos().y, 0.0f);
    glRotatef(GetAngle(), 0.0f, 0.0f, 1.0f);
    DrawGlowDisc(GetShieldRadius(), 2.0f * (world ? world->GetInvCameraScale() : 1.0f), start, end, bias);
    glPopMatrix();
}
