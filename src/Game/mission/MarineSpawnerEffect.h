#pragma once

#include "engine/ClampedCounter.h"
#include "mission/BaseSpawnerEffect.h"

#include <memory>
#include <vector>

class CRandomGenerator;

// The clone strike: five infested copies of the player's marines burst out
// of an alien point and storm the aliens' target, fanned out around it.
// Between attacks it keeps a roster of the squad's weapons (at most five,
// the dearest squad it has seen, mostly) for the clones to carry.
// "CMarineSpawnerEffect", made by the mutation manager. Main thread.
class CMarineSpawnerEffect : public CBaseSpawnerEffect
{
public:
    explicit CMarineSpawnerEffect(IEntityWorld* world);
    ~CMarineSpawnerEffect() override;

    void Update(int dt) override;

    int GetMutationType() const override;
    // The last clone.
    CEntity* SpawnAttacker(CEntity* sourcePoint, CEntity* target, const CPath* path,
                           CPathLights* lights) override;
    const char* GetWarningText() const override { return "Clone Attack Imminent"; }

    const std::vector<int>& GetRoster() const { return m_roster; }

    static constexpr int kPeriodMs = 170000;
    static constexpr int kWarningMs = 15000;
    static constexpr int kClones = 5;
    static constexpr int kRosterMs = 10000;

private:
    // Takes the squad's weapons as the new roster when the roster is short,
    // or, mostly, when the squad's weapons are worth more.
    void RefreshRoster();
    int RosterValue(const std::vector<int>& roster) const;

    std::vector<int> m_roster;
    CClampedCounter m_rosterTimer{kRosterMs, 0};
    // Which weapons of a larger squad are left out: drawn apart from the
    // simulation, seeded from the clock on first use.
    std::unique_ptr<CRandomGenerator> m_dropRandom;
};
