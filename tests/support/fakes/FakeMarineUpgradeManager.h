/*
 * Answers upgrade questions from two sets of numbers and logs the calls that would change them, so
 * that a test can arrange a state, run the world and read back what it did. Activations and single
 * unlocks change the sets and leave an entry in changes. The calls in levelStart are only noted as
 * words and leave the sets alone, so a test that needs a locked upgrade puts its number into
 * locked itself.
 */
#pragma once

#include "audio/AudioEngine.h"
#include "world/contracts/MarineUpgradeManager.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

// The upgrade manager's contract over the real upgrade numbers: names in
// any case, statuses as sets (active; locked, every other one unlocked), and
// every change recorded with whether the audio engine was muted then. Titles
// are the names' own words ("MU_CHOPPER": "Chopper"); a price is 5 + number.
class CFakeMarineUpgradeManager : public IMarineUpgradeManager
{
public:
    // The position in Names() is the upgrade's number: "mu_chopper" becomes "MU_CHOPPER" and gives
    // 6. A name outside the table gives MU_NONE.
    int FindUpgradeByName(const std::string& name) const override
    {
        std::string upper(name);
        // toupper is undefined for negative values other than EOF, which a plain char may hold,
        // hence the cast through unsigned char.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (int id = 0; id < MU_COUNT; ++id)
            if (upper == Names()[id])
                return id;
        return MU_NONE;
    }
    std::string GetUpgradeTitle(int upgrade) const override
    {
        // The 3 skips "MU_". Only the first letter stays a capital and underscores remain:
        // "MU_MINI_GRENADES" gives "Mini_grenades". A number out of range gives an empty title,
        // over which the loop does not run.
        std::string title = upgrade >= 0 && upgrade < MU_COUNT ? Names()[upgrade] + 3 : "";
        for (size_t i = 1; i < title.size(); ++i)
            title[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(title[i])));
        return title;
    }
    int GetUpgradePrice(int upgrade) const override { return 5 + upgrade; }
    bool GetIsUpgradeActive(int upgrade) const override { return active.count(upgrade) != 0; }
    bool GetIsUpgradeUnlocked(int upgrade) const override { return locked.count(upgrade) == 0; }

    void ActivateUpgrade(int upgrade) override
    {
        // Repeating an activation adds another entry here, though the set stays the same.
        Record("activate", upgrade);
        active.insert(upgrade);
    }
    void UnlockUpgrade(int upgrade) override
    {
        Record("unlock", upgrade);
        locked.erase(upgrade);
    }
    void UnlockAllUpgrades() override
    {
        ++unlockAll;
        locked.clear();
    }
    // The total stops at 0: 3 points and an amount of -5 leave 0, not -2.
    void AddUpgradePoints(int amount) override { upgradePoints = std::max(0, upgradePoints + amount); }
    int GetUpgradePoints() const override { return upgradePoints; }
    void LockUnfixedUpgrades() override { levelStart.push_back("lock unfixed"); }
    void SetUpgradeUnlockedByName(const std::string& name, bool unlocked) override
    {
        levelStart.push_back((unlocked ? "unlock " : "lock ") + name);
    }
    void LoadFromLua(const luabind::object&) override { levelStart.push_back("load"); }
    void InitMenus(CUIParent&) override { ++menusBuilt; }
    void OnUIEvent(std::string text, CUIElement*) override { events.push_back(text); }

    struct Change
    {
        std::string kind;
        int upgrade;
        bool muted; // the audio engine's mute flag during the change
    };
    std::set<int> active;
    std::set<int> locked;
    std::vector<Change> changes;
    int unlockAll = 0;
    int upgradePoints = 0;
    // "lock unfixed", "unlock <name>", "lock <name>" and "load", in order.
    std::vector<std::string> levelStart;
    int menusBuilt = 0;
    std::vector<std::string> events;

private:
    static const char* const* Names()
    {
        // The order must follow the MU_ numbers, since both lookups use the index as the upgrade.
        // A missing entry would leave a null pointer at the end, which the string comparison
        // cannot take.
        static const char* const kNames[MU_COUNT] = {
            "MU_MINI_GRENADES", "MU_DEATHAMMO",    "MU_ENGINEERING",  "MU_DISPERSAL", "MU_EXTRAMARINE",
            "MU_REGENERATION",  "MU_CHOPPER",      "MU_GRENADES",     "MU_TURRET",    "MU_TELEPORT",
            "MU_SNIPER",        "MU_FLAMETHROWER", "MU_FUSIONRIFLES", "MU_SABOTEUR",  "MU_OFFICER",
            "MU_MINIGUN",       "MU_MINES",        "MU_MEDICENTER",   "MU_SIEGEGUN",  "MU_MORTAR",
            "MU_ROBOTPOD",      "MU_RECYCLE",      "MU_BUNKERS"};
        return kNames;
    }
    void Record(const char* kind, int upgrade)
    {
        changes.push_back({kind, upgrade, CAudioEngine::GetInstance().IsMuted()});
    }
};
