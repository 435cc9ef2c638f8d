/*
 * Passes the refresh on to the world's campaign buffs service, if there is one.
 */
#include "world/CampaignBuffs.h"

#include "world/EntityWorld.h"
#include "world/WorldServices.h"

void RefreshAvailableButtons(IEntityWorld& world)
{
    if (ICampaignBuffs* buffs = world.GetServices().Find<ICampaignBuffs>())
        buffs->RefreshAvailableButtons();
}
