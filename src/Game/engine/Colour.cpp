/*
 * Turns colour texts and script tables into CColour values, with a default in place of an error
 * for unreadable input. A table's text field goes to the text parser, which builds each channel
 * from two hexadecimal digits.
 */
#include "engine/Colour.h"

#include "engine/LuaTable.h"

CColour CColour::LoadFromTable(const luabind::object& table)
{
    const std::string text = LuaTable::GetString(table, "color");
    if (!text.empty())
        return ParseColour(text);
    // Alpha keeps 1 unless the table really has a number for it.
    float alpha = 1.0f;
    LuaTable::TryGetFloat(table, "a", alpha);
    return CColour(LuaTable::GetFloat(table, "r"), LuaTable::GetFloat(table, "g"),
                   LuaTable::GetFloat(table, "b"), alpha);
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

bool IsColourText(const std::string& text)
{
    if (text == "none")
        return true;
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    return text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
}

namespace
{
float PairValue(const std::string& text, size_t at)
{
    // "80" gives (8 * 16 + 0) / 255, about 0.502; "ff" gives exactly 1.
    return (HexDigitValue(text[at]) * 16 + HexDigitValue(text[at + 1])) / 255.0f;
}
} // namespace

CColour ParseColour(const std::string& text)
{
    if (text == "none")
        return CColour(0.0f, 0.0f, 0.0f, 0.0f);
    // Shorter texts would send PairValue past the end. An eighth character alone is ignored,
    // leaving alpha at 1.
    if (text.size() >= 7 && text[0] == '#')
    {
        const float alpha = text.size() >= 9 ? PairValue(text, 7) : 1.0f;
        return CColour(PairValue(text, 1), PairValue(text, 3), PairValue(text, 5), alpha);
    }
    return CColour();
}
