// A player profile in the cloud: listed with the others (its player name read
// and cut), loaded, brought up to this version and saved back, and loaded
// once more from what was saved, which must be the same profile; a section
// saved into it must be the one the next load reads.
#include "FuzzScratch.h"

#include "online/Profile.h"
#include "online/ProfileStore.h"
#include "platform/SteamRemoteStorage.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzScratch& scratch = CFuzzScratch::Get();
    scratch.Reset();
    CSteamRemoteStorage& cloud = SteamRemoteStorage();
    const std::string folder = scratch.GetFolder() + "/cloud";
    cloud.SetFolder(folder);
    // The marker keeps the listing from copying the scratch folder's files.
    cloud.FileWrite("dummy.txt", "DEADBEEF", 8);
    cloud.FileWrite("profile1.xml", data, static_cast<int32_t>(size));

    std::map<std::string, std::string> files;
    ListProfiles(files);
    const std::string listedName = files["profile1.xml"];
    if (listedName.size() > kMaxProfileNameBytes)
    {
        fprintf(stderr, "a listed name of %zu bytes\n", listedName.size());
        abort();
    }

    CProfile& profile = CProfile::GetInstance();
    if (profile.Load("profile1.xml"))
    {
        const std::string uuid = profile.GetUUID();
        if (!profile.Load("profile1.xml") || profile.GetUUID() != uuid)
        {
            fprintf(stderr, "a saved profile did not load back with its UUID %s\n", uuid.c_str());
            abort();
        }
        // A section saved is the section the next load reads.
        auto* section = new TiXmlElement("CampaignActions");
        section->SetAttribute("saved", "yes");
        profile.SetSection(section);
        if (profile.Save())
        {
            const TiXmlElement* read =
                profile.Load("profile1.xml") ? profile.GetSection("CampaignActions") : nullptr;
            if (!read || !read->Attribute("saved"))
            {
                fprintf(stderr, "a saved section did not load back\n");
                abort();
            }
        }
    }
    profile.Load("");
    cloud.FileDelete("profile1.xml");
    return 0;
}
