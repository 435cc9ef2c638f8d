#pragma once

#include <string>
#include <tinyxml.h>

// The player profile in use: one XML document per player, kept in the Steam
// cloud as "profileN.xml" (root "Profile" with "Name", "UUID", "version" and
// the sections other parts keep in it, such as "KeyBindings" and
// "CampaignActions"). One per process, main thread only.
//
// A load that fails leaves no document and no file name behind, so nothing a
// caller does afterwards can save an empty profile over a player's file.
class CProfile : public TiXmlDocument
{
public:
    static CProfile& GetInstance();
    // The section holding the player's key bindings.
    static constexpr const char* kKeyBindingsSection = "KeyBindings";
    CProfile() = default;

    // Reads the cloud file, brings it up to this version (UUID, version text,
    // default key bindings) and saves it when that changed it. Of root
    // children that share a name only the first is kept (logged): it is the
    // one every reader takes and SetSection replaces. False (logged)
    // for a missing, short, oversized, damaged or rootless file, and for one
    // whose root is not "Profile", which is left untouched.
    bool Load(const std::string& fileName);
    // Writes the document to the cloud under its file name. False (logged)
    // when there is no loaded profile, when the printed document would be
    // longer than a profile may be (kMaxProfileBytes: the next load would
    // refuse the whole file), or when the write failed; the stored file is
    // then unchanged.
    bool Save();
    // The last Save was refused because the document had grown too long.
    bool WasLastSaveTooLong() const { return m_lastSaveTooLong; }

    // The first child element of the root with that name; null when none.
    TiXmlElement* GetSection(const std::string& name);
    // Takes ownership; replaces the first child of that name (only the first),
    // or appends. Without a root the element is dropped and false returned.
    bool SetSection(TiXmlElement* element);

    std::string GetName() const { return m_name; }
    std::string GetFileName() const { return m_fileName; }
    std::string GetUUID() const { return m_uuid; }
    // The stored version was older than "1.00" at the last load.
    bool IsOldVersion() const { return m_oldVersion; }

    // Raises the version text, adds missing default key bindings; true when
    // the document changed.
    bool Upgrade();

private:
    void Forget();

    std::string m_fileName;
    std::string m_name;
    std::string m_uuid;
    bool m_oldVersion = false;
    bool m_lastSaveTooLong = false;
};
