#include "alien/SpawnerWalker.h"

#include "alien/BaseZombie.h"
#include "world/EntityConstants.h"
#include "world/EntityWorld.h"
#include "world/PointerTypes.h"

namespace
{
constexpr float kWalkerMass = 2.0f;
constexpr int kWalkerDrawLayer = 8;
constexpr int kWalkerPoisonPeriodMs = 4000;
constexpr float kWalkerThreat = 150.0f;
} // namespace

void SetUpSpawnerWalker(CBaseZombie& walker, IEntityWorld* world, const char* animationSet)
{
    walker.SetMass(kWalkerMass);
    walker.SetDrawLayer(kWalkerDrawLayer);
    walker.SetDeathNoticeKind(DNK_OTHER);
    walker.SetPoisonPeriod(kWalkerPoisonPeriodMs);
    walker.SetImmunity(DT_GRENADE, false);
    walker.SetBaseThreat(kWalkerThreat);
    walker.SetAnimationSet(animationSet);
    if (world)
        world->AddPointerNotice(&walker, PNT_ALIEN_DANGER);
}
