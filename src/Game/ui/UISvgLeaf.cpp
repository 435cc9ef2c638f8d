/*
 * Answers a widget maker's questions about one parsed element: its attributes, centre and colours.
 */
#include "ui/UISvgLeaf.h"

#include <cmath>
#include <cstdlib>

namespace
{
std::string Lookup(const std::map<std::string, std::string>& values, const std::string& key)
{
    // Uses find because the map is const and a missing key must not be added.
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}
} // namespace

std::string CUISvgLeaf::Desc(const std::string& key) const
{
    return Lookup(desc, key);
}

std::string CUISvgLeaf::Style(const std::string& key) const
{
    return Lookup(style, key);
}

vect2f CUISvgLeaf::Centre() const
{
    // A box 25 by 11 at (10, 100) has its centre at (22, 95).
    return vect2f(x + std::floor(w * 0.5f), y - std::floor(h * 0.5f));
}

CColour CUISvgLeaf::Fill() const
{
    return SvgColour(Style("fill"), Style("fill-opacity"));
}

CColour SvgColour(const std::string& colour, const std::string& opacity)
{
    return ParseColour(colour) * static_cast<float>(std::atof(opacity.c_str()));
}
