/*
 * Holds the settings as fields plus a map of toggles kept as text, and converts them from and to
 * XML. LoadFile checks length, syntax and root name before Parse touches a field, so a rejected
 * file leaves the settings as they were. Save writes the text ToXml builds. Parse and ToXml must
 * use the same element names, or a setting is lost at the next start.
 */
#include "engine/Preferences.h"

#include "engine/Log.h"
#include "engine/PathAliases.h"
#include "engine/StringUtil.h"
#include "engine/XmlValue.h"
#include "platform/AtomicFile.h"
#include "platform/BoundedFileRead.h"
#include "platform/XmlText.h"

#include <boost/thread/thread.hpp>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <tinyxml.h>

namespace
{
const char* BoolText(bool value)
{
    return value ? "true" : "false";
}

// Declared apart from the definition to carry the format attribute, which lets the compiler check
// the arguments against the format string.
void AppendLine(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendLine(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // A va_list cannot be reused once vsnprintf has read it, so the measuring pass gets a copy and
    // the writing pass the original.
    va_list copy;
    va_copy(copy, args);
    const int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // The measured length excludes the terminating 0; a negative one, meaning a format error,
    // gives an empty line.
    std::string line(length > 0 ? length : 0, '\0');
    // The size includes the string's own terminator, where vsnprintf puts its 0. Without the + 1
    // the last character, here the line break, would be cut off.
    vsnprintf(&line[0], line.size() + 1, format, args);
    va_end(args);
    out += line;
}

// A number is read as atoi and atof read it: its leading number, 0 when it has
// none. Nothing is range-checked here: players' files have always been read
// this way, and what was read is what is written back. The readers of a value
// that could hurt (the detail shares, the world detail, the thread count)
// bring it into range where they use it. A missing or empty element keeps the
// field.
void ReadInt(const TiXmlElement* root, const char* name, int& field)
{
    if (const char* text = XmlChildText(root, name))
        field = TextToInt(text, 0);
}

void ReadFloat(const TiXmlElement* root, const char* name, float& field)
{
    if (const char* text = XmlChildText(root, name))
        field = TextToFloat(text, 0.0f);
}

// A text that IsTrueText refuses sets the field to false; it does not keep the default.
void ReadBool(const TiXmlElement* root, const char* name, bool& field)
{
    if (const char* text = XmlChildText(root, name))
        field = IsTrueText(text);
}
} // namespace

Preferences& Preferences::GetInstance()
{
    static Preferences* instance = new Preferences();
    return *instance;
}

Preferences::Preferences() : m_threadCount(DefaultThreadCount(boost::thread::hardware_concurrency()))
{
    // Toggles listed here appear in the saved file even if never changed. A name found neither
    // here nor in the file reads as false.
    m_toggles["OnlineAccess"] = "true";
    m_toggles["MouseGrab"] = "true";
    m_toggles["DoubleClickAttackMove"] = "false";
    m_toggles["UseEntityShaders"] = "true";
    m_toggles["DrawShadows"] = "true";
    m_toggles["VSync"] = "true";
}

int Preferences::DefaultThreadCount(unsigned hardwareThreads)
{
    // The cast comes before the subtraction, so an unknown count of 0 gives -1 and is raised to 1
    // instead of wrapping round as unsigned. 2 threads give 1, 4 give 3, and 8 give 7, cut to 4.
    const int count = static_cast<int>(hardwareThreads) - 1;
    return count < kMinThreadCount ? kMinThreadCount : (count > kMaxThreadCount ? kMaxThreadCount : count);
}

int Preferences::ClampWorldDetail(int detail)
{
    return detail < kMinWorldDetail ? kMinWorldDetail : (detail > kMaxWorldDetail ? kMaxWorldDetail : detail);
}

bool Preferences::Load()
{
    LoadFile(GetFileName());
    return true;
}

void Preferences::LoadFile(const std::string& fileName)
{
    std::string text;
    const BoundedReadResult read =
        ReadBoundedFile(CPathAliases::GetInstance().OpenFile("USER:" + fileName, "rb"), kMaxFileBytes, text);
    if (read == BOUNDED_READ_TOO_LONG)
    {
        // Parsed, a file of tens of megabytes held the start for seconds and
        // took hundreds of megabytes; the settings of a real one fill a few
        // hundred bytes.
        Warn("Preferences: " + fileName + " is longer than " + std::to_string(kMaxFileBytes) +
             " bytes, more than preferences ever hold; using the defaults");
        return;
    }
    // The remaining read failures add no warning, unlike a file that is too long or damaged.
    if (read != BOUNDED_READ_OK)
        return;
    TiXmlDocument document;
    if (!ParseXmlText(text.c_str(), document))
    {
        // A damaged file is read not at all, so that half a file cannot mix
        // with the defaults.
        Warn("Preferences: " + fileName + " is damaged (" + document.ErrorDesc() + "), using the defaults");
        return;
    }
    const TiXmlElement* root = document.RootElement();
    if (root && root->ValueStr() == GetRootName())
        Parse(root);
    else
        Warn("Preferences: " + fileName + " holds no preferences, using the defaults");
}

// Works as an overlay: only elements with text replace a field, so their order in the file does
// not matter, and parsing a second root changes just what that one names.
void Preferences::Parse(const TiXmlElement* root)
{
    ReadInt(root, "perfWidth", m_width);
    ReadInt(root, "perfHeight", m_height);
    ReadBool(root, "perfFullscreen", m_fullscreen);
    ReadFloat(root, "musicVolume", m_musicVolume);
    ReadFloat(root, "effectsVolume", m_effectsVolume);
    ReadBool(root, "sound", m_sound);
    ReadBool(root, "logging", m_logging);
    ReadInt(root, "worldDetail", m_worldDetail);
    ReadFloat(root, "particlesDetail", m_particlesDetail);
    ReadFloat(root, "splatterDetail", m_splatterDetail);
    ReadInt(root, "threadCount", m_threadCount);
    ReadBool(root, "cursor", m_cursor);
    if (const TiXmlElement* toggles = root->FirstChildElement("toggles"))
    {
        // Any element name is accepted, so the file can add toggles. The text is kept as written:
        // "yes" reads as false in GetToggle but is saved again as "yes".
        for (const TiXmlElement* toggle = toggles->FirstChildElement(); toggle;
             toggle = toggle->NextSiblingElement())
        {
            // A toggle without text (an empty CDATA section included) keeps
            // its default, like every other element.
            const char* text = toggle->GetText();
            if (text && *text)
                m_toggles[toggle->ValueStr()] = text;
        }
    }
    if (const char* profile = XmlChildText(root, "lastProfile"))
        m_lastProfile = profile;
}

void Preferences::Warn(const std::string& line)
{
    // Kept as well as logged, because during start-up the log may not be open yet; LogLoadWarnings
    // repeats the kept lines later.
    m_loadWarnings.push_back(line);
    CLog::GetInstance().Write(line);
}

float Preferences::ClampDetail(float detail)
{
    // NaN needs its own test: both comparisons below are false for it, so it would come out
    // unchanged. Otherwise -0.5 gives 0 and 1.5 gives 1.
    if (std::isnan(detail))
        return kDefaultDetailShare;
    return detail < 0.0f ? 0.0f : (detail > 1.0f ? 1.0f : detail);
}

void Preferences::LogLoadWarnings() const
{
    for (const std::string& line : m_loadWarnings)
        CLog::GetInstance().Write(line);
}

bool Preferences::GetToggle(const std::string& name) const
{
    // Uses find, not the index operator, so that asking for an unknown toggle does not add it to
    // the map and hence to the saved file.
    const auto found = m_toggles.find(name);
    return found != m_toggles.end() && IsTrueText(found->second.c_str());
}

void Preferences::SetToggle(const std::string& name, bool on)
{
    m_toggles[name] = BoolText(on);
}

std::string Preferences::ToXml() const
{
    // Numbers go out as stored, without clamping. %f writes six decimals, so a volume of 0.3
    // becomes 0.300000.
    std::string out;
    AppendLine(out, "<%s>\n", GetRootName());
    AppendLine(out, "\t<perfFullscreen>%s</perfFullscreen>\n", BoolText(m_fullscreen));
    AppendLine(out, "\t<perfWidth>%d</perfWidth>\n", m_width);
    AppendLine(out, "\t<perfHeight>%d</perfHeight>\n", m_height);
    AppendLine(out, "\t<sound>%s</sound>\n", BoolText(m_sound));
    AppendLine(out, "\t<musicVolume>%f</musicVolume>\n", m_musicVolume);
    AppendLine(out, "\t<effectsVolume>%f</effectsVolume>\n", m_effectsVolume);
    AppendLine(out, "\t<worldDetail>%d</worldDetail>\n", m_worldDetail);
    AppendLine(out, "\t<particlesDetail>%f</particlesDetail>\n", m_particlesDetail);
    AppendLine(out, "\t<splatterDetail>%f</splatterDetail>\n", m_splatterDetail);
    AppendLine(out, "\t<threadCount>%d</threadCount>\n", m_threadCount);
    AppendLine(out, "\t<cursor>%s</cursor>\n", BoolText(m_cursor));
    AppendLine(out, "\t<logging>%s</logging>\n", BoolText(m_logging));
    AppendLine(out, "\t<toggles>\n");
    // The value passes through XmlElementContent but the name is written as it is, so a name given
    // to SetToggle must be a valid XML element name, or the file will not parse at the next start.
    // The map's order keeps the toggles sorted by name.
    for (const auto& toggle : m_toggles)
        AppendLine(out, "\t\t<%s>%s</%s>\n", toggle.first.c_str(), XmlElementContent(toggle.second).c_str(),
                   toggle.first.c_str());
    AppendLine(out, "\t</toggles>\n");
    AppendLine(out, "\t<lastProfile>%s</lastProfile>\n", XmlElementContent(m_lastProfile).c_str());
    AppendLine(out, "</%s>\n", GetRootName());
    return out;
}

bool Preferences::Save() const
{
    // Empty when USER is undefined, as it is after ParseAliases found no save folder.
    const boost::filesystem::path path = CPathAliases::GetInstance().GetAliasPath("USER", GetFileName());
    if (path.empty())
    {
        CLog::GetInstance().Printf("Preferences: no user folder, %s not saved", GetFileName());
        return false;
    }
    // The whole text is built in memory before the write starts.
    return WriteFileAtomically(path, ToXml());
}
