#include "support/GameLookTest.h"

#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/FileHashChecker.h"
#include "engine/Preferences.h"
#include "render/TextureManager.h"
#include "support/GameAtlases.h"
#include "support/GameShaders.h"

#include <tinyxml.h>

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

void CGameLookTest::TearDown()
{
    CTextureManager::GetInstance().Clear();
    CColourManager::GetInstance().Clear();
    CConstantManager::GetInstance().Clear();
    Preferences::GetInstance().SetCursor(false);
    FileHashChecker::GetInstance().ClearCache();
    CGLTest::TearDown();
}
