#pragma once

#include "engine/NamedValueMap.h"

#include <functional>
#include <set>
#include <string>

class TiXmlElement;

// The game's tweakable values: named texts from the "constants" sections of
// the manifests and the files they include, read by name with a default of the
// caller's (typed lookups in CNamedValueMap). The process-wide store is
// GetInstance(); the game world's level parameters and rules are further
// instances of this class.
//
// Section form: "constant" (id, value) sets a name; "group" reads its children
// in place; "include" (text: an aliased file; debug="true" for debug-only
// files) reads another file's root as if it stood in place of the element, so
// later definitions override earlier ones.
//
// No lock: written on the main thread at start-up and by the resource loader
// while it runs, only read afterwards.
class CConstantManager : public CNamedValueMap
{
public:
    CConstantManager() = default;
    static CConstantManager& GetInstance();

    // How the store learns whether the application's named option "debug" is
    // set; the application installs it at start-up. Without one the option
    // counts as unset.
    static void SetDebugOptionQuery(std::function<bool()> query);

    // Reads a "constants" section; always true.
    bool Initialize(const TiXmlElement* section);
    void LoadXML(const TiXmlElement* element);
    // Reads one included file through the data-file reader. A file that is
    // already being read further up (an include cycle) is skipped with a log
    // line instead of recursing.
    void LoadIncludeFile(const std::string& path);

private:
    bool IsDebugOptionSet() const;

    // Includes being read right now, outermost first.
    std::set<std::string> m_openIncludes;
};

// The name of the manifest section the constants are read from.
const char* GetConstantsSectionName();
