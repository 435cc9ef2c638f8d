#include "render/FontManager.h"

#include "engine/Log.h"
#include "engine/XmlValue.h"
#include "engine/StringUtil.h"
#include "render/GLTexGenerator.h"

#include <tinyxml.h>

const char* GetFontsSectionName()
{
    return "fonts";
}

CFontManager& CFontManager::GetInstance()
{
    static CFontManager* instance = new CFontManager();
    return *instance;
}

int CFontManager::CountFontElements(const TiXmlElement* section)
{
    int count = 0;
    if (!section)
        return 0;
    for (const TiXmlElement* e = section->FirstChildElement("font"); e; e = e->NextSiblingElement("font"))
        ++count;
    return count;
}

FT_Library CFontManager::GetLibrary()
{
    // Both manifests load through one library: a second FT_Init_FreeType would
    // orphan the first together with every face opened with it.
    if (!m_library && FT_Init_FreeType(&m_library) != 0)
    {
        m_library = nullptr;
        CLog::GetInstance().Write("FT_Init_FreeType failed");
    }
    return m_library;
}

namespace
{
// A "font" element that names a file, an id and a size: one the section loads.
bool IsLoadableFont(const TiXmlElement* e)
{
    return e->Attribute("filepath") && e->Attribute("id") && XmlFloatAttribute(e, "size", 0.0f) != 0.0;
}
} // namespace

bool CFontManager::Initialize(const TiXmlElement* section, IGLTexGenerator& generator)
{
    GetLibrary();
    if (!section)
        return true;

    // The aliases are set after every font of the section, so an alias may name
    // a font listed later. They are set in the main-thread turn that swaps in
    // the section's last font, right after it: a turn of their own would keep a
    // loader thread waiting one update more.
    std::vector<std::pair<std::string, std::string>> aliases;
    for (const TiXmlElement* e = section->FirstChildElement("fontalias"); e;
         e = e->NextSiblingElement("fontalias"))
    {
        const char* id = e->Attribute("id");
        const char* remap = e->Attribute("remap");
        if (id && remap && *id && *remap)
            aliases.emplace_back(id, remap);
    }
    const std::function<void()> setAliases = [this, &aliases]()
    {
        for (const auto& alias : aliases)
        {
            const auto target = m_fonts.find(alias.second);
            if (target != m_fonts.end())
                m_fonts[alias.first] = target->second;
        }
    };
    const TiXmlElement* lastLoadable = nullptr;
    for (const TiXmlElement* e = section->FirstChildElement("font"); e; e = e->NextSiblingElement("font"))
        if (IsLoadableFont(e))
            lastLoadable = e;

    for (const TiXmlElement* e = section->FirstChildElement("font"); e; e = e->NextSiblingElement("font"))
    {
        generator.AddDone(1.0f);
        if (!IsLoadableFont(e))
            continue;
        const char* filepath = e->Attribute("filepath");
        const char* id = e->Attribute("id");
        const double size = XmlFloatAttribute(e, "size", 0.0f);
        const bool mipmaps = XmlBoolAttribute(e, "mipmaps", false);
        std::vector<std::pair<int, int>> remaps;
        for (const TiXmlElement* r = e->FirstChildElement("remap"); r; r = r->NextSiblingElement("remap"))
        {
            int from = 0;
            int to = 0;
            if (TextToIntIfNumber(r->Attribute("from"), from) && TextToIntIfNumber(r->Attribute("to"), to))
                remaps.emplace_back(from, to);
        }
        const bool last = e == lastLoadable && !aliases.empty();
        if (!LoadFont(std::string("ROOT:") + filepath, static_cast<float>(size), id, generator, mipmaps,
                      remaps, last ? &setAliases : nullptr))
            CLog::GetInstance().Printf("Font Load Failed: %s", id);
    }
    // No font to ride along with: the aliases take a turn of their own.
    if (!lastLoadable && !aliases.empty())
        generator.RunOnMainThread(setAliases);
    return true;
}

CFont* CFontManager::CreateFont(const std::string& path, float size, const std::string& id,
                                IGLTexGenerator& generator, bool mipmaps,
                                const std::vector<std::pair<int, int>>& remaps)
{
    return LoadFont(path, size, id, generator, mipmaps, remaps, nullptr);
}

CFont* CFontManager::LoadFont(const std::string& path, float size, const std::string& id,
                              IGLTexGenerator& generator, bool mipmaps,
                              const std::vector<std::pair<int, int>>& remaps,
                              const std::function<void()>* afterSwap)
{
    // Built in a private object on the calling thread, so that nothing the main
    // thread may be drawing changes until the swap below.
    auto fresh = std::make_unique<CFont>();
    fresh->Render(path, size, GetLibrary(), generator.GetMaxTextureSize(), mipmaps);

    CFont* result = nullptr;
    // The texture is made in the same main-thread turn that swaps the font in:
    // a loader waits one update per font instead of two (one for the texture,
    // one for the swap), and the main thread still makes one texture per turn.
    generator.RunOnMainThread(
        [&]()
        {
            fresh->UploadPending(generator);
            const bool valid = fresh->IsValid();
            if (valid)
                for (const auto& remap : remaps)
                    fresh->Remap(remap.first, remap.second);
            const auto existing = m_fonts.find(id);
            if (existing != m_fonts.end())
            {
                // Keep the object, which text objects and widgets point at: it
                // takes the new load, or is left empty when the load failed.
                if (valid)
                {
                    existing->second->Swap(*fresh);
                    result = existing->second;
                }
                else
                {
                    existing->second->Unload();
                }
                // The earlier face or the failed load goes here, where its GL
                // texture may be deleted.
                fresh->Unload();
            }
            else
            {
                if (valid)
                    result = fresh.get();
                else
                    fresh->Unload();
                // A failed font stays mapped as an empty font, not the default one.
                m_fonts[id] = fresh.get();
                m_owned.push_back(std::move(fresh));
            }
            if (afterSwap)
                (*afterSwap)();
        });
    return result;
}

CFont* CFontManager::AddFont(const std::string& id, std::unique_ptr<CFont> font)
{
    CFont* added = font.get();
    m_owned.push_back(std::move(font));
    m_fonts[id] = added;
    return added;
}

CFont* CFontManager::GetFont(const char* id)
{
    const auto it = m_fonts.find(id ? id : "");
    return it == m_fonts.end() ? &m_default : it->second;
}

void CFontManager::EnableMipmaps()
{
    for (auto& entry : m_fonts)
        entry.second->EnableMipmaps();
}

void CFontManager::Shutdown()
{
    m_owned.clear();
    m_fonts.clear();
    if (m_library)
    {
        FT_Done_FreeType(m_library);
        m_library = nullptr;
    }
}

void CFontManager::DumpResidency()
{
    CLog::GetInstance().Write("Font Residence Status:");
    for (const auto& entry : m_fonts)
    {
        const CFont* font = entry.second;
        font->BindTexture();
        GLint resident = 0;
        GLint width = 0;
        GLint height = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_RESIDENT, &resident);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        CLog::GetInstance().Write("\t" + IntToString(static_cast<int>(font->GetTexture())) + ":" +
                                  entry.first + "(" + IntToString(width) + "," + IntToString(height) +
                                  ")=" + IntToString(resident));
    }
}
