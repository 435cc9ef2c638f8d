/*
 * Stores player profiles as numbered XML files in Steam's cloud storage, and finds, reads, names,
 * creates and deletes them there. Nothing is cached: each operation asks the cloud again, so the
 * stored files are the one shared state. Names already in use are gathered into a set, and a new
 * profile takes the lowest number missing from it. Files from the user folder come in by two
 * paths: a listing that finds the cloud empty copies them under their own names, while the
 * explicit import gives them new numbers.
 */
#include "online/ProfileStore.h"

#include "engine/Log.h"
#include "engine/PathAliases.h"
#include "engine/StringUtil.h"
#include "engine/Version.h"
#include "engine/XmlFile.h"
#include "platform/SteamRemoteStorage.h"

#include <algorithm>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem.hpp>
#include <boost/uuid/name_generator_sha1.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <set>
#include <tinyxml.h>
#include <vector>

namespace fs = boost::filesystem;

namespace
{
// This file's presence makes the cloud's file count non-zero, which is what stops ListProfiles
// from copying the local profiles again. Its name fails IsProfileFileName, so it is not taken for
// a profile.
const char* const kMarkerFile = "dummy.txt";
const char kMarkerBytes[] = "DEADBEEF";

std::string ProfileFileName(int number)
{
    return "profile" + std::to_string(number) + ".xml";
}

// Gaps are filled first: with profile1.xml and profile3.xml taken the result is profile2.xml. An
// empty string means every number up to kMaxProfileNumber is in use, and callers must check for it
// before writing.
std::string LowestFreeName(const std::set<std::string>& taken)
{
    for (int n = 1; n <= kMaxProfileNumber; ++n)
    {
        if (!taken.count(ProfileFileName(n)))
            return ProfileFileName(n);
    }
    return std::string();
}

void WriteMarker()
{
    // The length 8 leaves out the array's terminating zero.
    SteamRemoteStorage().FileWrite(kMarkerFile, kMarkerBytes, 8);
}

// The profiles an older build kept in the user folder (not in subfolders),
// each with its bytes; files that do not open are skipped.
std::vector<std::pair<std::string, std::string>> LocalProfiles()
{
    std::vector<std::pair<std::string, std::string>> found;
    const fs::path folder = CPathAliases::GetInstance().GetAliasPath("USER", ".");
    if (folder.empty())
        return found;
    std::vector<std::string> names;
    boost::system::error_code error;
    // The error_code forms keep Boost from throwing: a folder that is missing or cannot be read
    // ends the walk, and the names gathered until then are still used.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        boost::system::error_code statError;
        const std::string name = it->path().filename().string();
        if (!fs::is_regular_file(it->status(statError)) || it->path().extension() != ".xml" ||
            !boost::starts_with(name, "profile"))
            continue;
        // Measuring first keeps a huge file from being opened at all; a file whose size cannot be
        // read is dropped here as well.
        const uintmax_t size = fs::file_size(it->path(), statError);
        if (statError || size > static_cast<uintmax_t>(kMaxProfileBytes))
        {
            CLog::GetInstance().Printf(
                "Profiles: the local file %s is not a profile (over %lld bytes); not copied", name.c_str(),
                static_cast<long long>(kMaxProfileBytes));
            continue;
        }
        names.push_back(name);
    }
    // The walk's own order is the file system's; this keeps imports repeatable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        FILE* file = CPathAliases::GetInstance().OpenFile("USER:" + name, "rb");
        if (!file)
            continue;
        // The loop stops soon after the limit is passed, so at most one buffer beyond
        // kMaxProfileBytes is held. The check after it then drops the whole file instead of
        // keeping a cut-off document; a file of exactly the limit is kept.
        std::string bytes;
        char buffer[4096];
        size_t read;
        // The file may have grown since it was measured.
        while ((read = fread(buffer, 1, sizeof buffer, file)) > 0 &&
               bytes.size() <= static_cast<size_t>(kMaxProfileBytes))
            bytes.append(buffer, read);
        fclose(file);
        if (bytes.size() <= static_cast<size_t>(kMaxProfileBytes))
            found.emplace_back(name, bytes);
    }
    return found;
}

// The profile file names in the cloud, index by index, the count asked again
// after every file; count is the last one asked.
std::set<std::string> CloudProfileNames(int32_t& count)
{
    CSteamRemoteStorage& cloud = SteamRemoteStorage();
    std::set<std::string> names;
    // The count covers every cloud file, the marker included, not just profiles. Asking it on each
    // pass keeps the index in range if the number of files changes during the walk.
    for (int32_t i = 0; i < (count = cloud.GetFileCount()); ++i)
    {
        int64_t size = 0;
        const std::string name = cloud.GetFileNameAndSize(i, size);
        if (IsProfileFileName(name))
            names.insert(name);
    }
    return names;
}

std::set<std::string> CloudProfileNames()
{
    int32_t count = 0;
    return CloudProfileNames(count);
}

// The profiles a listing shows: the store's own names first, then any other
// profile file in name order, kMaxProfileNumber in all.
std::vector<std::string> ListedProfileNames(const std::set<std::string>& profiles)
{
    // The order decides which names survive the limit, not how they are shown, since ListProfiles
    // puts them into a map sorted by name. A file such as "profile_old.xml" gets a place only when
    // the numbered ones leave room.
    std::vector<std::string> listed;
    for (int n = 1; n <= kMaxProfileNumber; ++n)
    {
        if (profiles.count(ProfileFileName(n)))
            listed.push_back(ProfileFileName(n));
    }
    for (const std::string& name : profiles)
    {
        if (listed.size() >= static_cast<size_t>(kMaxProfileNumber))
            break;
        if (std::find(listed.begin(), listed.end(), name) == listed.end())
            listed.push_back(name);
    }
    if (profiles.size() > listed.size())
        CLog::GetInstance().Printf("Profiles: the cloud holds %d profile files; %d of them are listed",
                                   static_cast<int>(profiles.size()), static_cast<int>(listed.size()));
    return listed;
}

// The caller owns the returned element until it links it into a parent, which then deletes it.
TiXmlElement* TextElement(const char* name, const std::string& text)
{
    auto* element = new TiXmlElement(name);
    element->LinkEndChild(new TiXmlText(text));
    return element;
}
} // namespace

// Case matters and no number is required, so "profile_old.xml" passes too. Such a file counts
// towards the import limit but occupies none of the numbers LowestFreeName hands out.
bool IsProfileFileName(const std::string& name)
{
    return boost::starts_with(name, "profile") && boost::ends_with(name, ".xml");
}

// text is assigned only after a complete read, so on failure the caller's string is unchanged. An
// empty file succeeds with an empty text, and a read shorter than the reported size counts as a
// failure.
bool ReadCloudFile(const std::string& fileName, std::string& text)
{
    CSteamRemoteStorage& cloud = SteamRemoteStorage();
    if (!cloud.FileExists(fileName))
        return false;
    const int64_t size = cloud.GetFileSize(fileName);
    if (size > kMaxProfileBytes)
    {
        CLog::GetInstance().Printf(
            "Profiles: the cloud file %s has %lld bytes, more than a profile holds; not read",
            fileName.c_str(), static_cast<long long>(size));
        return false;
    }
    std::string buffer(static_cast<size_t>(size), '\0');
    if (size > 0 && cloud.FileRead(fileName, &buffer[0], static_cast<int32_t>(size)) != size)
        return false;
    text = std::move(buffer);
    return true;
}

// GetText sees only a text that is the element's first child, so a name behind a comment reads as
// empty.
std::string ReadProfileName(const TiXmlDocument& document)
{
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != kProfileRootElement)
        return std::string();
    const TiXmlElement* name = root->FirstChildElement("Name");
    const char* text = name ? name->GetText() : nullptr;
    return text ? CutUtf8(text, kMaxProfileNameBytes) : "";
}

// A file that cannot be read or parsed gives an empty name, so ListProfiles still lists it, with
// no player name beside it.
std::string ReadCloudProfileName(const std::string& fileName)
{
    std::string text;
    if (!ReadCloudFile(fileName, text))
        return std::string();
    TiXmlDocument document;
    if (!ParseXmlText(text.c_str(), document))
        return std::string();
    return ReadProfileName(document);
}

int ListProfiles(std::map<std::string, std::string>& files)
{
    files.clear();
    CSteamRemoteStorage& cloud = SteamRemoteStorage();
    // Only a cloud without a single file triggers this copy. The marker is written even when there
    // was nothing to copy, so the next listing skips the step.
    if (cloud.GetFileCount() == 0)
    {
        for (const auto& local : LocalProfiles())
            cloud.FileWrite(local.first, local.second.data(), static_cast<int32_t>(local.second.size()));
        WriteMarker();
    }
    int32_t count = 0;
    for (const std::string& name : ListedProfileNames(CloudProfileNames(count)))
        files[name] = ReadCloudProfileName(name);
    // This is the number of all cloud files, not the size of the map: a cloud holding just the
    // marker gives 1 and an empty map.
    return static_cast<int>(count);
}

// CProfile::Save measures this text against kMaxProfileBytes and then writes it, so indentation
// and line breaks count towards the limit.
std::string PrintProfileDocument(const TiXmlDocument& document)
{
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    document.Accept(&printer);
    return printer.Str();
}

// The name is hashed within a fresh random namespace, so two players of the same name, or two
// calls for one player, get different ids.
std::string GenerateProfileUUID(const std::string& playerName)
{
    boost::uuids::random_generator random;
    boost::uuids::name_generator_sha1 named(random());
    return boost::uuids::to_string(named(playerName));
}

std::string CreateProfile(const std::string& playerName)
{
    std::map<std::string, std::string> listed;
    // Called for its copying, not its result: once the new profile is written the cloud is no
    // longer empty, and a later listing would skip the local files. With a local profile1.xml
    // copied first, the new profile becomes profile2.xml.
    ListProfiles(listed);
    // Every profile name counts as taken, listed or not.
    const std::string fileName = LowestFreeName(CloudProfileNames());
    if (fileName.empty())
    {
        CLog::GetInstance().Printf("CreateProfile: all %d profile names are taken", kMaxProfileNumber);
        return std::string();
    }
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    // No key bindings are written here; CProfile::Upgrade adds the default ones at the first load.
    auto* root = new TiXmlElement(kProfileRootElement);
    root->LinkEndChild(TextElement("Name", playerName));
    root->LinkEndChild(TextElement("UUID", GenerateProfileUUID(playerName)));
    root->LinkEndChild(TextElement("version", GetVersionString()));
    document.LinkEndChild(root);
    const std::string text = PrintProfileDocument(document);
    if (!SteamRemoteStorage().FileWrite(fileName, text.data(), static_cast<int32_t>(text.size())))
    {
        CLog::GetInstance().Printf("CreateProfile: writing %s failed", fileName.c_str());
        return std::string();
    }
    return fileName;
}

// The number becomes free for the next new profile. A CProfile loaded from this file is not
// touched and keeps its document and file name.
bool DeleteProfile(const std::string& fileName)
{
    return SteamRemoteStorage().FileDelete(fileName);
}

int ImportLocalProfiles()
{
    CSteamRemoteStorage& cloud = SteamRemoteStorage();
    std::set<std::string> taken = CloudProfileNames();
    // Profiles already in the cloud count towards the limit: with two places left, at most two
    // files are copied.
    int count = static_cast<int>(taken.size());
    if (count >= kMaxImportedProfiles)
        return 0;
    int copied = 0;
    // Local names are not kept, so no cloud profile is overwritten. The files come in byte order,
    // where "profile10.xml" precedes "profile2.xml": with no profiles in the cloud, the first
    // becomes profile1.xml and the second profile2.xml.
    for (const auto& local : LocalProfiles())
    {
        const std::string name = LowestFreeName(taken);
        if (name.empty())
            continue;
        if (!cloud.FileWrite(name, local.second.data(), static_cast<int32_t>(local.second.size())))
            continue;
        // A name is taken only once its write succeeded, so after a failure the next file tries
        // the same number.
        taken.insert(name);
        ++copied;
        if (++count >= kMaxImportedProfiles)
            break;
    }
    WriteMarker();
    return copied;
}
