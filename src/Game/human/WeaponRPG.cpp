#include "human/WeaponRPG.h"

#include "audio/PlaySound.h"
#include "engine/RandomGenerator.h"
#include "human/WeaponShot.h"
#include "world/EffectSpawner.h"
#include "world/Entity.h"

namespace
{
// What cannot be targeted (a wall of bones, a burrowed thing) is shelled
// from a little behind, so that the blast still reaches it.
constexpr float kOvershootUntargetable = 5.0f;
} // namespace

void CWeaponRPG::Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* /*target*/)
{
    IEntityWorld* world = GetWorld();
    const vect2f start = GetOwnerPos() + muzzle;
    if (IEffectSpawner* effects = EffectsOf(world))
        effects->SpawnSapGrenade(aimPoint, start, GetOwner());
    PlaySoundAt("GrenadeLauncherShot", GetOwnerPos());
    AddShotLight(world, start);
    SpawnMuzzleFlash("MuzzleFlashRifle");
}

float CWeaponRPG::GetAimOvershoot(CEntity* target)
{
    return target && !target->GetIsTargetable() ? kOvershootUntargetable : 0.0f;
}

CWeaponRPG::CWeaponRPG(CEntity* owner) : CBaseWeapon(owner) {}

float CWeaponRPG::GetProjectileSpeed()
{
    return 80.0f;
}

float CWeaponRPG::GetMaxTurnRate()
{
    return 500.0f;
}

float CWeaponRPG::GetFireArc()
{
    return 2.0f;
}

int CWeaponRPG::GetShotInterval()
{
    return 0;
}

int CWeaponRPG::GetBurstInterval()
{
    return static_cast<int>(CRandomGenerator::GetInstance().GetRangeBell(2, 3000.0f, 4000.0f));
}

int CWeaponRPG::GetBurstSize()
{
    return 1;
}

int CWeaponRPG::GetDamageType()
{
    return DT_EXPLOSIVE;
}

float CWeaponRPG::GetRange()
{
    return 30.0f;
}
