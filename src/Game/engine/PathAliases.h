#pragma once

#include <boost/filesystem/path.hpp>
#include <cstdio>
#include <map>
#include <string>

class TiXmlElement;

// Every data and user file is named "ALIAS:relative/path". The installation's
// aliases (DATA, ROOT, ...) come from "aliases.xml" in the working directory;
// USER is always the per-user save folder, whatever that file says.
//
// Filled once on the main thread at start-up, read without a lock afterwards.
//
// Paths come back in forward-slash form: a backslash in a relative path (as
// in "Data\atlases_preload\atlases.xml") is a folder separator here, so that
// names written for either platform resolve the same way.
class CPathAliases
{
public:
    static CPathAliases& GetInstance();

    // --- loading -----------------------------------------------------------
    // LoadXML of "aliases.xml" in the working directory.
    bool Load();
    // False when the file cannot be read, is not XML or its root is not
    // "aliases"; the map is then left as it was.
    bool LoadXML(const boost::filesystem::path& file);
    // Reads the "alias" children of root (folders relative to baseFolder, the
    // working directory by default), then sets USER. False only when the save
    // folder cannot be found; the aliases read stay.
    bool ParseAliases(const TiXmlElement* root);
    bool ParseAliases(const TiXmlElement* root, const boost::filesystem::path& baseFolder);
    // Creates the save folder (and the folders above it) on disk; existing
    // folders are fine. False (logged) when it cannot be made.
    bool CreateSaveFolder();

    // Sets one alias directly (tools and tests); replaces any earlier one.
    void SetAlias(const std::string& alias, const boost::filesystem::path& folder);
    bool HasAlias(const std::string& alias) const { return m_aliases.count(alias) != 0; }
    void RemoveAlias(const std::string& alias) { m_aliases.erase(alias); }
    void Clear() { m_aliases.clear(); }

    // --- resolving ---------------------------------------------------------
    // The alias folder joined with the relative path; empty for an undefined
    // alias. Names are case-sensitive. Nothing is normalised: ".." passes.
    boost::filesystem::path GetAliasPath(const std::string& alias, const std::string& relative) const;
    // Splits at the first colon; empty without a colon or for an undefined
    // alias (so "C:\x" names the undefined alias C).
    boost::filesystem::path ResolvePath(const std::string& aliased) const;
    // One text per file, whatever the spelling: the resolved path in lexical
    // normal form, so "DATA:a.xml", "DATA:./a.xml", "DATA:.//a.xml" and
    // "DATA:x/../a.xml" give the same key (the name itself when it does not
    // resolve). Readers that follow includes compare these to stop cycles.
    // Links are not followed.
    std::string GetFileKey(const std::string& aliased) const;
    // Whether the file the aliased name resolves to lies, once every link on
    // the way is followed, inside the folder the other aliased name resolves
    // to (also followed). A name a level gives may pass every rule of spelling
    // and still reach elsewhere through a folder that is a link. False when
    // either does not resolve or the folder does not exist. Of a file that
    // does not exist, the part of its path that does is followed.
    bool IsInsideRealFolder(const std::string& aliasedFile, const std::string& aliasedFolder) const;
    // fopen of the resolved name; null when it does not resolve or open.
    FILE* OpenFile(const std::string& aliased, const char* mode) const;

private:
    CPathAliases() = default;

    std::map<std::string, boost::filesystem::path> m_aliases;
};

// ROOT joined with the path as a plain string; empty when ROOT is undefined.
std::string GetRootPath(const std::string& relative);
// A file in the save folder: OpenFile("USER:" + name).
FILE* OpenUserFile(const std::string& name, const char* mode);
