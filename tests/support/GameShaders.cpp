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
    // Programs and shaders made for an earlier test's context mean nothing in
    // this one (the manager would link the new programs from the old shaders):
    // start from none. Called right after the context is made, so the names
    // dropped here name nothing of this context yet.
    CShaderManager::GetInstance().Clear();
    if (!CShaderManager::GetInstance().Initialize(shaders))
        return ::testing::AssertionFailure() << "the game's shaders did not load";
    return ::testing::AssertionSuccess();
}
