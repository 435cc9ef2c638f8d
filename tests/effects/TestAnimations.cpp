/*
 * Parses an atlas written inline as XML and hands it to the texture manager singleton, so tests
 * can play animations by name without asset files.
 */
#include "TestAnimations.h"

#include "render/TextureManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

// A failed ASSERT_TRUE leaves only this function: the calling test runs on unless it checks for a
// fatal failure itself.
void LoadTestAnimations()
{
    // The atlas has no image: its sprites draw untextured (logged).
    const char* const kAtlas = R"xml(
        <assets>
          <atlases>
            <atlas id="4000" filename="no-such-image.raw">
              <sprite id="900001" tx="0" ty="0" width="20" height="10" scale="1" offset_x="-10" offset_y="-5"
                      raw_width="20" raw_height="10" radius="11"/>
              <sprite id="900002" tx="0" ty="0" width="20" height="10" scale="1" offset_x="-10" offset_y="-5"
                      raw_width="20" raw_height="10" radius="11"/>
            </atlas>
          </atlases>
          <names>
            <animation name="TestTwoFrames" framelen="100"><id>900001</id><id>900002</id></animation>
            <animation name="TestLoop" framelen="100" loop="true"><id>900001</id><id>900002</id></animation>
          </names>
        </assets>)xml";
    // The document owns the element tree, so it must outlive the LoadAtlases call that reads its
    // root.
    TiXmlDocument document;
    document.Parse(kAtlas);
    CLogCapture quiet;
    ASSERT_TRUE(CTextureManager::GetInstance().LoadAtlases(document.RootElement(), "ROOT:nowhere"));
}

// Empties the whole shared manager, so animations loaded from elsewhere go too.
void ClearTestAnimations()
{
    CTextureManager::GetInstance().Clear();
}
