// The installation's "aliases.xml", and names resolved through what it set.
#include "FuzzScratch.h"

#include "engine/PathAliases.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = CFuzzScratch::Get().Write("aliases.xml", data, size);
    CPathAliases& aliases = CPathAliases::GetInstance();
    aliases.LoadXML(path);
    for (const char* name : {"DATA:x.xml", "ROOT:a/../b", "USER:pref.xml", "x", ":"})
        aliases.ResolvePath(name);
    return 0;
}
