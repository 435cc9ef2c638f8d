#pragma once

#include "human/HumanBuilding.h"

#include <string>

class CSprite;
class IMarineUpgradeManager;
struct BuildingKind;

// The building through which the player researches a marine upgrade (one of
// the seven station upgrades, MU_MINI_GRENADES to MU_CHOPPER). While a
// completed station stands, its upgrade is active for the whole team and
// the station is a raid target for the aliens; when it is destroyed
// (announced) or recycled (quietly) the upgrade is lost again. A station
// that completes while its upgrade is already active is never applied and
// asks to be recycled. Complete and applied, it shows three research icons
// circling it. Main thread.
class CTechStation : public CHumanBuilding
{
public:
    static constexpr int kBuildMs = 3000;
    static constexpr int kHitPoints = 800000;
    static constexpr float kRadius = 4.0f;
    static constexpr int kIconGrowMs = 500;
    // The upgrades a station can stand for.
    static constexpr int kFirstUpgrade = 0;
    static constexpr int kLastUpgrade = 6;

    // upgrade: kFirstUpgrade to kLastUpgrade (the factory checks it).
    CTechStation(IEntityWorld* world, const vect2f& position, int upgrade);
    ~CTechStation() override;

    // The placement's figures, the same for every upgrade: "TechStation:",
    // radius 4, no range, the upgrade's own price, no upgrade needed.
    static const BuildingKind& GetKind();

    void Update(int dt) override;
    void Draw() override;
    void Die(int overkill) override;
    void PostLoad(float scale) override;
    void OnCompleted() override;
    // The building's recycling, then the upgrade is given up.
    void Recycle() override;

    int GetUpgrade() const { return m_upgrade; }
    bool GetIsApplied() const { return m_applied; }
    int GetIconGrow() const { return m_iconGrow; }
    float GetIconAngle() const { return m_iconAngle; }
    // The upgrade's research icon, looked up as the station is made.
    const CSprite* GetIcon() const { return m_icon; }

private:
    // Gives the upgrade up, if this station applied it.
    void Release();
    IMarineUpgradeManager* Upgrades() const;

    int m_upgrade;
    bool m_applied = false;
    float m_iconAngle;
    int m_iconGrowMax = kIconGrowMs;
    int m_iconGrow = 0;
    CSprite* m_icon = nullptr; // the texture manager's; looked up at construction
};
