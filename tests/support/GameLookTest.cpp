/*
 * Sets up the process-wide managers a drawn screen depends on and empties them again afterwards.
 * SetUp creates the context first, then loads shaders, atlases, constants and colours; fonts and
 * key bindings are extras a derived fixture asks for after that. Since the managers are
 * singletons, whatever a test loads here lasts until TearDown clears it.
 */
#include "support/GameLookTest.h"

#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/FileHashChecker.h"
#include "engine/Preferences.h"
#include "online/Profile.h"
#include "render/FlatTexGenerator.h"
#include "render/FontManager.h"
#include "render/ShaderManager.h"
#include "render/TextMesh.h"
#include "render/TextureManager.h"
#include "support/GameAtlases.h"
#include "support/GameShaders.h"

#include <tinyxml.h>

#include <cstdlib>

void CGameLookTest::SetUp()
{
    ASSERT_TRUE(m_gl.Create(m_width, m_height)) << m_gl.Error();
    ASSERT_TRUE(LoadGameShaders());
    ASSERT_TRUE(LoadGameAtlases());
    FileHashChecker::GetInstance().ClearCache();
    TiXmlDocument manifest;
    ASSERT_TRUE(manifest.LoadFile(KRELVANE_GAME_DIR "/Data/preload.xml"));
    CConstantManager::GetInstance().Initialize(manifest.RootElement()->FirstChildElement("constants"));
    CColourManager::GetInstance().Initialize(manifest.RootElement()->FirstChildElement("colours"));
    Preferences::GetInstance().SetCursor(true); // no software cursor in the read-back
}

// Its assertions return from this function only, so a caller should wrap it in
// ASSERT_NO_FATAL_FAILURE to stop on a missing file.
void CGameLookTest::UseGameFonts()
{
    Preferences& preferences = Preferences::GetInstance();
    m_previousWidth = preferences.GetWidth();
    m_previousHeight = preferences.GetHeight();
    preferences.SetWidth(m_width);
    preferences.SetHeight(m_height);
    // Set before the first assertion, so that TearDown restores the size and shuts the fonts down
    // even if a font list fails to load.
    m_fontsUsed = true;
    CTextMesh::ForgetProgram();
    // The preload fonts first, as the game reads them: the tooltip and
    // cursor texts draw in those.
    CFlatTexGenerator generator;
    TiXmlDocument preload;
    ASSERT_TRUE(preload.LoadFile(KRELVANE_GAME_DIR "/Data/preload.xml"));
    CFontManager::GetInstance().Initialize(preload.RootElement()->FirstChildElement("fonts"), generator);
    TiXmlDocument resources;
    ASSERT_TRUE(resources.LoadFile(KRELVANE_GAME_DIR "/Data/resources.xml"));
    CFontManager::GetInstance().Initialize(resources.RootElement()->FirstChildElement("fonts"), generator);
}

void CGameLookTest::TearDown()
{
    if (m_fontsUsed)
    {
        Preferences::GetInstance().SetWidth(m_previousWidth);
        Preferences::GetInstance().SetHeight(m_previousHeight);
        CFontManager::GetInstance().Shutdown();
        CTextMesh::ForgetProgram();
        m_fontsUsed = false;
    }
    CTextureManager::GetInstance().Clear();
    // The programs name nothing once the context goes; a later test that
    // draws without loading shaders of its own would bind those stale names.
    CShaderManager::GetInstance().Clear();
    CColourManager::GetInstance().Clear();
    CConstantManager::GetInstance().Clear();
    Preferences::GetInstance().SetCursor(false);
    FileHashChecker::GetInstance().ClearCache();
    // The context goes last, so the managers above are cleared while it still exists.
    CGLTest::TearDown();
}

// The tolerance is exclusive: with r = 100 and 40, reds from 61 to 139 match. Coordinates are not
// clamped, so keep the rectangle inside the window.
int CGameLookTest::CountColour(int x0, int y0, int x1, int y1, int r, int g, int b, int tolerance)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const CGLTestContext::Pixel p = m_gl.ReadPixel(x, y);
            if (std::abs(p.r - r) < tolerance && std::abs(p.g - g) < tolerance &&
                std::abs(p.b - b) < tolerance)
                ++count;
        }
    return count;
}

void CGameLookTest::UseDefaultKeyBindings()
{
    CProfile& profile = CProfile::GetInstance();
    // A section needs a root element to hang from; an empty profile gets one, which TinyXML then
    // owns.
    if (!profile.RootElement())
        profile.LinkEndChild(new TiXmlElement("Profile"));
    TiXmlDocument keys;
    ASSERT_TRUE(keys.LoadFile(KRELVANE_GAME_DIR "/Data/def_keybinds.xml") && keys.RootElement());
    // The local document frees its elements on return, so the profile is given a copy.
    profile.SetSection(static_cast<TiXmlElement*>(keys.RootElement()->Clone()));
}
