#include "effects/EffectServices.h"

#include "world/RoleIndex.h"

#include "effects/AnimationEffect.h"
#include "effects/CaptureWave.h"
#include "effects/BloodFountain.h"
#include "effects/BloodJet.h"
#include "effects/DebrisExplosion.h"
#include "effects/EffectSpawners.h"
#include "effects/EffectSpawning.h"
#include "effects/EnergyBeam.h"
#include "effects/FeedingTentacle.h"
#include "effects/Flame.h"
#include "effects/GasCloud.h"
#include "effects/GroundDecal.h"
#include "effects/GroupWarningMarker.h"
#include "effects/InfoWave.h"
#include "effects/MedicTrail.h"
#include "effects/MeleeSwipe.h"
#include "effects/MuzzleFlash.h"
#include "effects/PathLights.h"
#include "effects/PoisonBomb.h"
#include "effects/PoisonSplat.h"
#include "effects/Ricochet.h"
#include "effects/Silhouette.h"
#include "effects/StaticSparks.h"
#include "effects/TeleWeakness.h"
#include "effects/WarningMarker.h"
#include "effects/WarningWave.h"
#include "effects/WeaponSpawners.h"
#include "engine/ColourManager.h"
#include "engine/RandomGenerator.h"
#include "world/EntityWorld.h"

#include <memory>

namespace
{
constexpr int kAfterImageMs = 1000;
// A side of the level from the interface's plain int; anything else spares nobody.
Entity_TeamId TeamOf(int team)
{
    return team == TEAM_BLUE || team == TEAM_RED ? static_cast<Entity_TeamId>(team) : TEAM_NONE;
}
} // namespace

CEffectServices::CEffectServices(IEntityWorld& world) : m_world(world) {}

void CEffectServices::SpawnCaptureWave(const vect2f& position, float radius, int durationMs)
{
    m_world.AddEntity(new CCaptureWave(&m_world, position, durationMs, radius), false);
}

CEntity* CEffectServices::CreatePathLights(const std::vector<vect2f>& points, const std::string& sprite,
                                           const std::string& colourName)
{
    auto lights = std::make_unique<CPathLights>(&m_world, points);
    // Too short a path has logged why and ended already: nothing to show.
    if (lights->GetIsDead())
        return nullptr;
    const CColour& colour = CColourManager::GetInstance().GetColour(colourName);
    lights->SetSprite(sprite.c_str())->SetColours(colour, colour)->SetSpread(0.0f);
    return lights.release();
}

CEntity* CEffectServices::CreateAfterImage(CEntity* marine)
{
    if (!marine)
        return nullptr;
    // The teleporter's look: it glows and fades fast, then lingers faintly.
    auto* afterImage = new CSilhouette(&m_world, marine, kAfterImageMs);
    afterImage->SetColour(CColourManager::GetInstance().GetColour("TeleportAfterimage"));
    afterImage->SetFadeExponent(2.0f);
    return afterImage;
}

bool CEffectServices::HasStaticSparks(const CEntity* entity) const
{
    return CStaticSparks::HasSparks(entity);
}

CEntity* CEffectServices::CreateStaticSparks(CEntity* on, int lifetimeMs)
{
    if (!on || CStaticSparks::HasSparks(on))
        return nullptr;
    auto* sparks = new CStaticSparks(&m_world, on->GetPos());
    return sparks->SetLifetime(lifetimeMs)->AttachTo(on);
}

CEntity* CEffectServices::CreateTeleWeakness(CEntity* target)
{
    return target ? new CTeleWeakness(&m_world, target) : nullptr;
}

CEntity* CEffectServices::CreateWarningWave(const vect2f& position)
{
    return new CWarningWave(&m_world, position.x, position.y);
}

CEntity* CEffectServices::CreateWarningMarker(const vect2f& position, int pointerKind)
{
    return new CWarningMarker(&m_world, position.x, position.y, pointerKind);
}

void CEffectServices::SpawnExplosion(int attackerKey, int sparedTeam, const vect2f& centre, float radius,
                                     int damage, float impulse, int damageTypes)
{
    ::SpawnExplosion(m_world, attackerKey, TeamOf(sparedTeam), centre, radius, damage, impulse, damageTypes);
}

void CEffectServices::SpawnFireExplosion(int attackerKey, int sparedTeam, const vect2f& centre, float radius,
                                         float burnFactor, float impulse)
{
    ::SpawnFireExplosion(m_world, attackerKey, TeamOf(sparedTeam), centre, radius, burnFactor, impulse);
}

CEntity* CEffectServices::CreateMuzzleFlash(const vect2f& position, float angleDegrees,
                                            const std::string& animation)
{
    return new CMuzzleFlash(&m_world, position, angleDegrees, animation);
}

void CEffectServices::ApplyRadialDamage(int attackerKey, int sparedTeam, const vect2f& centre, float radius,
                                        int damage, float impulse, int damageType, bool spareBuildings,
                                        int maxTargets)
{
    ::ApplyRadialDamage(m_world, attackerKey, TeamOf(sparedTeam), centre, radius, damage, impulse, damageType,
                        spareBuildings, maxTargets);
}

void CEffectServices::ApplyRadialImpulse(int attackerKey, int sparedTeam, const vect2f& centre, float radius,
                                         int damage, float impulse, int damageType)
{
    ::ApplyRadialImpulse(m_world, attackerKey, TeamOf(sparedTeam), centre, radius, damage, impulse,
                         damageType);
}

CEntity* CEffectServices::CreateFlame(int attackerKey, int team, const vect2f& start, const vect2f& target,
                                      float speed, float push, int pierce)
{
    return new CFlame(&m_world, attackerKey, TeamOf(team), start, target, speed, push, pierce);
}

void CEffectServices::FireSpike(CEntity* shooter, const vect2f& target, int damage, int sizeClass,
                                float poison, bool spread)
{
    if (shooter)
        ::FireSpike(shooter, target, damage, sizeClass, poison, spread);
}

void CEffectServices::SpawnDebris(const char* debrisSet, const vect2f& position, float size, bool burning)
{
    m_world.AddEntity(new CDebrisExplosion(&m_world, debrisSet ? debrisSet : "", position, size, burning),
                      false);
}

void CEffectServices::SpawnAnimationEffect(const AnimationEffectLook& look)
{
    auto* effect = new CAnimationEffect(&m_world, look.position, look.angle,
                                        look.animation ? look.animation : "", look.colour ? look.colour : "");
    effect->SetScale(look.scale)->SetTimeGrading(look.timeGrading)->SetAngularVelocity(look.angularVelocity);
    effect->SetVel(look.velocity);
    if (look.drawLayer >= 0)
        effect->SetDrawLayer(look.drawLayer);
    m_world.AddEntity(effect, false);
}

void CEffectServices::SpawnBloodDecal(const vect2f& position, float size, bool alienBlood)
{
    ::SpawnBloodDecal(m_world, position, size, alienBlood);
}

void CEffectServices::SpawnBloodPuff(const vect2f& position, float size, float leaveDecal, bool alienBlood)
{
    // The chance is drawn before the puff's own values, as a caller drawing
    // it for the argument would; a sure or impossible stain draws nothing.
    const bool decal =
        leaveDecal >= 1.0f || (leaveDecal > 0.0f && CRandomGenerator::GetInstance().GetBool(leaveDecal));
    ::SpawnBloodPuff(m_world, position, size, decal, alienBlood);
}

void CEffectServices::SpawnAlienBloodSplash(const vect2f& position, float size)
{
    ::SpawnAlienBloodSplash(m_world, position, size);
}

void CEffectServices::SpawnBloodBurst(const vect2f& position)
{
    ::SpawnBloodBurst(m_world, position);
}

void CEffectServices::SpawnBloodJet(const vect2f& position, float size, int ownerKey)
{
    ::SpawnBloodJet(m_world, position, size, ownerKey);
}

CEntity* CEffectServices::CreateBloodJet(const vect2f& position, const vect2f& direction, float speed,
                                         int lifeMs, int ownerKey, bool bioweapon)
{
    auto* jet = new CBloodJet(&m_world, position, direction, speed, lifeMs, ownerKey);
    if (bioweapon)
        jet->SetBioweapon();
    m_world.AddEntity(jet, false);
    return jet;
}

void CEffectServices::SpawnPoisonDecal(const vect2f& position, float size)
{
    ::SpawnPoisonDecal(m_world, position, size);
}

CEntity* CEffectServices::CreatePoisonSplat(const vect2f& position, float size)
{
    return new CPoisonSplat(&m_world, position, size);
}

CEntity* CEffectServices::CreateBloodFountain(CEntity* owner)
{
    return owner ? new CBloodFountain(&m_world, owner) : nullptr;
}

CEntity* CEffectServices::LaunchPoisonBomb(const vect2f& from, const vect2f& to)
{
    auto* bomb = new CPoisonBomb(&m_world, from, to);
    m_world.AddEntity(bomb, false);
    return bomb;
}

void CEffectServices::SpawnPhysicalExplosion(const vect2f& position, float scale)
{
    ::SpawnPhysicalExplosion(m_world, position, scale);
}

CEntity* CEffectServices::CreateMeleeSwipe(const vect2f& position, float angleDegrees, const char* animation)
{
    return new CMeleeSwipe(&m_world, position, angleDegrees, animation ? animation : "");
}

CEntity* CEffectServices::CreateAnimationEffect(const vect2f& position, float angleDegrees,
                                                const std::string& animation, const std::string& colourName)
{
    auto* effect = new CAnimationEffect(&m_world, position, angleDegrees, animation, colourName);
    m_world.AddEntity(effect, false);
    return effect;
}

CEntity* CEffectServices::CreateSilhouette(CEntity* of, int durationMs, const std::string& colourName)
{
    if (!of)
        return nullptr;
    auto* silhouette = new CSilhouette(&m_world, of, durationMs);
    silhouette->SetColour(CColourManager::GetInstance().GetColour(colourName));
    return silhouette;
}

CEntity* CEffectServices::CreateRicochet(const vect2f& position, float angleDegrees,
                                         const std::string& animation)
{
    return new CRicochet(&m_world, position.x, position.y, angleDegrees, animation.c_str());
}

CEntity* CEffectServices::SpawnMarineGrenade(const vect2f& target, const vect2f& start, int kind,
                                             CEntity* thrower, bool registered)
{
    CEntity* grenade = LaunchGrenade(target, start, kind, thrower, registered);
    // Listed by the spawner; a throw that asked not to be leaves the list.
    if (grenade && !registered)
        m_world.GetRoles().Unregister(ER_GRENADE, grenade);
    return grenade;
}

CEntity* CEffectServices::SpawnSapGrenade(const vect2f& target, const vect2f& start, CEntity* thrower)
{
    return ::SpawnSapGrenade(target, start, thrower);
}

CEntity* CEffectServices::CreateEnergyBeam(const vect2f& start, const vect2f& end, const EnergyBeamLook& look)
{
    auto* beam = new CEnergyBeam(&m_world, start, end);
    beam->SetWidth(look.width);
    beam->SetBeamColour(look.colour);
    return beam;
}

void CEffectServices::RefreshEnergyBeam(CEntity* beam, const vect2f& start, const vect2f& end, float width)
{
    auto* energyBeam = dynamic_cast<CEnergyBeam*>(beam);
    if (!energyBeam)
        return;
    energyBeam->SetStart(start);
    energyBeam->SetEnd(end);
    energyBeam->SetWidth(width);
    energyBeam->Restart();
}

CEntity* CEffectServices::CreateMedicTrail(CEntity* bot, const std::string& colourName)
{
    if (!bot)
        return nullptr;
    auto* trail = new CMedicTrail(&m_world, bot->GetPos(), bot->GetVel());
    trail->SetFollowed(bot->GetHandleKey())->SetColour(CColourManager::GetInstance().GetColour(colourName));
    return trail;
}

CEntity* CEffectServices::CreateFeedingTentacle(CEntity* capturePoint, CEntity* building)
{
    if (!capturePoint || !building)
        return nullptr;
    return new CFeedingTentacle(&m_world, capturePoint, building);
}

CEntity* CEffectServices::CreateGroundDecal(const std::string& animation, CEntity* owner, bool showFully,
                                            bool detached)
{
    if (!owner)
        return nullptr;
    auto* decal = new CGroundDecal(&m_world, animation, owner);
    if (showFully)
        decal->ShowFully();
    decal->SetDetached(detached);
    return decal;
}

void CEffectServices::FadeOutGroundDecal(CEntity* decal)
{
    if (auto* ground = dynamic_cast<CGroundDecal*>(decal))
        ground->FadeOut();
}

CEntity* CEffectServices::CreateGroupWarningMarker(const vect2f& position, int noticeKind)
{
    return new CGroupWarningMarker(&m_world, position, noticeKind);
}

void CEffectServices::AddGroupWarningMember(CEntity* marker, CEntity* member)
{
    if (auto* group = dynamic_cast<CGroupWarningMarker*>(marker))
        group->AddMember(member);
}

void CEffectServices::SpawnInfoWave(const vect2f& position, int durationMs, float radius,
                                    const std::string& colourName)
{
    auto* wave = new CInfoWave(&m_world, position, durationMs, radius);
    wave->SetColour(CColourManager::GetInstance().GetColour(colourName));
    m_world.AddEntity(wave, false);
}

CEntity* CEffectServices::CreateGasCloud(const vect2f& position, float radius, int lifeMs)
{
    auto* cloud = new CGasCloud(&m_world, position);
    cloud->SetRadius(radius);
    cloud->SetLife(lifeMs);
    return cloud;
}
