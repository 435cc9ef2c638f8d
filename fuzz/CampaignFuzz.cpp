// The campaign file: every record read, and the campaign played through as
// far as the file lets it (every node completed, every item bought, the
// unlock word), so rewards naming anything at all are run.
#include "FuzzScratch.h"

#include "frontend/CampaignModel.h"
#include "frontend/CampaignProgressLog.h"
#include "mission/Operation.h"
#include "mission/ResearchItem.h"
#include "online/Profile.h"

namespace
{
// Rewards can open lesson nodes without end only as far as the lessons go;
// the bound keeps a file of many chained lessons quick.
const size_t kMaxCompletions = 256;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzScratch::Get().Write("campaign.xml", data, size);
    // No profile loaded: every save is refused, as for a player whose disk
    // is full, and nothing is written.
    CProfile profile;
    CCampaignProgressLog log(profile);
    CCampaignModel model(log);
    if (!model.LoadCampaign("DATA:campaign.xml"))
        return 0;
    model.RefreshLessonNodes();
    model.LoadProgress();
    size_t completed = 0;
    for (size_t i = 0; i < model.GetOperations().size() && completed < kMaxCompletions; ++i, ++completed)
        model.CompleteOperation(*model.GetOperations()[i], true);
    model.CheatUnlock(true);
    for (const auto& item : model.GetResearch())
        model.PurchaseResearch(*item, true);
    size_t params = 0;
    for (const auto& operation : model.GetOperations())
        params += model.MakeLaunchParams(*operation).GetParam("MissionName").size();
    return params == static_cast<size_t>(-1);
}
