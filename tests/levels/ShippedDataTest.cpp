// The data files the game ships against the code that reads them: a file
// no manifest includes is never read, a price no file sets makes its
// research free from the start of every level, and a checked file that is
// not shipped marks every install as modified.
#include "engine/ConstantManager.h"
#include "engine/FileHashChecker.h"
#include "human/MarineUpgradeManager.h"
#include "support/AliasScope.h"
#include "world/contracts/MarineUpgrade.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The research a tech station sells: the upgrades it can be built for.
constexpr int kFirstStationUpgrade = MU_MINI_GRENADES;
constexpr int kLastStationUpgrade = MU_CHOPPER;
} // namespace

TEST(ShippedDataTest, EveryConstantsFileIsIncludedByAManifest)
{
    // The sources of the game folder: the built copy keeps files since removed.
    const fs::path data = fs::path(KRELVANE_SOURCE_DIR) / "game" / "Data";
    const std::string manifests = ReadWhole(data / "preload.xml") + ReadWhole(data / "resources.xml");
    int files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data / "includes"))
    {
        if (entry.path().extension() != ".xml")
            continue;
        ++files;
        const std::string name = "DATA:" + fs::relative(entry.path(), data).generic_string();
        EXPECT_NE(std::string::npos, manifests.find(">" + name + "</include>")) << name << " is read by nobody";
    }
    EXPECT_GT(files, 0) << "no constants files found under " << data;
}

TEST(ShippedDataTest, EveryStationResearchIsPricedSoNoneStartsDone)
{
    CAliasScope dataAlias("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    FileHashChecker::GetInstance().ClearCache();
    TiXmlDocument manifest;
    ASSERT_TRUE(manifest.LoadFile(KRELVANE_GAME_DIR "/Data/preload.xml"));
    CConstantManager::GetInstance().Initialize(manifest.RootElement()->FirstChildElement("constants"));
    for (int id = kFirstStationUpgrade; id <= kLastStationUpgrade; ++id)
    {
        const MarineUpgrade upgrade = CMarineUpgradeManager::GetUpgradeInfo(id);
        SCOPED_TRACE(upgrade.m_name);
        EXPECT_GT(upgrade.m_bpCost, 0);
        EXPECT_EQ(MUS_INACTIVE, upgrade.m_status);
    }
    CConstantManager::GetInstance().Clear();
}

TEST(ShippedDataTest, EveryFileTheIntegrityTableNamesIsShipped)
{
    const fs::path data = fs::path(KRELVANE_SOURCE_DIR) / "game" / "Data";
    std::ifstream table(fs::path(KRELVANE_SOURCE_DIR) / "tools" / "datahash" / "checked_files.txt");
    ASSERT_TRUE(table.good());
    const std::string prefix = "DATA:";
    int names = 0;
    std::string line;
    while (std::getline(table, line))
    {
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        ++names;
        EXPECT_TRUE(fs::is_regular_file(data / line.substr(prefix.size()))) << line << " is not shipped";
    }
    EXPECT_GT(names, 100);
}
