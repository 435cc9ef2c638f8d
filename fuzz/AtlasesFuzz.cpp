// An "atlases.xml" of sprite atlases, its names, animations and groups (the
// pages it names are missing: their sprites draw untextured).
#include "FuzzScratch.h"

#include "render/TextureManager.h"

#include <tinyxml.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TiXmlDocument document;
    CFuzzScratch& scratch = CFuzzScratch::Get();
    const TiXmlElement* root = scratch.ParseDataFile("atlases.xml", data, size, document);
    if (!root)
        return 0;
    CTextureManager& textures = CTextureManager::GetInstance();
    textures.LoadAtlases(root, "ROOT:", CTextureManager::AM_ON_MAIN_THREAD);
    textures.MergePendingAtlases();
    CTextureManager::CountPackGroupSprites(root);
    textures.Clear();
    return 0;
}
