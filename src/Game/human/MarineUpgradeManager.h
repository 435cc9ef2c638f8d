#pragma once

#include "world/contracts/MarineUpgradeManager.h"
#include "world/core/EHandle.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CGameWorld;
class CRandomGenerator;
class IWorldBuildMenu;

// The 23 marine upgrades of one level: their fixed table (ids, names,
// titles, prices from the constants), the status of each, the changes that
// tell the world (sounds, notifications, the HUD's reaction), the research
// menu of the HUD and the tech stations that hold researched upgrades.
//
// One per level, made by the human side's service maker and owned by the
// world's services. Main thread, except that the world builds it and runs
// the level's set-up (launch parameters, level table) on the loading thread
// while the audio engine is muted.
class CMarineUpgradeManager : public IMarineUpgradeManager
{
public:
    explicit CMarineUpgradeManager(CGameWorld& world);
    ~CMarineUpgradeManager() override;

    // A fresh record of the table: priced upgrades inactive, free ones
    // active, the price read from its constant now. An id outside the table
    // gives an empty record with id MU_COUNT.
    static MarineUpgrade GetUpgradeInfo(int id);
    static int GetUpgradeCount() { return MU_COUNT; }
    // Every upgrade fresh again, and the research menu forgotten.
    void Reset();

    // --- IMarineUpgradeManager ---------------------------------------------------
    int FindUpgradeByName(const std::string& name) const override;
    std::string GetUpgradeTitle(int upgrade) const override { return GetUpgrade(upgrade).m_title; }
    int GetUpgradePrice(int upgrade) const override { return GetUpgrade(upgrade).m_bpCost; }
    bool GetIsUpgradeActive(int upgrade) const override;
    bool GetIsUpgradeUnlocked(int upgrade) const override;
    const MarineUpgrade& GetUpgrade(int upgrade) const override;

    void ActivateUpgrade(int upgrade) override;
    void DeactivateUpgrade(int upgrade) override;
    void UnlockUpgrade(int upgrade) override;
    void UnlockAllUpgrades() override;
    void AddUpgradePoints(int amount) override;
    int GetUpgradePoints() const override { return m_upgradePoints; }

    void LockUnfixedUpgrades() override;
    void SetUpgradeUnlockedByName(const std::string& name, bool unlocked) override;
    void LoadFromLua(const luabind::object& upgrades) override;
    // Locks up to count of the unlocked upgrades, drawn from the manager's
    // own clock-seeded generator (not the level's: the choice is the
    // level's variety, not part of the simulation a replay repeats). The
    // grenade command, recycling and bunkers are never locked.
    void LockRandomUpgrades(int count);

    void InitMenus(CUIParent& hud) override;
    void OnUIEvent(std::string text, CUIElement* sender) override;

    void RegisterTechStation(CEntity* station, int upgrade) override;
    void UnregisterTechStation(CEntity* station) override;
    CEntity* GetTechStation(int upgrade) const override;

private:
    MarineUpgrade* Find(int upgrade);
    MarineUpgrade* FindUnfixedByExactName(const std::string& name);
    void OnResearchClicked(const std::string& event, const std::string& name);

    CGameWorld& m_world;
    std::vector<MarineUpgrade> m_upgrades;
    std::map<int, EHandle<>> m_techStations;
    IWorldBuildMenu* m_researchMenu = nullptr; // a widget of the HUD, which owns it
    std::unique_ptr<CRandomGenerator> m_lockRandom;
    int m_upgradePoints = 0;
};
