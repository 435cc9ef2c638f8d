#include "engine/Vect2f.h"

#include "engine/StringUtil.h"

#include <cstdlib>
#include <tinyxml.h>

float vect2f::GetAngle() const
{
    float angle = static_cast<float>(std::atan2(y, x));
    if (angle < 0.0f)
        angle += TWO_PI;
    // A tiny negative angle plus 2*PI rounds up to 2*PI in single precision,
    // which is the same direction as 0.
    if (angle >= TWO_PI)
        angle = 0.0f;
    return angle;
}

float vect2f::GetAngle(const vect2f& o) const
{
    return static_cast<float>(std::acos(InvLength() * Dot(o) * o.InvLength()));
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
