// A "colours" section of a manifest.
#include "FuzzScratch.h"

#include "engine/ColourManager.h"

#include <tinyxml.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TiXmlDocument document;
    const TiXmlElement* root = CFuzzScratch::Get().ParseDataFile("colours.xml", data, size, document);
    if (!root)
        return 0;
    CColourManager colours;
    colours.Initialize(root);
    // The ids looked up are the section's own, so each lookup asks for a name the manager was just
    // given; an element without an id yields null and is skipped.
    for (const TiXmlElement* e = root->FirstChildElement("colour"); e; e = e->NextSiblingElement("colour"))
    {
        if (const char* id = e->Attribute("id"))
            colours.GetColour(id);
    }
    return 0;
}
