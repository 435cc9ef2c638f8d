#pragma once

#include "engine/ClampedCounter.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"

class TiXmlElement;

// A wall of bone: an immobile, very tough alien obstacle that blocks marines
// and their shots, shrugs off most small arms, crumbles visibly as it takes
// damage, and either expires after its duration, goes with the entity that
// owns it, or stands until destroyed. Under the reflection mutation bullets
// read its reflect chance (the secondary hit-point threshold) as 0.5.
//
// Hives, brutes, sand kings, eggs, towers, bone drops, level files and
// scripts make them and set them up through the chaining setters. Main thread.
class CBulwark : public CEntity
{
public:
    // Full strength, a life of 30 s, no owner; the angle is drawn from the
    // simulation generator.
    CBulwark(IEntityWorld* world, const vect2f& position);
    ~CBulwark() override;

    void Update(int dt) override;
    // A "duration" child (ms) sets the duration.
    void LoadFromXML(const TiXmlElement* element) override;
    // Crumbles into debris and dust once, however often it is called.
    void Kill() override;
    // Scaled by type (bullets a fifth, blasts tenfold ...), never pushed.
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;
    void OnMutationActivated(int mutation) override;
    void OnMutationDeactivated(int mutation) override;

    // 0 stands for ever; then its removal is announced (DNT_OTHER).
    CBulwark* SetDuration(int ms);
    // 1 is kFullStrengthHitPoints hit points.
    CBulwark* SetStrength(float strength);
    // The bulwark goes in the step after the owner is gone; null: no owner.
    CBulwark* SetOwner(CEntity* owner);
    // Drawn above units when over, below them otherwise.
    CBulwark* SetOverUnder(bool over);

    int GetOwnerKey() const { return m_owner; }
    const CClampedCounter& GetLifeTimer() const { return m_lifeTimer; }
    bool GetIsGrown() const { return m_grown; }

    static constexpr int kFullStrengthHitPoints = 91000;
    static constexpr float kReflectChance = 0.5f;

private:
    // The crumbled frame of the grown wall follows its hit points.
    void ShowWear();

    int m_owner = 0;
    CClampedCounter m_lifeTimer{30000, 30000};
    CClampedCounter m_debrisGauge{15000, 0};
    CClampedCounter m_puffGauge{3000, 0};
    bool m_grown = false;
};

// A new bulwark at the position, added to the world (the grid takes it at
// the next step), unless a bulwark's centre lies strictly closer than the
// radius (then null); a radius of 0 or below looks for none. Plays
// "BonesSpawned". Main thread.
CBulwark* SpawnBulwark(IEntityWorld& world, const vect2f& position, float radius);
