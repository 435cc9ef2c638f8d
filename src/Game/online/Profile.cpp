#include "online/Profile.h"

#include "engine/Log.h"
#include "engine/PathAliases.h"
#include "engine/StringUtil.h"
#include "engine/Version.h"
#include "engine/XmlFile.h"
#include "online/ProfileStore.h"
#include "platform/SteamRemoteStorage.h"

#include <set>

namespace
{
const char* const kUUIDElement = "UUID";
const char* const kVersionElement = "version";
const char* const kDefaultKeyBindingsFile = "def_keybinds.xml";
// Profiles from before this version were written by the beta.
const char* const kFirstReleaseVersion = "1.00";

// The element's first text, past any comment or markup a hand edit put
// before it: TinyXML's GetText sees only a text that comes first, and a
// value it missed would be made anew (and saved) at every load.
std::string ElementText(const TiXmlElement* element)
{
    for (const TiXmlNode* child = element ? element->FirstChild() : nullptr; child;
         child = child->NextSibling())
    {
        if (const TiXmlText* text = child->ToText())
            return text->ValueStr();
    }
    return "";
}

// Makes the text the element's only content, so that the next load reads
// exactly it.
void SetElementText(TiXmlElement* element, const std::string& text)
{
    element->Clear();
    element->LinkEndChild(new TiXmlText(text));
}

// Every reader of a profile takes the first child of a name, and SetSection
// replaces only the first: with a second one behind it, each save went into
// the section the next load reads past, and the player's progress stayed at
// the old one. The later copies were never read, so dropping them loses
// nothing the game showed.
void DropRepeatedSections(TiXmlElement& root, const std::string& fileName)
{
    std::set<std::string> seen;
    int dropped = 0;
    std::string firstDropped;
    TiXmlElement* child = root.FirstChildElement();
    while (child)
    {
        TiXmlElement* next = child->NextSiblingElement();
        if (!seen.insert(child->ValueStr()).second)
        {
            if (dropped++ == 0)
                firstDropped = child->ValueStr();
            root.RemoveChild(child);
        }
        child = next;
    }
    if (dropped > 0)
        CLog::GetInstance().Printf("CProfile: %s repeats %d sections (the first \"%s\"); only the first of "
                                   "each name is kept",
                                   fileName.c_str(), dropped,
                                   CutUtf8(firstDropped, kMaxProfileNameBytes).c_str());
}
} // namespace

CProfile& CProfile::GetInstance()
{
    static CProfile* instance = new CProfile();
    return *instance;
}

void CProfile::Forget()
{
    Clear();
    m_fileName.clear();
    m_name.clear();
    m_uuid.clear();
    m_oldVersion = false;
}

bool CProfile::Load(const std::string& fileName)
{
    CLog& log = CLog::GetInstance();
    std::string text;
    if (!ReadCloudFile(fileName, text))
    {
        log.Printf("CProfile: cannot read the profile %s", fileName.c_str());
        Forget();
        return false;
    }
    // Parsed aside, so a damaged file leaves nothing half-read behind.
    TiXmlDocument parsed;
    if (!ParseXmlText(text.c_str(), parsed) || !parsed.RootElement())
    {
        log.Printf("CProfile: the profile %s is damaged (%s)", fileName.c_str(),
                   parsed.Error() ? parsed.ErrorDesc() : "no root element");
        Forget();
        return false;
    }
    if (parsed.RootElement()->ValueStr() != kProfileRootElement)
    {
        // Some other XML file under a profile's name: loading it would write
        // a UUID and key bindings into it.
        log.Printf("CProfile: %s is not a profile (its root is \"%s\"); left as it is", fileName.c_str(),
                   CutUtf8(parsed.RootElement()->ValueStr(), kMaxProfileNameBytes).c_str());
        Forget();
        return false;
    }
    Forget();
    static_cast<TiXmlDocument&>(*this) = parsed;
    m_fileName = fileName;
    TiXmlElement* root = RootElement();
    DropRepeatedSections(*root, fileName);
    m_name = ReadProfileName(*this);

    bool addedUUID = false;
    TiXmlElement* uuid = root->FirstChildElement(kUUIDElement);
    m_uuid = ElementText(uuid);
    if (m_uuid.empty())
    {
        // An empty "UUID" is as good as none: the world reports under it.
        m_uuid = GenerateProfileUUID(m_name);
        if (!uuid)
            uuid = static_cast<TiXmlElement*>(root->LinkEndChild(new TiXmlElement(kUUIDElement)));
        SetElementText(uuid, m_uuid);
        addedUUID = true;
    }
    const bool changed = Upgrade();
    if (changed || addedUUID)
        Save();
    return true;
}

bool CProfile::Upgrade()
{
    TiXmlElement* root = RootElement();
    if (!root)
        return false;
    bool changed = false;
    TiXmlElement* version = root->FirstChildElement(kVersionElement);
    const std::string stored = version ? ElementText(version) : "0.00";
    // Byte by byte, a prefix before the longer text: the program writes its
    // versions zero-padded ("1.02.2"), so this orders its own releases.
    m_oldVersion = stored < kFirstReleaseVersion;
    const std::string current = GetVersionString();
    if (stored < current)
    {
        changed = true;
        if (!version)
            version = static_cast<TiXmlElement*>(root->LinkEndChild(new TiXmlElement(kVersionElement)));
        SetElementText(version, current);
    }
    if (!GetSection(kKeyBindingsSection))
    {
        TiXmlDocument defaults;
        const std::string path =
            CPathAliases::GetInstance().GetAliasPath("DATA", kDefaultKeyBindingsFile).string();
        if (LoadXmlFileAtPath(path, defaults) && defaults.RootElement())
        {
            SetSection(static_cast<TiXmlElement*>(defaults.RootElement()->Clone()));
            changed = true;
        }
        else
        {
            CLog::GetInstance().Printf("CProfile: no default key bindings in %s; the profile keeps none",
                                       path.c_str());
        }
    }
    return changed;
}

bool CProfile::Save()
{
    m_lastSaveTooLong = false;
    if (m_fileName.empty() || !RootElement())
    {
        CLog::GetInstance().Write("CProfile: no profile is loaded, nothing saved");
        return false;
    }
    const std::string text = PrintProfileDocument(*this);
    m_lastSaveTooLong = text.size() > static_cast<size_t>(kMaxProfileBytes);
    if (m_lastSaveTooLong)
    {
        CLog::GetInstance().Printf(
            "CProfile: the profile %s would be %zu bytes, more than the %lld a profile may "
            "hold; not saved, the stored file is unchanged",
            m_fileName.c_str(), text.size(), static_cast<long long>(kMaxProfileBytes));
        return false;
    }
    if (!SteamRemoteStorage().FileWrite(m_fileName, text.data(), static_cast<int32_t>(text.size())))
    {
        CLog::GetInstance().Printf("CProfile: saving the profile %s failed; the stored file is unchanged",
                                   m_fileName.c_str());
        return false;
    }
    return true;
}

TiXmlElement* CProfile::GetSection(const std::string& name)
{
    TiXmlElement* root = RootElement();
    if (!root)
        return nullptr;
    TiXmlNode* child = root->FirstChild(name);
    return child ? child->ToElement() : nullptr;
}

bool CProfile::SetSection(TiXmlElement* element)
{
    TiXmlElement* root = RootElement();
    if (!root || !element)
    {
        delete element;
        return false;
    }
    if (TiXmlNode* old = root->FirstChild(element->ValueStr()))
        root->RemoveChild(old);
    root->LinkEndChild(element);
    return true;
}
