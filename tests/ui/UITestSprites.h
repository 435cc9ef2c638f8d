#pragma once

#include "render/RawTextureFile.h"
#include "render/TextureManager.h"

#include "support/GLTestContext.h"
#include "support/TempDir.h"
#include "ui/UIParent.h"

#include "UITestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <vector>

// Sprites the widget tests look up by name, from one solid white atlas page
// written into a temporary folder: "Square" (16 x 16 units, centred on its
// pivot, raw 16 x 16) and "Wide" (64 x 32, raw 64 x 32); the scroll bar's
// "ScrollBarThumb" (the square), "ScrollBarMiddle" (8 x 16) and
// "ScrollBarEnd" (8 x 4); and "Blink", an animation of the square and the
// wide sprite, 100 ms each, looping. White ink takes whatever colour the
// widget applies.
namespace uitest
{
inline void LoadTestSprites(const CTempDir& dir)
{
    std::vector<uint8_t> white(64 * 48 * 4, 255);
    CRawTextureFile::Write(dir.File("ui.raw"), 64, 48, white.data());
    TiXmlDocument document;
    document.Parse(R"(<assets><atlases>
  <atlas id="0" filename="ui.raw">
    <sprite id="0" tx="0" ty="0" width="64" height="32" offset_x="-32" offset_y="-16" raw_width="64" raw_height="32"/>
    <sprite id="1" tx="0" ty="32" width="16" height="16" offset_x="-8" offset_y="-8" raw_width="16" raw_height="16"/>
    <sprite id="2" tx="16" ty="32" width="8" height="16" offset_x="-4" offset_y="-8" raw_width="8" raw_height="16"/>
    <sprite id="3" tx="24" ty="32" width="8" height="4" offset_x="-4" offset_y="-2" raw_width="8" raw_height="4"/>
  </atlas></atlases>
  <names><sprite id="0" name="Wide"/><sprite id="1" name="Square"/>
    <sprite id="1" name="ScrollBarThumb"/><sprite id="2" name="ScrollBarMiddle"/><sprite id="3" name="ScrollBarEnd"/>
    <animation name="Blink" framelen="100" loop="true"><id>1</id><id>0</id></animation></names>
</assets>)");
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
    CTextureManager::GetInstance().Clear();
    ASSERT_TRUE(CTextureManager::GetInstance().LoadAtlases(document.RootElement(), dir.Aliased("")));
}

// Widget tests without a window: the sprites, an owner that records events and
// a root container reporting to it.
class CSpriteTest : public ::testing::Test
{
protected:
    void SetUp() override { LoadTestSprites(m_dir); }
    void TearDown() override { CTextureManager::GetInstance().Clear(); }

    CTempDir m_dir;
    CRecordingProxy m_owner;
    CUIParent m_root{&m_owner};
};

// Widget draw tests: a GL context, the sprites and a root container.
class CSpriteGLTest : public CGLTest
{
protected:
    void SetUp() override
    {
        CGLTest::SetUp();
        LoadTestSprites(m_dir);
    }
    void TearDown() override
    {
        CTextureManager::GetInstance().Clear();
        CGLTest::TearDown();
    }

    CTempDir m_dir;
    CUIParent m_root{nullptr};
};
} // namespace uitest
