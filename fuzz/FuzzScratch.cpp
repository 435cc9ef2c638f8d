/*
 * Keeps one folder per process, made on first use and removed at normal exit; an abort skips that
 * handler and leaves it behind. Write resets the shared aliases and cache before storing each
 * input. ParseDataFile builds on it, reading the file back through the DATA alias.
 */
#include "FuzzScratch.h"

#include "engine/FileHashChecker.h"
#include "engine/PathAliases.h"
#include "engine/XmlFile.h"

#include <boost/filesystem/operations.hpp>
#include <cstdio>
#include <cstdlib>
#include <tinyxml.h>
#include <unistd.h>

namespace
{
std::string TemporaryRoot()
{
    // Memory-backed when the machine has it: millions of inputs are written.
    if (access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    const char* tmp = getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

void RemoveFolder()
{
    boost::system::error_code ignored;
    boost::filesystem::remove_all(CFuzzScratch::Get().GetFolder(), ignored);
}
} // namespace

CFuzzScratch& CFuzzScratch::Get()
{
    // Never deleted, so the instance still exists when RemoveFolder asks for its folder at exit.
    static CFuzzScratch* instance = new CFuzzScratch();
    return *instance;
}

CFuzzScratch::CFuzzScratch()
{
    // mkdtemp replaces the six X's in place, so the pattern must be writable and afterwards holds
    // the real folder name.
    std::string pattern = TemporaryRoot() + "/krelvane-fuzz-XXXXXX";
    if (!mkdtemp(&pattern[0]))
    {
        perror("krelvane fuzz: cannot create a scratch folder");
        abort();
    }
    m_folder = pattern;
    atexit(RemoveFolder);
    Reset();
}

void CFuzzScratch::Reset()
{
    CPathAliases& aliases = CPathAliases::GetInstance();
    aliases.Clear();
    for (const char* alias : {"DATA", "ROOT", "USER"})
        aliases.SetAlias(alias, m_folder);
    FileHashChecker::GetInstance().ClearCache();
}

std::string CFuzzScratch::Write(const std::string& name, const uint8_t* data, size_t size)
{
    Reset();
    const std::string path = m_folder + "/" + name;
    FILE* file = fopen(path.c_str(), "wb");
    // An empty input skips fwrite and leaves an empty file; fclose is checked because buffered
    // bytes may only fail when flushed.
    if (!file || (size && fwrite(data, 1, size, file) != size) || fclose(file) != 0)
    {
        perror("krelvane fuzz: cannot write the input");
        abort();
    }
    return path;
}

const TiXmlElement* CFuzzScratch::ParseDataFile(const std::string& name, const uint8_t* data, size_t size,
                                                TiXmlDocument& document)
{
    Write(name, data, size);
    // Readers of hand-edited files use what a damaged document still holds.
    LoadXmlDataFile("DATA:" + name, document);
    return document.RootElement();
}
