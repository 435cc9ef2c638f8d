/*
 * Converts numbers to text and back, cuts and splits strings, and prepares text for XML. The
 * functions share no state and can be called in any order. XmlElementContent builds on EscapeXml
 * and replaces it only for text that is all white space.
 */
#include "engine/StringUtil.h"

#include "engine/MathUtil.h"
#include "engine/XmlValue.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

std::string IntToString(int value)
{
    return std::to_string(value);
}

// The stream's default of six significant digits applies, so 1234567 becomes "1.23457e+06" and
// does not read back exactly; FloatToHexString keeps every bit.
std::string FloatToString(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string BoolToString(bool value)
{
    return value ? "true" : "false";
}

std::string FloatToHexString(float value)
{
    const uint32_t bits = FloatBits(value);
    // Only positive zero has no bits set; negative zero is written as 0x80000000, and 1.0 as
    // 0x3f800000.
    if (bits == 0)
        return "0";
    char buffer[16];
    snprintf(buffer, sizeof buffer, "0x%x", bits);
    return buffer;
}

float HexStringToFloat(const std::string& text)
{
    // Base 16 accepts the text with or without "0x", and text without hex digits gives 0. The mask
    // keeps the low 32 bits of a longer number.
    const unsigned long long parsed = std::strtoull(text.c_str(), nullptr, 16);
    return FloatFromBits(static_cast<uint32_t>(parsed & 0xffffffffull));
}

int StringToInt(const std::string& text)
{
    return TextToInt(text.c_str(), 0);
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Cuts by length alone and does not compare the prefix: "abcdef" with "xy" gives "cdef". Use
// StartsWith first where the match matters.
std::string AfterPrefix(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() ? text.substr(prefix.size()) : std::string();
}

std::string CutUtf8(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // Back over the continuation bytes of a character the cut would split.
    size_t end = maxBytes;
    // Looks at the first byte to be dropped. For "a" and a two-byte character cut at 2, that is a
    // continuation byte, so end moves to 1 and only "a" is left.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::string FormatWithCommas(int value)
{
    // Widened so that the most negative int has a magnitude.
    long long v = value;
    std::string sign;
    if (v < 0)
    {
        sign = "-";
        v = -v;
    }
    std::vector<int> groups;
    // Groups are collected from the lowest up, and the loop runs at least once so that 0 has a
    // group. -1005 gives 5 and 1, printed in reverse as "-1" and ",005"; the padding keeps the
    // inner zeros.
    do
    {
        groups.push_back(static_cast<int>(v % 1000));
        v /= 1000;
    } while (v != 0);

    std::string out = sign + std::to_string(groups.back());
    char buffer[8];
    for (auto it = groups.rbegin() + 1; it != groups.rend(); ++it)
    {
        snprintf(buffer, sizeof buffer, ",%03d", *it);
        out += buffer;
    }
    return out;
}

// Adds to what out already holds, a later duplicate key replacing the earlier value. Only the
// first key separator splits: "a=1;b=2=3;c" gives a "1", b "2=3", and "c" under the empty key. An
// item with nothing before its separator is dropped.
void ParseKeyValuePairs(const std::string& text, std::map<std::string, std::string>& out, char itemSeparator,
                        char keySeparator)
{
    size_t pos = 0;
    while (pos <= text.size())
    {
        size_t end = text.find(itemSeparator, pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(pos, end - pos);
        const size_t split = item.find(keySeparator);
        if (split != std::string::npos)
        {
            const std::string key = item.substr(0, split);
            if (!key.empty())
                out[key] = item.substr(split + 1);
        }
        else if (!item.empty())
        {
            out[std::string()] = item;
        }
        if (end == text.size())
            break;
        pos = end + 1;
    }
}

std::string EscapeXml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        switch (c)
        {
        case ' ':
            // A blank at either end or after another blank becomes a reference, so a reader that
            // folds white space keeps it: two blanks between letters come out as " &#32;".
            out += (i == 0 || i + 1 == text.size() || text[i - 1] == ' ') ? "&#32;" : " ";
            break;
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        // The unsigned cast lets bytes of 0x80 and above through unchanged, which keeps UTF-8
        // characters whole.
        default:
            // Other control characters (a vertical tab, ...) would be folded
            // into a blank or kept raw where XML forbids them.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                out += "&#" + std::to_string(static_cast<int>(c)) + ";";
            else
                out += c;
        }
    }
    return out;
}

std::string XmlElementContent(const std::string& text)
{
    // XML readers drop an element's text when it is nothing but white space,
    // written raw or as character references alike; only a CDATA section
    // keeps it. Such text cannot hold "]]>", which would end the section.
    const bool blank =
        !text.empty() && std::all_of(text.begin(), text.end(),
                                     [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    // Empty text does not count as blank and stays empty.
    return blank ? "<![CDATA[" + text + "]]>" : EscapeXml(text);
}
