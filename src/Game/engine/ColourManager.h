#pragma once

#include "engine/Colour.h"

#include <map>
#include <string>

class TiXmlElement;

// The named colours of the "colours" sections of the manifests. Colours are
// stored premultiplied by alpha; "glow" (0..1) is the share that draws
// additively under the renderer's (one, one minus source alpha) blending, so
// glow 1 keeps the channels but zeroes alpha.
//
// Section form: "colour" elements with "id" and either "color" (a colour
// text) or the channels "r", "g", "b", "a" (each 0 when absent, alpha too).
//
// No lock: written at start-up and by the resource loader, only read after.
class CColourManager
{
public:
    static CColourManager& GetInstance();
    CColourManager() = default;
    CColourManager(const CColourManager&) = delete;
    CColourManager& operator=(const CColourManager&) = delete;

    // Adds the section's colours, replacing those with the same id; always
    // true.
    bool Initialize(const TiXmlElement* section);
    // The stored colour, or opaque black for an unknown id. The reference is
    // valid until Clear; copy it to keep it.
    const CColour& GetColour(const std::string& id) const;
    void Clear() { m_colours.clear(); }

private:
    std::map<std::string, CColour> m_colours;
    const CColour m_default{};
};

// The name of the manifest section the colours are read from.
const char* GetColoursSectionName();
