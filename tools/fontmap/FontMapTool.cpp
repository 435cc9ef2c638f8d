// Writes a copy of a TrueType font whose character map holds only the codes a
// game text can name: text is bytes, so a byte's code is all a glyph lookup
// ever asks for. The glyphs, their outlines and every other table stay as
// they are; only the "cmap" table is written anew, as one Unicode subtable
// (format 4) listed for both the Unicode and the Windows platform. The font
// loader renders every character of a face's map, so a face narrowed here
// loads quickly and into a small texture.
//
//   krelvane_fontmap_tool <input.ttf> <output.ttf> [last code, default 255]

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
uint32_t Read32(const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}
uint16_t Read16(const std::vector<uint8_t>& b, size_t at)
{
    return uint16_t((b[at] << 8) | b[at + 1]);
}
void Put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    Put16(b, uint16_t(v >> 16));
    Put16(b, uint16_t(v));
}
void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}

// The table checksum: the sum of its big-endian 32-bit words, zero-padded.
uint32_t Checksum(const std::vector<uint8_t>& b, size_t at, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < length; i += 4)
    {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < length ? b[at + i + k] : 0);
        sum += word;
    }
    return sum;
}

struct Segment
{
    uint16_t start, end, delta;
};

// Runs of codes whose glyph ids follow one another share a segment.
std::vector<uint8_t> MakeCmap(const std::vector<std::pair<uint32_t, uint32_t>>& codeToGlyph)
{
    std::vector<Segment> segments;
    for (const auto& [code, glyph] : codeToGlyph)
    {
        const uint16_t delta = uint16_t(glyph - code);
        if (!segments.empty() && segments.back().end + 1u == code && segments.back().delta == delta)
            segments.back().end = uint16_t(code);
        else
            segments.push_back({uint16_t(code), uint16_t(code), delta});
    }
    segments.push_back({0xFFFF, 0xFFFF, 1}); // the required last segment: glyph 0
    const uint16_t count = uint16_t(segments.size());
    uint16_t searchRange = 2, entrySelector = 0;
    while (searchRange * 2 <= count * 2)
    {
        searchRange = uint16_t(searchRange * 2);
        ++entrySelector;
    }

    std::vector<uint8_t> sub;
    Put16(sub, 4);
    Put16(sub, uint16_t(16 + 8 * count));
    Put16(sub, 0); // language
    Put16(sub, uint16_t(count * 2));
    Put16(sub, searchRange);
    Put16(sub, entrySelector);
    Put16(sub, uint16_t(count * 2 - searchRange));
    for (const Segment& s : segments)
        Put16(sub, s.end);
    Put16(sub, 0); // reserved pad
    for (const Segment& s : segments)
        Put16(sub, s.start);
    for (const Segment& s : segments)
        Put16(sub, s.delta);
    for (size_t i = 0; i < segments.size(); ++i)
        Put16(sub, 0); // idRangeOffset: the delta alone maps each segment

    std::vector<uint8_t> cmap;
    Put16(cmap, 0); // version
    Put16(cmap, 2); // encoding records, sorted by platform and encoding
    const uint32_t subtableAt = 4 + 2 * 8;
    Put16(cmap, 0); // Unicode platform, BMP
    Put16(cmap, 3);
    Put32(cmap, subtableAt);
    Put16(cmap, 3); // Windows platform, Unicode BMP
    Put16(cmap, 1);
    Put32(cmap, subtableAt);
    cmap.insert(cmap.end(), sub.begin(), sub.end());
    return cmap;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "krelvane_fontmap_tool: %s\n", message.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
        return Fail("usage: krelvane_fontmap_tool <input.ttf> <output.ttf> [last code]");
    const uint32_t lastCode = argc == 4 ? uint32_t(std::strtoul(argv[3], nullptr, 0)) : 255u;
    if (lastCode > 0xFFFE)
        return Fail("the last code must lie below 0xFFFF");

    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (font.size() < 12)
        return Fail(std::string("cannot read ") + argv[1]);

    // The glyph of each code, as the face's own Unicode map gives it.
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 ||
        FT_New_Memory_Face(library, font.data(), FT_Long(font.size()), 0, &face) != 0)
        return Fail(std::string("not a font: ") + argv[1]);
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        return Fail(std::string("no Unicode character map in ") + argv[1]);
    std::vector<std::pair<uint32_t, uint32_t>> codeToGlyph;
    for (uint32_t code = 0; code <= lastCode; ++code)
        if (const FT_UInt glyph = FT_Get_Char_Index(face, code))
            codeToGlyph.emplace_back(code, glyph);
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    const uint16_t tableCount = Read16(font, 4);
    if (font.size() < 12 + size_t(tableCount) * 16)
        return Fail(std::string("damaged table directory in ") + argv[1]);
    std::vector<uint8_t> out(font.begin(), font.begin() + 12 + size_t(tableCount) * 16);
    const std::vector<uint8_t> cmap = MakeCmap(codeToGlyph);
    size_t headChecksumAt = 0;
    for (uint16_t t = 0; t < tableCount; ++t)
    {
        const size_t record = 12 + size_t(t) * 16;
        const std::string tag(font.begin() + record, font.begin() + record + 4);
        const uint32_t offset = Read32(font, record + 8);
        const uint32_t length = Read32(font, record + 12);
        if (size_t(offset) + length > font.size())
            return Fail("table " + tag + " lies past the end of " + argv[1]);
        while (out.size() % 4)
            out.push_back(0);
        const size_t at = out.size();
        if (tag == "cmap")
            out.insert(out.end(), cmap.begin(), cmap.end());
        else
            out.insert(out.end(), font.begin() + offset, font.begin() + offset + length);
        const size_t written = out.size() - at;
        if (tag == "head")
        {
            if (written < 12)
                return Fail(std::string("damaged head table in ") + argv[1]);
            headChecksumAt = at + 8;
            Set32(out, headChecksumAt, 0);
        }
        Set32(out, record + 4, Checksum(out, at, written));
        Set32(out, record + 8, uint32_t(at));
        Set32(out, record + 12, uint32_t(written));
    }
    while (out.size() % 4)
        out.push_back(0);
    if (headChecksumAt)
        Set32(out, headChecksumAt, 0xB1B0AFBAu - Checksum(out, 0, out.size()));

    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!file.good())
        return Fail(std::string("cannot write ") + argv[2]);
    return 0;
}
