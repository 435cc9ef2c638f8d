#include "effects/TouchedEnemies.h"

#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/SpatialGrid.h"

#include <vector>

void VisitTouchedEnemies(CEntity& effect, const std::function<bool(CEntity&)>& visit)
{
    IEntityWorld* world = effect.GetWorld();
    if (!world)
        return;
    // Borrowed and given back, so a steady battle allocates nothing and a
    // visit that leads to another query still has a list of its own.
    static std::vector<CEntity*> spare;
    std::vector<CEntity*> candidates;
    candidates.swap(spare);
    candidates.clear();
    world->GetSpatialGrid().QueryCircle(effect.GetPos(), effect.GetRadius(), candidates);
    for (CEntity* other : candidates)
    {
        if (other == &effect || effect.GetIsFriendlyWith(other) || !other->HasFlag(EF_SHOOTABLE) ||
            other->GetIsDead())
            continue;
        const float reach = effect.GetRadius() + other->GetRadius();
        if (other->DistanceSqTo(effect.GetPos()) > reach * reach)
            continue;
        if (!visit(*other))
            break;
    }
    candidates.swap(spare);
}
