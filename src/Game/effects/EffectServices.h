#pragma once

#include "world/EffectSpawner.h"

class IEntityWorld;

// The effects the world, the units and the aliens ask for by name, made on
// the level's world with the effect classes and spawning functions. One per
// level, made by the effects' service maker. Main thread.
class CEffectServices : public IEffectSpawner
{
public:
    explicit CEffectServices(IEntityWorld& world);

    void SpawnCaptureWave(const vect2f& position, float radius, int durationMs) override;
    CEntity* CreatePathLights(const std::vector<vect2f>& points, const std::string& sprite,
                              const std::string& colourName) override;
    CEntity* CreateAfterImage(CEntity* marine) override;
    bool HasStaticSparks(const CEntity* entity) const override;

    // --- weapons and projectiles ---
    void SpawnExplosion(int attackerKey, int sparedTeam, const vect2f& centre, float radius, int damage,
                        float impulse, int damageTypes) override;
    void SpawnFireExplosion(int attackerKey, int sparedTeam, const vect2f& centre, float radius,
                            float burnFactor, float impulse) override;
    CEntity* CreateMuzzleFlash(const vect2f& position, float angleDegrees,
                               const std::string& animation) override;
    void ApplyRadialDamage(int attackerKey, int sparedTeam, const vect2f& centre, float radius, int damage,
                           float impulse, int damageType, bool spareBuildings, int maxTargets) override;
    void ApplyRadialImpulse(int attackerKey, int sparedTeam, const vect2f& centre, float radius, int damage,
                            float impulse, int damageType) override;
    void FireSpike(CEntity* shooter, const vect2f& target, int damage, int sizeClass, float poison,
                   bool spread) override;
    CEntity* CreateFlame(int attackerKey, int team, const vect2f& start, const vect2f& target, float speed,
                         float push, int pierce) override;
    CEntity* CreateSilhouette(CEntity* of, int durationMs, const std::string& colourName) override;
    CEntity* CreateRicochet(const vect2f& position, float angleDegrees,
                            const std::string& animation) override;
    // The grenade spawners of WeaponSpawners.h under the names units ask by.
    CEntity* SpawnMarineGrenade(const vect2f& target, const vect2f& start, int kind, CEntity* thrower,
                                bool registered) override;
    CEntity* SpawnSapGrenade(const vect2f& target, const vect2f& start, CEntity* thrower) override;
    CEntity* CreateEnergyBeam(const vect2f& start, const vect2f& end, const EnergyBeamLook& look) override;
    void RefreshEnergyBeam(CEntity* beam, const vect2f& start, const vect2f& end, float width) override;
    CEntity* CreateMedicTrail(CEntity* bot, const std::string& colourName) override;
    CEntity* CreateFeedingTentacle(CEntity* capturePoint, CEntity* building) override;
    CEntity* CreateGroundDecal(const std::string& animation, CEntity* owner, bool showFully,
                               bool detached) override;
    void FadeOutGroundDecal(CEntity* decal) override;
    CEntity* CreateGroupWarningMarker(const vect2f& position, int noticeKind) override;
    void AddGroupWarningMember(CEntity* marker, CEntity* member) override;
    void SpawnInfoWave(const vect2f& position, int durationMs, float radius,
                       const std::string& colourName) override;
    CEntity* CreateGasCloud(const vect2f& position, float radius, int lifeMs) override;
    CEntity* CreateStaticSparks(CEntity* on, int lifetimeMs) override;
    CEntity* CreateTeleWeakness(CEntity* target) override;
    CEntity* CreateWarningWave(const vect2f& position) override;
    CEntity* CreateWarningMarker(const vect2f& position, int pointerKind) override;

    // --- the aliens, and blood of every side ---
    void SpawnDebris(const char* debrisSet, const vect2f& position, float size, bool burning) override;
    void SpawnAnimationEffect(const AnimationEffectLook& look) override;
    void SpawnBloodDecal(const vect2f& position, float size, bool alienBlood) override;
    void SpawnBloodPuff(const vect2f& position, float size, float leaveDecal, bool alienBlood) override;
    void SpawnAlienBloodSplash(const vect2f& position, float size) override;
    void SpawnBloodBurst(const vect2f& position) override;
    void SpawnBloodJet(const vect2f& position, float size, int ownerKey) override;
    CEntity* CreateBloodJet(const vect2f& position, const vect2f& direction, float speed, int lifeMs,
                            int ownerKey, bool bioweapon) override;
    void SpawnPoisonDecal(const vect2f& position, float size) override;
    CEntity* CreatePoisonSplat(const vect2f& position, float size) override;
    CEntity* CreateBloodFountain(CEntity* owner) override;
    CEntity* LaunchPoisonBomb(const vect2f& from, const vect2f& to) override;
    void SpawnPhysicalExplosion(const vect2f& position, float scale) override;
    CEntity* CreateMeleeSwipe(const vect2f& position, float angleDegrees, const char* animation) override;
    CEntity* CreateAnimationEffect(const vect2f& position, float angleDegrees, const std::string& animation,
                                   const std::string& colourName) override;

private:
    IEntityWorld& m_world;
};
