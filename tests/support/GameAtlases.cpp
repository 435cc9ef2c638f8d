/*
 * Points both data aliases at the built game's folder, then reads each atlas manifest and hands
 * its root element to the texture manager, stopping at the first failure with the path in the
 * message.
 */
#include "support/GameAtlases.h"

#include "engine/PathAliases.h"
#include "render/TextureManager.h"

#include <string>
#include <tinyxml.h>

::testing::AssertionResult LoadGameAtlases()
{
    const std::string data = std::string(KRELVANE_GAME_DIR) + "/Data";
    // Set before any LoadAtlases call, because the page names passed there start with GAMEDATA.
    // Both aliases stay set after returning.
    CPathAliases::GetInstance().SetAlias("GAMEDATA", data);
    CPathAliases::GetInstance().SetAlias("DATA", data);
    for (const char* folder : {"atlases_preload", "atlases"})
    {
        const std::string path = data + "/" + folder;
        TiXmlDocument document;
        if (!document.LoadFile((path + "/atlases.xml").c_str()) || !document.RootElement())
            return ::testing::AssertionFailure() << "cannot read " << path << "/atlases.xml";
        // The pages are read by their aliased names, as the game reads them.
        if (!CTextureManager::GetInstance().LoadAtlases(document.RootElement(),
                                                        std::string("GAMEDATA:") + folder))
            return ::testing::AssertionFailure() << "the atlases of " << path << " did not load";
    }
    return ::testing::AssertionSuccess();
}
