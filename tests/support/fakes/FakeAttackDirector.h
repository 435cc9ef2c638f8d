#pragma once

#include "world/contracts/AttackDirector.h"
#include "world/core/EHandle.h"

// The aliens' attack director on plain fields: the target and the alien
// point it answers (held by handle, so a removed entity is answered as
// none), the burrowing site with the search cost it reports, and counts of
// the questions asked.
class CFakeAttackDirector : public IAttackDirector
{
public:
    void UpdateAlienAttacks(int) override {}
    CEntity* GetZombieAttackEntity() override
    {
        ++targetQuestions;
        return target.GetPtr();
    }
    CEntity* GetZombieAttackSpawnEntity(unsigned minimumLevel, const vect2f&, bool) override
    {
        lastMinimumLevel = static_cast<int>(minimumLevel);
        return source.GetPtr();
    }
    void FindBurrowingHiveSite(vect2f& position) override
    {
        ++siteSearches;
        position = site;
    }
    void StartCaptureAlert() override {}
    int GetCaptureAlertCountdown() const override { return 0; }

    EHandle<> target;
    EHandle<> source;
    vect2f site;
    int targetQuestions = 0;
    int siteSearches = 0;
    int lastMinimumLevel = -1;
};
