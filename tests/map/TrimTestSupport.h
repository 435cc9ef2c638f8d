#pragma once

// A small atlas for the trim tests: one 256-pixel-wide page holding a fill
// texture, trim sprites 30 pixels wide and sprites without width.

#include "engine/ConstantManager.h"
#include "render/RawTextureFile.h"
#include "render/TextureManager.h"
#include "support/TempDir.h"

#include <cstdint>
#include <tinyxml.h>
#include <vector>

namespace trimtests
{
// One 256-pixel-wide atlas page: a fill texture, trim sprites 30 pixels wide
// (2 units at the default sprite scale) and a group of sprites without width.
inline const char* const kAtlases = R"(<assets>
  <atlases>
    <atlas id="0" filename="trims.raw">
      <sprite id="0" tx="0" ty="0" width="30" height="4"/>
      <sprite id="1" tx="30" ty="0" width="0" height="4"/>
    </atlas>
  </atlases>
  <names><atlas id="0" name="RockTexture"/></names>
  <groups>
    <group name="Trims30"><id>0</id></group>
    <group name="Flat"><id>1</id></group>
  </groups>
</assets>)";

// The constants the sparse trims read, at their defaults before and after
// each test.
inline void ResetTrimConstants()
{
    CConstantManager& constants = CConstantManager::GetInstance();
    constants.SetString("BaseSpriteScale", "");
    constants.SetString("SparseTrimMinPadding", "");
    constants.SetString("SparseTrimMaxPadding", "");
    constants.SetString("SparseTrimPaddingSpread", "");
}

class TrimAtlas
{
public:
    TrimAtlas()
    {
        std::vector<uint8_t> pixels(256 * 4 * 4, 255);
        CRawTextureFile::Write(m_dir.File("trims.raw"), 256, 4, pixels.data());
        TiXmlDocument document;
        document.Parse(kAtlases);
        m_loaded = CTextureManager::GetInstance().LoadAtlases(document.RootElement(), m_dir.Aliased(""));
        ResetTrimConstants();
    }
    ~TrimAtlas()
    {
        CTextureManager::GetInstance().Clear();
        ResetTrimConstants();
    }
    bool Loaded() const { return m_loaded; }

private:
    CTempDir m_dir;
    bool m_loaded = false;
};

} // namespace trimtests
