// The campaign's progress as a profile stores it: the "CampaignActions"
// section read and replayed over a small campaign, whatever the actions say.
#include "FuzzScratch.h"

#include "frontend/CampaignModel.h"
#include "frontend/CampaignProgressLog.h"
#include "online/Profile.h"

#include <tinyxml.h>

namespace
{
// The records depend on each other: B needs A, and M needs both L and the research r. A's reward
// of 100 covers r's price of 60 and leaves 40.
const char kCampaign[] = "<Campaign>"
                         "<Operation><name>A</name><reward>Currency:100</reward><reward>UnlockResearch:r</reward>"
                         "</Operation><Operation><name>B</name><prereq>A</prereq><reward>VictoryScreen</reward>"
                         "</Operation><Lesson><name>L</name><reward>Currency:50</reward></Lesson>"
                         "<Lesson><name>M</name><prereq>L</prereq><techreq>r</techreq></Lesson>"
                         "<Research><id>r</id><price>60</price><exhaustable>true</exhaustable></Research>"
                         "</Campaign>";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TiXmlDocument section;
    const TiXmlElement* root = CFuzzScratch::Get().ParseDataFile("actions.xml", data, size, section);
    CProfile profile;
    profile.Parse("<Profile/>");
    // The parsed document owns root and deletes it on return, so the profile is handed a separate
    // clone. Input without a root skips this, and the replay runs on the empty profile.
    if (root != nullptr)
        profile.SetSection(static_cast<TiXmlElement*>(root->Clone()));
    CCampaignProgressLog log(profile);
    CCampaignModel model(log);
    TiXmlDocument campaign;
    campaign.Parse(kCampaign);
    // Loaded before LoadProgress, so that the replayed actions have records to act on.
    model.LoadCampaignDocument(campaign);
    model.RefreshLessonNodes();
    model.LoadProgress();
    // Gives 1 only when the currency is negative and the log holds more actions than the input has
    // bytes, otherwise 0.
    return model.GetCurrency() < 0 && log.GetActions().size() > size;
}
