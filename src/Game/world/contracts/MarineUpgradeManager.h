#pragma once

#include "ui/UIProxy.h"
#include "world/contracts/MarineUpgrade.h"
#include "world/core/MarineUpgradeId.h"

#include <luabind/object_fwd.hpp>

#include <string>

class CEntity;
class CUIParent;

// The marine upgrade manager as the world, its HUD, its orders, the level
// scripts and the launch parameters reach it: which upgrades the player owns
// (active), may research (unlocked) or may not (locked), and the research
// menu. Its CUIProxy slot takes the research menu's "Research:" events. The
// human side's CMarineUpgradeManager implements it; the world owns it through
// its services (a missing one: no upgrade is active or unlocked, and what
// would change them does nothing). Main thread, except that
// the world builds it and reads the launch parameters on the level-loading
// thread.
class IMarineUpgradeManager : public CUIProxy
{
public:
    // The number of the "MU_" upgrade of that name in any case; MU_NONE when
    // none matches.
    virtual int FindUpgradeByName(const std::string& name) const = 0;
    // The title the research menu shows, and the build-point price.
    virtual std::string GetUpgradeTitle(int upgrade) const = 0;
    virtual int GetUpgradePrice(int upgrade) const = 0;
    virtual bool GetIsUpgradeActive(int upgrade) const = 0;
    // Not locked for this level (active or not).
    virtual bool GetIsUpgradeUnlocked(int upgrade) const = 0;

    // Activation plays the upgrade's own sounds and applies it to the world;
    // the caller decides whether they are heard.
    virtual void ActivateUpgrade(int upgrade) = 0;
    // The upgrade stops being in force (its tech station fell or was
    // recycled): the world takes back what it gave.
    virtual void DeactivateUpgrade(int /*upgrade*/) {}
    virtual void UnlockUpgrade(int upgrade) = 0;
    // The cheat: every locked upgrade with research becomes available.
    virtual void UnlockAllUpgrades() = 0;
    // The level's upgrade points, which the resources cheat hands out: a
    // signed amount, the count never dropping below 0.
    virtual void AddUpgradePoints(int amount) = 0;
    virtual int GetUpgradePoints() const = 0;

    // The live record of an upgrade; an empty record (id MU_COUNT, free, not
    // active) for a number outside the table, MU_NONE included.
    virtual const MarineUpgrade& GetUpgrade(int /*upgrade*/) const
    {
        static const MarineUpgrade kNone = {MU_COUNT, 0, MUS_LOCKED, false, "", "", "", ""};
        return kNone;
    }
    // The tech station that applies each researched upgrade: the research
    // menu shows which ones stand, and a click on an active research looks
    // at its station. A station that has gone yields null.
    virtual void RegisterTechStation(CEntity* /*station*/, int /*upgrade*/) {}
    virtual void UnregisterTechStation(CEntity* /*station*/) {}
    virtual CEntity* GetTechStation(int /*upgrade*/) const { return nullptr; }

    // The level's start, in this order: "LockAllUnsetUpgrades" = "Yes" locks
    // every upgrade the campaign has not fixed; each "UnlockUpgrade:<name>" =
    // "Yes" unlocks that one (the name as written after the prefix; unknown
    // names do nothing); the level table's "MarineUpgrades" field, once the
    // level script has run.
    virtual void LockUnfixedUpgrades() = 0;
    virtual void SetUpgradeUnlockedByName(const std::string& name, bool unlocked) = 0;
    virtual void LoadFromLua(const luabind::object& upgrades) = 0;
    // Each time the HUD is built: fills its "researchMenu".
    virtual void InitMenus(CUIParent& hud) = 0;
};
