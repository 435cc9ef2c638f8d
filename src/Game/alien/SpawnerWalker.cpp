#include "alien/SpawnerWalker.h"

#include "alien/BaseZombie.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "world/core/PointerTypes.h"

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

int ScaleSpawnerWalkerDamage(int amount, int type)
{
    if (type == DT_BURN)
        return amount / 3;
    if (type == DT_GRENADE)
        return amount * 10;
    if (type == DT_POISON)
        return static_cast<int>(static_cast<float>(amount) * 0.8f);
    return amount;
}
