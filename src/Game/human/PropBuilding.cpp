#include "human/PropBuilding.h"

#include "human/HealBot.h"
#include "world/core/DamageResistance.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/queries/RoleQueries.h"

#include <cmath>

namespace
{
// No price constant: it costs nothing.
const BuildingKind kPropKind = {"PropBuilding", "CPropBuilding", nullptr, 7.0f,
                                MU_NONE,        "PropBuilding",  12.0f,   0.0f};
constexpr float kOuterRadius = 15.0f;
constexpr float kBaseThreat = 160.0f;
constexpr float kInfestedThreat = 79.0f;
constexpr float kDamageLimiterRate = 80000.0f;
constexpr float kExecuteThreshold = 0.75f;
// Flame hardly scorches the walls.
constexpr DamageFactor kResistance[] = {DamageOver(DT_BURN, 200)};
// The grenade heat: each hit adds its share of 50 / maximum hit points, and
// deals (1 - 10^-heat) / heat of its share times this fraction of the maximum.
constexpr float kHeatPerHitPoint = 50.0f;
constexpr float kHeatDamage = 0.17f;
} // namespace

const BuildingKind& CPropBuilding::GetKind()
{
    return kPropKind;
}

CPropBuilding::CPropBuilding(IEntityWorld* world, const vect2f& position) : CHumanBuilding(world, 0, kBuildMs)
{
    m_pos = position;
    CircleProxy::SetRadius(kPropKind.footprintRadius);
    SetCullRadius(kOuterRadius);
    SetMaxHitPoints(kHitPoints);
    SetNoteName("PropBuilding");
    SetBuildingKey(kPropKind.key);
    GetLook().SetSpriteName(kPropKind.sprite);
    SetBaseThreat(kBaseThreat);
    SetInfestable(false);
    SetRuinable(false);
    SetDamageLimiterRate(kDamageLimiterRate);
    SetAutoBuild(true);
    GetLook().SetRange(kPropKind.range);
    // Scenery takes no orders: it cannot be selected or recycled.
    SetCommandable(nullptr);
    SetExecuteThreshold(kExecuteThreshold);
}

CPropBuilding::~CPropBuilding() = default;

void CPropBuilding::Update(int dt)
{
    CHumanBuilding::Update(dt);
    // Always "just hit": its regeneration never starts.
    SetArmed(false);
    m_heat = 0.0f;
    // Completion sets the buildings' threshold; this one keeps its own.
    SetExecuteThreshold(kExecuteThreshold);
}

void CPropBuilding::OnCompleted()
{
    m_world->AddEntity(new CHealBot(m_world, this, kPropKind.range), true);
    CHumanBuilding::OnCompleted();
}

void CPropBuilding::Die(int overkill)
{
    KillHealBotsOf(m_world->GetRoles(), this);
    CHumanBuilding::Die(overkill);
}

void CPropBuilding::Infest(bool)
{
    CHumanBuilding::Infest(false);
    SetBaseThreat(kInfestedThreat);
}

int CPropBuilding::ScaleDamage(int amount, int type)
{
    if (GetIsInfested())
        amount *= 2;
    if (type != DT_GRENADE || amount <= 0)
        return ScaleDamageByType(amount, type, kResistance);
    // Grenade hits of one step pile up with less and less effect. A hit of
    // nothing adds no heat, and at no heat the share below has no limit.
    const float maximum = static_cast<float>(GetMaxHitPoints());
    const float share = static_cast<float>(amount) * kHeatPerHitPoint / maximum;
    m_heat += share;
    const float dealt = (1.0f - std::pow(10.0f, -m_heat)) / m_heat * share * kHeatDamage * maximum;
    return static_cast<int>(dealt);
}

bool CPropBuilding::Damage(int amount, int type, int attackerKey, const vect2f& direction)
{
    // A grenade hit of nothing would divide by a heat of nothing.
    if (type == DT_GRENADE && amount <= 0)
        return false;
    amount = ScaleDamage(amount, type);
    if (!CEntity::Damage(amount, type, attackerKey, vect2f()))
        return false;
    SetArmed(false);
    if (amount > 0)
        GetDamageFeedback().Show(amount, type, direction);
    return true;
}
