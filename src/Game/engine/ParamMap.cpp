/*
 * Moves a parameter map between memory and its XML and binary forms. Both readers store through
 * SetParam, so the last value of a repeated key wins. Save and Load must agree on the byte layout,
 * in which a 0 byte ends each text, so keys and values must not contain one.
 */
#include "engine/ParamMap.h"

#include "engine/StateParamVisitor.h"

#include <cstdint>
#include <tinyxml.h>

namespace
{
const int kEndByte = 0x0A;

// Bytes up to the next 0 (not included); false when the file ends first.
bool ReadZeroTerminated(FILE* file, std::string& out)
{
    out.clear();
    for (;;)
    {
        const int c = fgetc(file);
        if (c == EOF)
            return false;
        if (c == 0)
            return true;
        out.push_back(static_cast<char>(c));
    }
}
} // namespace

void CParamMap::LoadXML(const TiXmlElement* element)
{
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        // Only the first node in the child counts: if that is a comment or a nested element, the
        // value is empty.
        const TiXmlNode* first = child->FirstChild();
        const TiXmlText* text = first ? first->ToText() : nullptr;
        SetParam(child->ValueStr(), text ? text->ValueStr() : std::string());
    }
}

bool CParamMap::Save(FILE* file) const
{
    const uint32_t count = static_cast<uint32_t>(m_values.size());
    // Written byte by byte, so the host's byte order plays no part: 258 pairs give 02 01 00 00.
    const unsigned char countBytes[4] = {
        static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
        static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24)};
    bool ok = fwrite(countBytes, 1, 4, file) == 4;
    for (const auto& pair : m_values)
    {
        // c_str() size + 1 writes each text with its terminating 0.
        ok = ok && fwrite(pair.first.c_str(), 1, pair.first.size() + 1, file) == pair.first.size() + 1;
        ok = ok && fwrite(pair.second.c_str(), 1, pair.second.size() + 1, file) == pair.second.size() + 1;
    }
    ok = ok && fputc(kEndByte, file) != EOF;
    // The flush comes first in the condition so that it runs even after a failed write, and
    // buffered data that cannot be written still turns the result false.
    return fflush(file) == 0 && ok;
}

void CParamMap::Load(FILE* file)
{
    Clear();
    unsigned char countBytes[4];
    if (fread(countBytes, 1, 4, file) != 4)
        return;
    // The top byte is widened to unsigned before the shift, as 255 << 24 does not fit an int.
    const uint32_t count = countBytes[0] | (countBytes[1] << 8) | (countBytes[2] << 16) |
                           (static_cast<uint32_t>(countBytes[3]) << 24);
    std::string key;
    std::string value;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!ReadZeroTerminated(file, key) || !ReadZeroTerminated(file, value))
            return;
        SetParam(key, value);
    }
    // Steps over the end byte without comparing it.
    fgetc(file);
}

void CParamMap::Visit(StateParamVisitor& visitor) const
{
    for (const auto& pair : m_values)
        visitor.VisitParam(pair.first, pair.second);
}
