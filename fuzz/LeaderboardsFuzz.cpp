// The leaderboard and achievement files of the Steam stand-in: loaded, every
// board found, paged in each view, a score uploaded and the result loaded
// again, which must give the same boards.
#include "FuzzScratch.h"

#include "online/SteamLeaderboard.h"
#include "platform/SteamClient.h"

#include <boost/filesystem/operations.hpp>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
void WriteScratchFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return;
    fwrite(data, 1, size, file);
    fclose(file);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzScratch& scratch = CFuzzScratch::Get();
    scratch.Reset();
    const std::string folder = scratch.GetFolder();
    WriteScratchFile(folder + "/" + CSteamLeaderboards::kFileName, data, size);
    WriteScratchFile(folder + "/" + CSteamLeaderboards::kFriendsFileName, data, size);

    CSteamLeaderboards service;
    service.SetPlayer(7, "Me");
    service.SetFolder(folder);
    std::vector<std::string> names;
    for (SteamLeaderboardHandle handle = 1; !service.GetLeaderboardName(handle).empty(); ++handle)
        names.push_back(service.GetLeaderboardName(handle));
    for (const std::string& name : names)
    {
        SteamLeaderboard board(service);
        board.FindOrCreate(name);
        service.RunCallbacks();
        board.QueueUpload(1000);
        for (int request = 0; request < 3; ++request)
            board.QueueDownload(request, -3, 3);
        for (int step = 0; step < 8; ++step)
        {
            board.Update();
            service.RunCallbacks();
        }
        for (int i = 0; i < board.GetEntryCount(); ++i)
            board.GetEntry(i);
    }

    CSteamLeaderboards again;
    again.SetPlayer(7, "Me");
    again.SetFolder(folder);
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (again.GetLeaderboardName(i + 1) != names[i])
        {
            fprintf(stderr, "board %zu did not load back as \"%s\"\n", i + 1, names[i].c_str());
            abort();
        }
    }

    // The same bytes as an achievement file, in the user folder of a client
    // whose data folder is the scratch folder.
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    CSteamClient probe;
    probe.Init();
    if (probe.GetFolder().empty())
        return 0;
    boost::system::error_code error;
    boost::filesystem::create_directories(probe.GetFolder(), error);
    WriteScratchFile(probe.GetFolder() + "/achievements.xml", data, size);
    CSteamClient client;
    client.Init();
    client.SetAchievement("FUZZ");
    client.StoreStats();
    return 0;
}
