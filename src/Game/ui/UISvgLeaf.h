#pragma once

#include "engine/Colour.h"
#include "engine/Matrix3f.h"
#include "engine/Rectf.h"
#include "engine/Vect2f.h"

#include <map>
#include <string>

class TiXmlElement;

// One leaf element of a screen file as the loader hands it to a widget class:
// its rounded rectangle after transforms and anchoring ((x, y) is the top-left
// corner in UI coordinates, the box reaching down to y - h), the transform and
// growth that placed it, and its parsed description and style.
struct CUISvgLeaf
{
    const TiXmlElement* element = nullptr;
    std::string kind;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    matrix3f transform;
    vect2f growth;
    std::map<std::string, std::string> desc;
    std::map<std::string, std::string> style;
    std::string spriteName;
    std::string fontId;
    std::string tipText;
    // The class came from a "flowRoot" element's kind, so its flow region
    // gives the geometry.
    bool flowGeometry = false;

    // "" when absent.
    std::string Desc(const std::string& key) const;
    std::string Style(const std::string& key) const;

    // The element's box.
    rectf Box() const { return rectf(x, x + w, y - h, y); }
    // The box of a one-line text, hanging above its anchor point.
    rectf TextBox() const { return rectf(x, x + w, y, y + h); }
    // The centre, rounded down.
    vect2f Centre() const;
    vect2f BottomLeft() const { return vect2f(x, y - h); }
    // The fill colour times its opacity: opaque black when the style has no
    // fill, all zero for "none".
    CColour Fill() const;
};

// A style or description colour times its opacity text, all four channels.
CColour SvgColour(const std::string& colour, const std::string& opacity);
