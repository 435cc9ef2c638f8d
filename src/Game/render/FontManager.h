#pragma once

#include "render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class IGLTexGenerator;
class TiXmlElement;

// The process-wide owner of every font: reads the "fonts" sections of the
// manifests, loads each font through FreeType and hands fonts out by id. Fonts
// are never null: an id that names no font gives an empty default font.
//
// Start-up fills it on the main thread; the resource loader fills it again on its
// own thread. Everything the main thread reads (the map, the fonts' tables and
// textures) is only changed on the main thread, through the generator's
// RunOnMainThread: the loader builds each font in a private object and the main
// thread swaps it in, so a font is never changed under a draw.
class CFontManager
{
public:
    static CFontManager& GetInstance();

    // --- loading ----------------------------------------------------------------
    // Number of "font" children: the resource loader sizes its progress bar by it.
    static int CountFontElements(const TiXmlElement* section);
    // Loads the section's fonts, then its aliases. Adds 1 to the generator's done
    // count per "font" element. Always true.
    bool Initialize(const TiXmlElement* section, IGLTexGenerator& generator);
    // Loads one font (an aliased file name) under an id. An id loaded before keeps
    // its object, which takes the new face and texture; a failed reload keeps the
    // earlier font. Null when the font did not load.
    CFont* CreateFont(const std::string& path, float size, const std::string& id, IGLTexGenerator& generator,
                      bool mipmaps, const std::vector<std::pair<int, int>>& remaps = {});
    // Takes a font built in code (a test font with exact metrics) under an id,
    // replacing the lookup of an earlier font of that id. Main thread.
    CFont* AddFont(const std::string& id, std::unique_ptr<CFont> font);
    // The FreeType library every face is opened with, made once per process.
    FT_Library GetLibrary();

    // --- main thread --------------------------------------------------------------
    // Never null.
    CFont* GetFont(const char* id);
    CFont* GetFont(const std::string& id) { return GetFont(id.c_str()); }
    // After a switch to a small window: mipmapped minification for every font.
    void EnableMipmaps();
    // Deletes every font and releases FreeType. GetFont then gives the default font.
    void Shutdown();
    // Diagnostic: each font's texture, size and residency to the log.
    void DumpResidency();

private:
    CFontManager() = default;
    // CreateFont, with a task run on the main thread right after the font is
    // swapped in, in the same turn (null for none).
    CFont* LoadFont(const std::string& path, float size, const std::string& id, IGLTexGenerator& generator,
                    bool mipmaps, const std::vector<std::pair<int, int>>& remaps,
                    const std::function<void()>* afterSwap);

    FT_Library m_library = nullptr;
    std::map<std::string, CFont*> m_fonts;
    std::vector<std::unique_ptr<CFont>> m_owned;
    CFont m_default;
};

// The manifest section the loaders look for.
const char* GetFontsSectionName();
