/*
 * Passes a button rebuild on to the campaign buffs, looked up afresh each call.
 */
#include "world/contracts/CampaignBuffs.h"

#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

void RefreshAvailableButtons(IEntityWorld& world)
{
    if (ICampaignBuffs* buffs = world.GetServices().Find<ICampaignBuffs>())
        buffs->RefreshAvailableButtons();
}
