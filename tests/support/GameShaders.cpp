#include "support/GameShaders.h"

#include "engine/PathAliases.h"
#include "render/ShaderManager.h"

#include <tinyxml.h>

::testing::AssertionResult LoadGameShaders()
{
    CPathAliases::GetInstance().SetAlias("ROOT", KRELVANE_GAME_DIR);
    TiXmlDocument manifest;
    if (!manifest.LoadFile(KRELVANE_GAME_DIR "/Data/preload.xml") || !manifest.RootElement())
        return ::testing::AssertionFailure() << "cannot read " KRELVANE_GAME_DIR "/Data/preload.xml";
    const TiXmlElement* shaders = manifest.RootElement()->FirstChildElement("shaders");
    if (!shaders)
        return ::testing::AssertionFailure() << "the game's preload manifest has no shaders section";
    if (!CShaderManager::GetInstance().Initialize(shaders))
        return ::testing::AssertionFailure() << "the game's shaders did not load";
    return ::testing::AssertionSuccess();
}
