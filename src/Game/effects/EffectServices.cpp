/*
 * Turns plain request structs into effects on one level's world. Each request method of
 * CEffectServices builds a short-lived Makers on that world, switches on the request's kind and
 * passes the fields that kind needs to one maker. Some makers add their effect to the world
 * themselves, while others return it without adding it, so the result has to be read per kind. A
 * null result can mean that nothing was made, or that the effect was made and there is no pointer
 * to give back.
 */
#include "effects/EffectServices.h"

#include "world/core/RoleIndex.h"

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
#include "world/core/EntityWorld.h"

#include <memory>

namespace
{
// The length of every teleport after-image, in milliseconds; CreateAfterImage passes it in place
// of the request's own duration.
constexpr int kAfterImageMs = 1000;
// A side of the level from the interface's plain int; anything else spares nobody.
Entity_TeamId TeamOf(int team)
{
    // The range is tested before the cast, so a stray number from a request does not become an
    // Entity_TeamId that matches no enumerator.
    return team == TEAM_BLUE || team == TEAM_RED ? static_cast<Entity_TeamId>(team) : TEAM_NONE;
}

// The makers of each kind, on the level's world.
struct Makers
{
    // The struct's whole state is this reference, so building one per request costs next to
    // nothing, but the world must outlive it.
    IEntityWorld& m_world;

    void SpawnCaptureWave(const vect2f& position, float radius, int durationMs);
    CEntity* CreatePathLights(const std::vector<vect2f>& points, const std::string& sprite,
                              const std::string& colourName);
    CEntity* CreateAfterImage(CEntity* marine);

    // --- weapons and projectiles ---
    void SpawnExplosion(int attackerKey, int sparedTeam, const vect2f& centre, float radius, int damage,
                        float impulse, int damageTypes);
    void SpawnFireExplosion(int attackerKey, int sparedTeam, const vect2f& centre, float radius,
                            float burnFactor, float impulse);
    CEntity* CreateMuzzleFlash(const vect2f& position, float angleDegrees, const std::string& animation);
    void ApplyRadialDamage(int attackerKey, int sparedTeam, const vect2f& centre, float radius, int damage,
                           float impulse, int damageType, bool spareBuildings, int maxTargets);
    void ApplyRadialImpulse(int attackerKey, int sparedTeam, const vect2f& centre, float radius, int damage,
                            float impulse, int damageType);
    void FireSpike(CEntity* shooter, const vect2f& target, int damage, int sizeClass, float poison,
                   bool spread);
    CEntity* CreateFlame(int attackerKey, int team, const vect2f& start, const vect2f& target, float speed,
                         float push, int pierce);
    CEntity* CreateSilhouette(const LastingRequest& r);
    CEntity* CreateRicochet(const vect2f& position, float angleDegrees, const std::string& animation);
    // The grenade spawners of WeaponSpawners.h under the names units ask by.
    CEntity* SpawnMarineGrenade(const vect2f& target, const vect2f& start, int kind, CEntity* thrower,
                                bool registered);
    CEntity* SpawnSapGrenade(const vect2f& target, const vect2f& start, CEntity* thrower);
    CEntity* CreateEnergyBeam(const vect2f& start, const vect2f& end, const EnergyBeamLook& look);
    void RefreshEnergyBeam(CEntity* beam, const vect2f& start, const vect2f& end, float width);
    CEntity* CreateMedicTrail(CEntity* bot, const std::string& colourName);
    CEntity* CreateFeedingTentacle(CEntity* capturePoint, CEntity* building);
    CEntity* CreateGroundDecal(const std::string& animation, CEntity* owner, bool showFully, bool detached);
    void FadeOutGroundDecal(CEntity* decal);
    CEntity* CreateGroupWarningMarker(const vect2f& position, int noticeKind);
    void AddGroupWarningMember(CEntity* marker, CEntity* member);
    void SpawnInfoWave(const vect2f& position, int durationMs, float radius, const std::string& colourName);
    CEntity* CreateGasCloud(const vect2f& position, float radius, int lifeMs);
    CEntity* CreateStaticSparks(CEntity* on, int lifetimeMs);
    CEntity* CreateTeleWeakness(CEntity* target);
    CEntity* CreateWarningWave(const vect2f& position);
    CEntity* CreateWarningMarker(const vect2f& position, int pointerKind);

    // --- the aliens, and blood of every side ---
    void SpawnDebris(const char* debrisSet, const vect2f& position, float size, bool burning);
    void SpawnAnimationEffect(const AnimationEffectLook& look);
    void SpawnBloodDecal(const vect2f& position, float size, bool alienBlood);
    void SpawnBloodPuff(const vect2f& position, float size, float leaveDecal, bool alienBlood);
    void SpawnAlienBloodSplash(const vect2f& position, float size);
    void SpawnBloodBurst(const vect2f& position);
    void SpawnBloodJet(const vect2f& position, float size, int ownerKey);
    CEntity* CreateBloodJet(const vect2f& position, const vect2f& direction, float speed, int lifeMs,
                            int ownerKey, bool bioweapon);
    void SpawnPoisonDecal(const vect2f& position, float size);
    CEntity* CreatePoisonSplat(const vect2f& position, float size);
    CEntity* CreateBloodFountain(CEntity* owner);
    CEntity* LaunchPoisonBomb(const vect2f& from, const vect2f& to);
    void SpawnPhysicalExplosion(const vect2f& position, float scale);
    CEntity* CreateMeleeSwipe(const vect2f& position, float angleDegrees, const char* animation);
    CEntity* CreateAnimationEffect(const vect2f& position, float angleDegrees, const std::string& animation,
                                   const std::string& colourName);
};
} // namespace

void Makers::SpawnCaptureWave(const vect2f& position, float radius, int durationMs)
{
    // The constructor takes the duration before the radius, the reverse of this maker's
    // parameters. An int and a float convert into each other silently, so a swap would still
    // compile.
    m_world.AddEntity(new CCaptureWave(&m_world, position, durationMs, radius), false);
}

CEntity* Makers::CreatePathLights(const std::vector<vect2f>& points, const std::string& sprite,
                                  const std::string& colourName)
{
    // Held by a unique_ptr so that the early return below frees lights that ended in their
    // constructor. Only release() at the end passes ownership to the caller.
    auto lights = std::make_unique<CPathLights>(&m_world, points);
    // Too short a path has logged why and ended already: nothing to show.
    if (lights->GetIsDead())
        return nullptr;
    const CColour& colour = CColourManager::GetInstance().GetColour(colourName);
    // The same colour fills both arguments of SetColours, so the lights get no second colour from
    // here.
    lights->SetSprite(sprite.c_str())->SetColours(colour, colour)->SetSpread(0.0f);
    return lights.release();
}

// Builds the same class as CreateSilhouette but with a fixed look: of the request, only the entity
// is used, and its colour, duration and fade exponent have no effect.
CEntity* Makers::CreateAfterImage(CEntity* marine)
{
    if (!marine)
        return nullptr;
    // The teleporter's look: it glows and fades fast, then lingers faintly.
    auto* afterImage = new CSilhouette(&m_world, marine, kAfterImageMs);
    afterImage->SetColour(CColourManager::GetInstance().GetColour("TeleportAfterimage"));
    afterImage->SetFadeExponent(2.0f);
    return afterImage;
}

CEntity* Makers::CreateStaticSparks(CEntity* on, int lifetimeMs)
{
    // An entity that already has sparks gets no second set, so repeated requests do not pile up.
    // The null test must stay first, as the entity's position is read below.
    if (!on || CStaticSparks::HasSparks(on))
        return nullptr;
    auto* sparks = new CStaticSparks(&m_world, on->GetPos());
    // The chained setters hand the effect on, so what AttachTo returns is also what the caller
    // gets.
    return sparks->SetLifetime(lifetimeMs)->AttachTo(on);
}

CEntity* Makers::CreateTeleWeakness(CEntity* target)
{
    return target ? new CTeleWeakness(&m_world, target) : nullptr;
}

CEntity* Makers::CreateWarningWave(const vect2f& position)
{
    return new CWarningWave(&m_world, position.x, position.y);
}

CEntity* Makers::CreateWarningMarker(const vect2f& position, int pointerKind)
{
    return new CWarningMarker(&m_world, position.x, position.y, pointerKind);
}

// The free function shares this method's name, so the call needs its leading :: to get past the
// member. The same holds for the other makers here that forward to a free function of their own
// name.
void Makers::SpawnExplosion(int attackerKey, int sparedTeam, const vect2f& centre, float radius, int damage,
                            float impulse, int damageTypes)
{
    ::SpawnExplosion(m_world, attackerKey, TeamOf(sparedTeam), centre, radius, damage, impulse, damageTypes);
}

void Makers::SpawnFireExplosion(int attackerKey, int sparedTeam, const vect2f& centre, float radius,
                                float burnFactor, float impulse)
{
    ::SpawnFireExplosion(m_world, attackerKey, TeamOf(sparedTeam), centre, radius, burnFactor, impulse);
}

CEntity* Makers::CreateMuzzleFlash(const vect2f& position, float angleDegrees, const std::string& animation)
{
    return new CMuzzleFlash(&m_world, position, angleDegrees, animation);
}

// Unlike ApplyRadialImpulse, this also passes on whether buildings are spared and how many targets
// may be hit.
void Makers::ApplyRadialDamage(int attackerKey, int sparedTeam, const vect2f& centre, float radius,
                               int damage, float impulse, int damageType, bool spareBuildings, int maxTargets)
{
    ::ApplyRadialDamage(m_world, attackerKey, TeamOf(sparedTeam), centre, radius, damage, impulse, damageType,
                        spareBuildings, maxTargets);
}

void Makers::ApplyRadialImpulse(int attackerKey, int sparedTeam, const vect2f& centre, float radius,
                                int damage, float impulse, int damageType)
{
    ::ApplyRadialImpulse(m_world, attackerKey, TeamOf(sparedTeam), centre, radius, damage, impulse,
                         damageType);
}

CEntity* Makers::CreateFlame(int attackerKey, int team, const vect2f& start, const vect2f& target,
                             float speed, float push, int pierce)
{
    // The flame's own team goes through the same conversion as a spared team, so a number that is
    // neither blue nor red becomes TEAM_NONE.
    return new CFlame(&m_world, attackerKey, TeamOf(team), start, target, speed, push, pierce);
}

void Makers::FireSpike(CEntity* shooter, const vect2f& target, int damage, int sizeClass, float poison,
                       bool spread)
{
    // A spike without a shooter is dropped silently. The free FireSpike takes the very same
    // arguments as this method, so without the :: the call would compile and recurse without end.
    if (shooter)
        ::FireSpike(shooter, target, damage, sizeClass, poison, spread);
}

void Makers::SpawnDebris(const char* debrisSet, const vect2f& position, float size, bool burning)
{
    // A null set name is replaced first, because building a std::string from a null pointer is
    // undefined behaviour.
    m_world.AddEntity(new CDebrisExplosion(&m_world, debrisSet ? debrisSet : "", position, size, burning),
                      false);
}

void Makers::SpawnAnimationEffect(const AnimationEffectLook& look)
{
    // The look carries plain C strings, either of which may be null; a null one is passed on as an
    // empty string.
    auto* effect = new CAnimationEffect(&m_world, look.position, look.angle,
                                        look.animation ? look.animation : "", look.colour ? look.colour : "");
    effect->SetScale(look.scale)->SetTimeGrading(look.timeGrading)->SetAngularVelocity(look.angularVelocity);
    effect->SetVel(look.velocity);
    // A negative layer keeps the one the effect already has, while 0 is a real layer and is
    // applied. All the settings are made before AddEntity, so the world receives a finished
    // effect.
    if (look.drawLayer >= 0)
        effect->SetDrawLayer(look.drawLayer);
    m_world.AddEntity(effect, false);
}

void Makers::SpawnBloodDecal(const vect2f& position, float size, bool alienBlood)
{
    ::SpawnBloodDecal(m_world, position, size, alienBlood);
}

// leaveDecal is a chance, while the free function wants a yes or no. At 0.25 about one puff in
// four leaves a stain; at 1 or more each one does, and at 0 or less none does.
void Makers::SpawnBloodPuff(const vect2f& position, float size, float leaveDecal, bool alienBlood)
{
    // The chance is drawn before the puff's own values, as a caller drawing
    // it for the argument would; a sure or impossible stain draws nothing.
    const bool decal =
        leaveDecal >= 1.0f || (leaveDecal > 0.0f && CRandomGenerator::GetInstance().GetBool(leaveDecal));
    ::SpawnBloodPuff(m_world, position, size, decal, alienBlood);
}

void Makers::SpawnAlienBloodSplash(const vect2f& position, float size)
{
    ::SpawnAlienBloodSplash(m_world, position, size);
}

void Makers::SpawnBloodBurst(const vect2f& position)
{
    ::SpawnBloodBurst(m_world, position);
}

void Makers::SpawnBloodJet(const vect2f& position, float size, int ownerKey)
{
    ::SpawnBloodJet(m_world, position, size, ownerKey);
}

CEntity* Makers::CreateBloodJet(const vect2f& position, const vect2f& direction, float speed, int lifeMs,
                                int ownerKey, bool bioweapon)
{
    auto* jet = new CBloodJet(&m_world, position, direction, speed, lifeMs, ownerKey);
    // Marked before the jet joins the world, so the world does not see it in its ordinary state
    // first.
    if (bioweapon)
        jet->SetBioweapon();
    // The jet is both added here and returned, so the caller may go on using the pointer but must
    // not add it again. LaunchPoisonBomb and CreateAnimationEffect work the same way.
    m_world.AddEntity(jet, false);
    return jet;
}

void Makers::SpawnPoisonDecal(const vect2f& position, float size)
{
    ::SpawnPoisonDecal(m_world, position, size);
}

CEntity* Makers::CreatePoisonSplat(const vect2f& position, float size)
{
    // Returned without being added, unlike the poison decal above, which hands nothing back.
    return new CPoisonSplat(&m_world, position, size);
}

CEntity* Makers::CreateBloodFountain(CEntity* owner)
{
    // The fountain is built around its owner, so without one there is nothing to make and the
    // caller gets null.
    return owner ? new CBloodFountain(&m_world, owner) : nullptr;
}

CEntity* Makers::LaunchPoisonBomb(const vect2f& from, const vect2f& to)
{
    // The start comes first here and the target second, the reverse of the grenade makers. Both
    // are vect2f, so the compiler would not notice a swap.
    auto* bomb = new CPoisonBomb(&m_world, from, to);
    m_world.AddEntity(bomb, false);
    return bomb;
}

void Makers::SpawnPhysicalExplosion(const vect2f& position, float scale)
{
    ::SpawnPhysicalExplosion(m_world, position, scale);
}

CEntity* Makers::CreateMeleeSwipe(const vect2f& position, float angleDegrees, const char* animation)
{
    return new CMeleeSwipe(&m_world, position, angleDegrees, animation ? animation : "");
}

CEntity* Makers::CreateAnimationEffect(const vect2f& position, float angleDegrees,
                                       const std::string& animation, const std::string& colourName)
{
    // Sets no more than position, angle, animation and colour. Scale, time grading and spin are
    // left to the caller, who can set them on the returned effect; the script class
    // CAnimationEffect offers setters for those three.
    auto* effect = new CAnimationEffect(&m_world, position, angleDegrees, animation, colourName);
    m_world.AddEntity(effect, false);
    return effect;
}

CEntity* Makers::CreateSilhouette(const LastingRequest& r)
{
    // The silhouette copies its look from an entity, so a request without one makes nothing.
    if (!r.of)
        return nullptr;
    auto* silhouette = new CSilhouette(&m_world, r.of, r.durationMs);
    // A ready-made tint wins over the colour name, which is looked up only when the request is not
    // tinted.
    silhouette->SetColour(r.tinted ? r.tint : CColourManager::GetInstance().GetColour(r.colour));
    silhouette->SetFadeExponent(r.fadeExponent);
    // Without a named part the silhouette keeps the animation its constructor gave it.
    if (r.ofPart)
        silhouette->SetAnimation(r.part);
    return silhouette;
}

CEntity* Makers::CreateRicochet(const vect2f& position, float angleDegrees, const std::string& animation)
{
    return new CRicochet(&m_world, position.x, position.y, angleDegrees, animation.c_str());
}

CEntity* Makers::SpawnMarineGrenade(const vect2f& target, const vect2f& start, int kind, CEntity* thrower,
                                    bool registered)
{
    // The result may be null, which is why it is tested before the role list is touched. The call
    // needs no ::, since no member is called LaunchGrenade.
    CEntity* grenade = LaunchGrenade(target, start, kind, thrower, registered);
    // Listed by the spawner; a throw that asked not to be leaves the list.
    if (grenade && !registered)
        m_world.GetRoles().Unregister(ER_GRENADE, grenade);
    return grenade;
}

CEntity* Makers::SpawnSapGrenade(const vect2f& target, const vect2f& start, CEntity* thrower)
{
    // The free function has exactly this method's parameters, so dropping the :: would make it
    // call itself for ever.
    return ::SpawnSapGrenade(target, start, thrower);
}

CEntity* Makers::CreateEnergyBeam(const vect2f& start, const vect2f& end, const EnergyBeamLook& look)
{
    auto* beam = new CEnergyBeam(&m_world, start, end);
    beam->SetWidth(look.width);
    // The colour comes straight from the look, not by name through the colour manager as for most
    // effects here. RefreshEnergyBeam leaves it alone, so a beam keeps it for life unless
    // something else changes it.
    beam->SetBeamColour(look.colour);
    return beam;
}

void Makers::RefreshEnergyBeam(CEntity* beam, const vect2f& start, const vect2f& end, float width)
{
    // The cast gives null both for a null pointer and for an entity of another class, and either
    // is ignored. It does not detect a deleted beam, so the caller must pass one that is still
    // alive.
    auto* energyBeam = dynamic_cast<CEnergyBeam*>(beam);
    if (!energyBeam)
        return;
    energyBeam->SetStart(start);
    energyBeam->SetEnd(end);
    energyBeam->SetWidth(width);
    // Keeps one beam going instead of making a new one per shot; the restart comes last, once the
    // new ends and width are in place.
    energyBeam->Restart();
}

CEntity* Makers::CreateMedicTrail(CEntity* bot, const std::string& colourName)
{
    if (!bot)
        return nullptr;
    // Position and velocity are read once, for the start of the trail. After that the trail is
    // given the bot's handle key and not its pointer.
    auto* trail = new CMedicTrail(&m_world, bot->GetPos(), bot->GetVel());
    trail->SetFollowed(bot->GetHandleKey())->SetColour(CColourManager::GetInstance().GetColour(colourName));
    return trail;
}

CEntity* Makers::CreateFeedingTentacle(CEntity* capturePoint, CEntity* building)
{
    // The tentacle joins two entities, so both must exist; if either is missing nothing is made.
    if (!capturePoint || !building)
        return nullptr;
    return new CFeedingTentacle(&m_world, capturePoint, building);
}

CEntity* Makers::CreateGroundDecal(const std::string& animation, CEntity* owner, bool showFully,
                                   bool detached)
{
    if (!owner)
        return nullptr;
    auto* decal = new CGroundDecal(&m_world, animation, owner);
    // ShowFully is called only on request; otherwise the decal stays as its constructor left it.
    // The detached flag, in contrast, is set either way.
    if (showFully)
        decal->ShowFully();
    decal->SetDetached(detached);
    return decal;
}

void Makers::FadeOutGroundDecal(CEntity* decal)
{
    // An entity that is not a ground decal, or a null pointer, is left untouched without any
    // report.
    if (auto* ground = dynamic_cast<CGroundDecal*>(decal))
        ground->FadeOut();
}

CEntity* Makers::CreateGroupWarningMarker(const vect2f& position, int noticeKind)
{
    return new CGroupWarningMarker(&m_world, position, noticeKind);
}

void Makers::AddGroupWarningMember(CEntity* marker, CEntity* member)
{
    // As with the beam, a marker of the wrong class or a null one is ignored, and the member is
    // then not recorded anywhere.
    if (auto* group = dynamic_cast<CGroupWarningMarker*>(marker))
        group->AddMember(member);
}

// Duration comes before radius in this signature, the other way round from SpawnCaptureWave, so
// take care when copying a call from one to the other.
void Makers::SpawnInfoWave(const vect2f& position, int durationMs, float radius,
                           const std::string& colourName)
{
    auto* wave = new CInfoWave(&m_world, position, durationMs, radius);
    wave->SetColour(CColourManager::GetInstance().GetColour(colourName));
    m_world.AddEntity(wave, false);
}

CEntity* Makers::CreateGasCloud(const vect2f& position, float radius, int lifeMs)
{
    auto* cloud = new CGasCloud(&m_world, position);
    // The radius and life replace whatever the cloud starts with. CChemBomb::CloudRequest, for
    // instance, asks for a radius of 50 and a life of 2500 ms.
    cloud->SetRadius(radius);
    cloud->SetLife(lifeMs);
    return cloud;
}

// Keeps a reference and does not own the world, so the world must live longer than this object.
CEffectServices::CEffectServices(IEntityWorld& world) : m_world(world) {}

// Nothing is returned, and a kind without a case does nothing. Each case reads only some of the
// fields, so setting another one has no effect on that kind.
void CEffectServices::Blast(const BlastRequest& r)
{
    Makers make{m_world};
    switch (r.kind)
    {
    case BK_EXPLOSION:
        make.SpawnExplosion(r.attackerKey, r.sparedTeam, r.centre, r.radius, r.damage, r.impulse,
                            r.damageType);
        break;
    case BK_FIRE_EXPLOSION:
        // Fire takes a burn factor where the plain explosion takes damage and a damage type; those
        // two fields are not read here.
        make.SpawnFireExplosion(r.attackerKey, r.sparedTeam, r.centre, r.radius, r.burnFactor, r.impulse);
        break;
    case BK_RADIAL_DAMAGE:
        make.ApplyRadialDamage(r.attackerKey, r.sparedTeam, r.centre, r.radius, r.damage, r.impulse,
                               r.damageType, r.spareBuildings, r.maxTargets);
        break;
    case BK_RADIAL_IMPULSE:
        make.ApplyRadialImpulse(r.attackerKey, r.sparedTeam, r.centre, r.radius, r.damage, r.impulse,
                                r.damageType);
        break;
    }
}

// Null is no sure sign of failure: a spike returns it even when fired, as it has no entity to hand
// back.
CEntity* CEffectServices::Launch(const LaunchRequest& r)
{
    Makers make{m_world};
    switch (r.kind)
    {
    case LK_FLAME:
        return make.CreateFlame(r.attackerKey, r.team, r.start, r.target, r.speed, r.push, r.pierce);
    case LK_SPIKE:
        make.FireSpike(r.shooter, r.target, r.damage, r.sizeClass, r.poison, r.spread);
        return nullptr;
    case LK_MARINE_GRENADE:
        // The request's shooter serves as the grenade's thrower, and the target is passed before
        // the start.
        return make.SpawnMarineGrenade(r.target, r.start, r.grenadeKind, r.shooter, r.registered);
    case LK_SAP_GRENADE:
        return make.SpawnSapGrenade(r.target, r.start, r.shooter);
    case LK_POISON_BOMB:
        return make.LaunchPoisonBomb(r.start, r.target);
    }
    return nullptr;
}

CEntity* CEffectServices::Flash(const FlashRequest& r)
{
    Makers make{m_world};
    switch (r.kind)
    {
    case FK_MUZZLE_FLASH:
        return make.CreateMuzzleFlash(r.position, r.angle, r.animation);
    case FK_RICOCHET:
        return make.CreateRicochet(r.position, r.angle, r.animation);
    case FK_MELEE_SWIPE:
        return make.CreateMeleeSwipe(r.position, r.angle, r.animation.c_str());
    // The braces give look a scope of its own; without them the later case labels would jump past
    // its initialisation, which C++ does not allow.
    case FK_ANIMATION:
    {
        AnimationEffectLook look;
        look.position = r.position;
        look.angle = r.angle;
        // The look borrows these character pointers from the request's strings, which is fine
        // because it is used up before this call returns.
        look.animation = r.animation.c_str();
        look.colour = r.colour.c_str();
        look.scale = r.scale;
        look.timeGrading = r.timeGrading;
        look.angularVelocity = r.angularVelocity;
        look.velocity = r.velocity;
        look.drawLayer = r.drawLayer;
        make.SpawnAnimationEffect(look);
        return nullptr;
    }
    // Makes the same class of effect as the case above, but returns it, and ignores the scale,
    // grading, spin, velocity and layer in the request.
    case FK_SCRIPT_ANIMATION:
        return make.CreateAnimationEffect(r.position, r.angle, r.animation, r.colour);
    case FK_PHYSICAL_EXPLOSION:
        make.SpawnPhysicalExplosion(r.position, r.scale);
        return nullptr;
    case FK_CAPTURE_WAVE:
        make.SpawnCaptureWave(r.position, r.radius, r.durationMs);
        return nullptr;
    case FK_INFO_WAVE:
        make.SpawnInfoWave(r.position, r.durationMs, r.radius, r.colour);
        return nullptr;
    case FK_WARNING_WAVE:
        // Returned without being added, while the capture and info waves above are added by their
        // makers and return null.
        return make.CreateWarningWave(r.position);
    }
    return nullptr;
}

CEntity* CEffectServices::Spill(const SpillRequest& r)
{
    Makers make{m_world};
    switch (r.kind)
    {
    case SK_BLOOD_PUFF:
        make.SpawnBloodPuff(r.position, r.size, r.leaveDecal, r.alienBlood);
        return nullptr;
    case SK_BLOOD_DECAL:
        make.SpawnBloodDecal(r.position, r.size, r.alienBlood);
        return nullptr;
    case SK_ALIEN_BLOOD_SPLASH:
        make.SpawnAlienBloodSplash(r.position, r.size);
        return nullptr;
    case SK_BLOOD_BURST:
        make.SpawnBloodBurst(r.position);
        return nullptr;
    // This kind goes through the free SpawnBloodJet, which takes just a size and an owner key. The
    // next kind builds a jet with its own direction, speed and life, and returns it.
    case SK_WOUND_JET:
        make.SpawnBloodJet(r.position, r.size, r.ownerKey);
        return nullptr;
    case SK_BLOOD_JET:
        return make.CreateBloodJet(r.position, r.direction, r.speed, r.lifeMs, r.ownerKey, r.bioweapon);
    case SK_BLOOD_FOUNTAIN:
        return make.CreateBloodFountain(r.owner);
    case SK_POISON_DECAL:
        make.SpawnPoisonDecal(r.position, r.size);
        return nullptr;
    case SK_POISON_SPLAT:
        return make.CreatePoisonSplat(r.position, r.size);
    case SK_DEBRIS:
        // c_str() is not null even for an empty string, so the null branch in SpawnDebris is not
        // taken from here.
        make.SpawnDebris(r.debrisSet.c_str(), r.position, r.size, r.burning);
        return nullptr;
    }
    return nullptr;
}

// None of the makers called here adds its effect to the world, so the result is returned unadded.
// It is null for an unlisted kind, a missing entity, a path too short for lights, or an entity
// that already sparks.
CEntity* CEffectServices::Make(const LastingRequest& r)
{
    Makers make{m_world};
    switch (r.kind)
    {
    case LE_PATH_LIGHTS:
        return make.CreatePathLights(r.points, r.sprite, r.colour);
    case LE_AFTER_IMAGE:
        return make.CreateAfterImage(r.of);
    case LE_SILHOUETTE:
        return make.CreateSilhouette(r);
    case LE_STATIC_SPARKS:
        return make.CreateStaticSparks(r.of, r.durationMs);
    case LE_TELE_WEAKNESS:
        return make.CreateTeleWeakness(r.of);
    case LE_MEDIC_TRAIL:
        return make.CreateMedicTrail(r.of, r.colour);
    case LE_FEEDING_TENTACLE:
        // The source is the capture point and the request's main entity is the building; both are
        // CEntity pointers, so a swap would compile.
        return make.CreateFeedingTentacle(r.source, r.of);
    case LE_GROUND_DECAL:
        return make.CreateGroundDecal(r.animation, r.of, r.showFully, r.detached);
    case LE_ENERGY_BEAM:
        return make.CreateEnergyBeam(r.start, r.end, r.look);
    case LE_GAS_CLOUD:
        return make.CreateGasCloud(r.position, r.radius, r.durationMs);
    case LE_WARNING_MARKER:
        // markerKind is read as a pointer kind here but as a notice kind by the group marker
        // below, so the same number need not mean the same in both.
        return make.CreateWarningMarker(r.position, r.markerKind);
    case LE_GROUP_WARNING_MARKER:
        return make.CreateGroupWarningMarker(r.position, r.markerKind);
    }
    return nullptr;
}

// Works on effects made earlier. The makers check the class of the effect themselves, so a kind
// that does not fit the effect changes nothing.
void CEffectServices::Update(const EffectUpdate& u)
{
    Makers make{m_world};
    switch (u.kind)
    {
    case EU_REFRESH_BEAM:
        make.RefreshEnergyBeam(u.effect, u.start, u.end, u.width);
        break;
    case EU_FADE_OUT_DECAL:
        make.FadeOutGroundDecal(u.effect);
        break;
    case EU_ADD_GROUP_MEMBER:
        make.AddGroupWarningMember(u.effect, u.member);
        break;
    }
}

bool CEffectServices::HasStaticSparks(const CEntity* entity) const
{
    // The same test that CreateStaticSparks makes, so while this is true a request for sparks on
    // the entity returns null.
    return CStaticSparks::HasSparks(entity);
}
