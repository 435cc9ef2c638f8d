// A resource manifest: its "constants" (with includes naming the manifest
// itself), "colours" and game parameter sections, read as the start-up and
// the resource loader read them.
#include "FuzzScratch.h"

#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/ParamMap.h"

#include <tinyxml.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TiXmlDocument document;
    const TiXmlElement* root = CFuzzScratch::Get().ParseDataFile("preload.xml", data, size, document);
    if (!root || document.Error())
        return 0;
    CConstantManager constants;
    constants.Initialize(root->FirstChildElement(GetConstantsSectionName()));
    CColourManager colours;
    colours.Initialize(root->FirstChildElement(GetColoursSectionName()));
    if (const TiXmlElement* params = root->FirstChildElement("GameParams"))
    {
        CParamMap map;
        map.LoadXML(params);
    }
    return 0;
}
