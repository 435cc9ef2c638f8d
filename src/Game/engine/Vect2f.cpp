#include "engine/Vect2f.h"

#include "engine/StringUtil.h"

#include <cstdlib>
#include <tinyxml.h>

float vect2f::GetAngle() const
{
    // atan2 in double, rounded once: the float overload can land one unit
    // away, and headings feed the simulation, so every build must agree.
    float angle = static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
    // Counted from 2 pi on and below the x axis: (1, 0) is 2 pi, never 0, and
    // (-1, +0) is 3 pi. Scripts and the aiming code have always read headings
    // this way; they compare them through WrapDegrees or as directions only.
    if (!(y > 0.0f))
        angle += TWO_PI;
    return angle;
}

float vect2f::GetAngle(const vect2f& o) const
{
    // Like the heading above: acos in double, rounded once.
    const float cosine = InvLength() * Dot(o) * o.InvLength();
    return static_cast<float>(std::acos(static_cast<double>(cosine)));
}

TiXmlElement* vect2f::WriteXML() const
{
    TiXmlElement* element = new TiXmlElement("vect2f");
    element->SetAttribute("x", FloatToHexString(x));
    element->SetAttribute("y", FloatToHexString(y));
    return element;
}

bool vect2f::ReadXML(const TiXmlElement* element)
{
    if (!element)
        return false;
    const char* ax = element->Attribute("x");
    const char* ay = element->Attribute("y");
    if (ax)
        x = HexStringToFloat(ax);
    if (ay)
        y = HexStringToFloat(ay);
    return ax && ay;
}

bool vect2f::ReadXMLAttributes(const TiXmlElement* element)
{
    if (!element)
        return false;
    const char* ax = element->Attribute("x");
    const char* ay = element->Attribute("y");
    if (ax)
        x = static_cast<float>(std::strtod(ax, nullptr));
    if (ay)
        y = static_cast<float>(std::strtod(ay, nullptr));
    return ax && ay;
}
