#pragma once

#include "engine/Vect2f.h"

#include <string>

class CWorldCounters;
class CWorldHudLink;
class IEntityWorld;

// The squad's one shared ammunition pool (the world's AP counter) as the
// human side's entities spend and refill it: grenades and proton fire take
// from it, ammunition belts and crates fill it. Owned by the human forces
// service (CHumanForces), one per level; entities find it with FindAmmoPool.
// Main thread.
class CAmmoPool
{
public:
    // The world's parts must outlive the pool.
    CAmmoPool(IEntityWorld& world, CWorldCounters& counters, CWorldHudLink& hudLink);

    int GetResources() const;
    // 10, or 20 while the marines' ammunition supply upgrade is on.
    int GetMaxResources() const;
    bool GetIsFull() const { return GetResources() >= GetMaxResources(); }
    // Clamped to [0, maximum]; spending restarts the recharge cooldown.
    void Change(int delta);
    // The ammo counter's feedback wave for a change seen at the point (only
    // when the point is well inside the view), with the guide arrow at the
    // counter when asked.
    void ShowWaveAt(const vect2f& point, bool withArrow);
    // A floating "-n AMMO" (n below 0) or "+n AMMO" at the point.
    void ShowAmountAt(const vect2f& point, int amount);

private:
    IEntityWorld& m_world;
    CWorldCounters& m_counters;
    CWorldHudLink& m_hudLink;
};

// The level's pool, through its human forces service; null in a level
// without one (or with a stand-in forces service).
CAmmoPool* FindAmmoPool(IEntityWorld* world);
