/*
 * Keeps a map from alias to folder and turns aliased names into real paths. Load leads through
 * LoadXML to ParseAliases, which fills the map and sets USER last. For a lookup, ResolvePath
 * splits the name and GetAliasPath joins the parts; opening, comparing and containment checks
 * build on that. An empty path stands for "does not resolve" and is tested before use. The map
 * must be filled before names are looked up.
 */
#include "engine/PathAliases.h"

#include "engine/Log.h"
#include "engine/XmlFile.h"
#include "platform/UserFolders.h"

#include <algorithm>
#include <boost/filesystem/operations.hpp>
#include <tinyxml.h>

namespace
{
const char* const kAliasesFileName = "aliases.xml";
const char* const kUserAlias = "USER";

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::string ForwardSlashes(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// Joins like a path append, but never lets an absolute-looking relative part
// replace the folder: "/x" under DATA stays under DATA.
std::string Join(const std::string& folder, const std::string& relative)
{
    // The empty cases go first because front() and back() need at least one character. "a.xml"
    // under "Data" gives "Data/a.xml", and "/x" gives "Data/x"; a folder ending in a separator or
    // a colon gets no extra slash.
    if (relative.empty())
        return folder;
    if (folder.empty() || IsSeparator(relative.front()) || IsSeparator(folder.back()) || folder.back() == ':')
        return folder + relative;
    return folder + "/" + relative;
}
} // namespace

CPathAliases& CPathAliases::GetInstance()
{
    // Never deleted, so names still resolve while static objects are being destroyed.
    static CPathAliases* instance = new CPathAliases();
    return *instance;
}

bool CPathAliases::Load()
{
    // With an error_code a failing call does not throw, and the failure becomes a plain false.
    boost::system::error_code error;
    const boost::filesystem::path cwd = boost::filesystem::current_path(error);
    if (error)
        return false;
    return LoadXML(cwd / kAliasesFileName);
}

bool CPathAliases::LoadXML(const boost::filesystem::path& file)
{
    // Written for the record: at start-up the log is not open yet (it lives
    // under USER), and the caller reports the failure itself.
    TiXmlDocument document;
    if (!LoadXmlFileAtPath(file.string(), document))
    {
        CLog::GetInstance().Printf("CPathAliases: cannot load %s: %s", file.c_str(), document.ErrorDesc());
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "aliases")
    {
        CLog::GetInstance().Printf("CPathAliases: %s has no \"aliases\" root", file.c_str());
        return false;
    }
    return ParseAliases(root);
}

bool CPathAliases::ParseAliases(const TiXmlElement* root)
{
    boost::system::error_code error;
    const boost::filesystem::path cwd = boost::filesystem::current_path(error);
    return ParseAliases(root, cwd);
}

bool CPathAliases::ParseAliases(const TiXmlElement* root, const boost::filesystem::path& baseFolder)
{
    for (const TiXmlElement* alias = root->FirstChildElement("alias"); alias;
         alias = alias->NextSiblingElement("alias"))
    {
        const char* id = alias->Attribute("id");
        // An alias without an id cannot be looked up and is skipped; when an id occurs twice, the
        // later folder wins.
        if (!id || !*id)
            continue;
        // An alias without a folder names the working directory itself.
        const char* text = alias->GetText();
        m_aliases[id] = boost::filesystem::path(Join(baseFolder.string(), ForwardSlashes(text ? text : "")));
    }
    // USER is set after the loop so that it overrides an entry of that name in the file. Without a
    // save folder the entry is erased too, so USER is then undefined rather than pointing where
    // the file says.
    const boost::filesystem::path saveFolder = GetSaveFolder();
    if (saveFolder.empty())
    {
        m_aliases.erase(kUserAlias);
        return false;
    }
    m_aliases[kUserAlias] = saveFolder;
    return true;
}

bool CPathAliases::CreateSaveFolder()
{
    return CreateSaveFolderOnDisk();
}

void CPathAliases::SetAlias(const std::string& alias, const boost::filesystem::path& folder)
{
    m_aliases[alias] = folder;
}

boost::filesystem::path CPathAliases::GetAliasPath(const std::string& alias,
                                                   const std::string& relative) const
{
    const auto found = m_aliases.find(alias);
    if (found == m_aliases.end())
        return boost::filesystem::path();
    // Separators are converted after joining, which covers the alias folder as well: with DATA at
    // "/game/Data", "maps\a.xml" gives "/game/Data/maps/a.xml".
    return boost::filesystem::path(ForwardSlashes(Join(found->second.string(), relative)));
}

boost::filesystem::path CPathAliases::ResolvePath(const std::string& aliased) const
{
    const std::string::size_type colon = aliased.find(':');
    if (colon == std::string::npos)
        return boost::filesystem::path();
    // Later colons belong to the relative part: "DATA:x:y" looks up DATA with "x:y".
    return GetAliasPath(aliased.substr(0, colon), aliased.substr(colon + 1));
}

std::string CPathAliases::GetFileKey(const std::string& aliased) const
{
    const boost::filesystem::path resolved = ResolvePath(aliased);
    // Works on the text alone, so the file need not exist.
    return resolved.empty() ? aliased : resolved.lexically_normal().string();
}

bool CPathAliases::IsInsideRealFolder(const std::string& aliasedFile, const std::string& aliasedFolder) const
{
    const boost::filesystem::path file = ResolvePath(aliasedFile);
    const boost::filesystem::path folder = ResolvePath(aliasedFolder);
    if (file.empty() || folder.empty())
        return false;
    boost::system::error_code error;
    const boost::filesystem::path realFolder = boost::filesystem::canonical(folder, error);
    if (error)
        return false;
    // The part that exists, links followed; the rest as written.
    const boost::filesystem::path realFile = boost::filesystem::weakly_canonical(file, error);
    if (error)
        return false;
    // Compares whole path components, not characters: "/a/b" contains "/a/b/c" but not "/a/bc",
    // which a text prefix test would accept.
    auto filePart = realFile.begin();
    for (const boost::filesystem::path& part : realFolder)
    {
        if (filePart == realFile.end() || *filePart != part)
            return false;
        ++filePart;
    }
    // At least one component must remain, so the folder does not count as inside itself.
    return filePart != realFile.end();
}

FILE* CPathAliases::OpenFile(const std::string& aliased, const char* mode) const
{
    const boost::filesystem::path path = ResolvePath(aliased);
    if (path.empty())
        return nullptr;
    return fopen(path.c_str(), mode);
}

std::string GetRootPath(const std::string& relative)
{
    return CPathAliases::GetInstance().GetAliasPath("ROOT", relative).string();
}

FILE* OpenUserFile(const std::string& name, const char* mode)
{
    return CPathAliases::GetInstance().OpenFile(std::string(kUserAlias) + ":" + name, mode);
}
