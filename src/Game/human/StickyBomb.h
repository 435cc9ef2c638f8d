#pragma once

#include "world/core/EHandle.h"
#include "world/core/Entity.h"

// A charge stuck to an enemy, planted by the saboteur's bullets and the mine
// field. It rides on its target and explodes when its fuse runs out;
// damaging the target by more than 100 or moving it away sharply sets it off
// early. Its damage grows with the target's hit points (a third of them,
// 6300 at least). A target carries at most one bomb: the bombs are listed by
// world and target, and a bomb leaves the list when it is killed or
// destroyed, so a finished level's bombs never block the next one's targets.
//
// Main thread only; the fuses are drawn from the simulation generator.
class CStickyBomb : public CEntity
{
public:
    // Takes the thrower's team; the default fuse is 1500 to 2500 ms.
    CStickyBomb(IEntityWorld* world, CEntity* target, CEntity* thrower);
    ~CStickyBomb() override;

    void Update(int dt) override;
    void Kill() override;
    // The red warning ring round the target, closing in once a second.
    void Draw() override;

    void SetFuse(int ms);
    // The entity carries a bomb.
    static bool GetIsAttached(const CEntity* entity);
    // The explosion at the bomb, then it is gone.
    void Explode();

    int GetDamage() const { return m_damage; }
    int GetFuseLeft() const { return m_fuseLeft; }
    bool GetIsTriggered() const { return m_triggered; }

    static constexpr float kThreatScale = 140.0f;

private:
    // Leaves the list and lowers the target's threat again, once.
    void Unregister();
    void Forget();

    EHandle<> m_thrower;
    EHandle<> m_target;
    int m_hpThreshold;
    int m_damage;
    bool m_triggered = false;
    float m_fuseBlend;
    int m_blinkPeriod = 1000;
    int m_blinkLeft = 1000;
    int m_fusePeriod;
    int m_fuseLeft;
    vect2f m_attachPoint;
    bool m_registered = false;
};
