#include "world/script/ScriptFileRule.h"

#include "engine/PathAliases.h"

#include <cstring>

bool HasParentFolderPart(const std::string& name)
{
    const size_t colon = name.find(':');
    size_t start = colon == std::string::npos ? 0 : colon + 1;
    while (start <= name.size())
    {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

namespace
{
// The folder (an aliased name) whose spelling admits the name, or the empty
// text when none does.
std::string AdmittingFolder(const std::string& levelFile, const std::string& name)
{
    if (HasParentFolderPart(name))
        return std::string();
    static const char* const kDataFolders[] = {"DATA:", "ROOT:Data/", "ROOT:Data\\"};
    for (const char* folder : kDataFolders)
    {
        if (name.compare(0, std::strlen(folder), folder) == 0)
            return folder;
    }
    const size_t slash = levelFile.find_last_of("/\\");
    if (slash == std::string::npos || name.size() <= slash)
        return std::string();
    // Either slash separates folders.
    auto separator = [](char c) { return c == '/' || c == '\\'; };
    for (size_t i = 0; i <= slash; ++i)
    {
        if (name[i] != levelFile[i] && !(separator(name[i]) && separator(levelFile[i])))
            return std::string();
    }
    return levelFile.substr(0, slash + 1);
}
} // namespace

bool IsScriptFileAllowed(const std::string& levelFile, const std::string& name)
{
    const std::string folder = AdmittingFolder(levelFile, name);
    // Spelt right is not enough: a folder on the way may be a link that
    // leads out of the one that admits the name.
    return !folder.empty() && CPathAliases::GetInstance().IsInsideRealFolder(name, folder);
}
