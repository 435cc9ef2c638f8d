/*
 * Checks the parameter map in its binary form, its XML form and in memory. The binary form is a
 * four-byte count with the low byte first, then each key and value ended by a zero byte, then a
 * newline. Two helpers turn a map into bytes and bytes into an open file, so tests can compare or
 * damage the exact data, and a recording visitor shows the pairs in the map's own order.
 */
#include "engine/ParamMap.h"

#include "engine/StateParamVisitor.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <vector>

namespace
{
// Writes the map into a fresh file and returns its bytes.
std::string SavedBytes(const CParamMap& map)
{
    FILE* file = tmpfile();
    EXPECT_TRUE(map.Save(file));
    rewind(file);
    std::string bytes;
    // The variable is an int because fgetc returns EOF outside the range of a byte; a char could
    // confuse the byte 0xFF with the end.
    for (int c; (c = fgetc(file)) != EOF;)
        bytes.push_back(static_cast<char>(c));
    fclose(file);
    return bytes;
}

// A file holding the bytes, positioned at the start.
FILE* FileWith(const std::string& bytes)
{
    FILE* file = tmpfile();
    // The size is passed along because the data contains zero bytes, at which a C string would
    // end.
    fwrite(bytes.data(), 1, bytes.size(), file);
    rewind(file);
    return file;
}

struct RecordingVisitor : StateParamVisitor
{
    void VisitParam(const std::string& key, const std::string& value) override
    {
        pairs.push_back(key + "=" + value);
    }
    std::vector<std::string> pairs;
};
} // namespace

TEST(ParamMap, BinaryFormIsExact)
{
    CParamMap map;
    // The explicit length keeps the zero bytes in the string; without it the text would end before
    // its first character.
    EXPECT_EQ(SavedBytes(map), std::string("\0\0\0\0\n", 5));
    map.SetParam("A", "1");
    // Four bytes of count, two each for "A" and "1" with their zeros, and the end byte make 9. The
    // literal is split before the 1, because "\01" would be read as a single octal escape.
    EXPECT_EQ(SavedBytes(map), std::string("\x01\0\0\0A\0"
                                           "1\0\n",
                                           9));
}

TEST(ParamMap, KeysAreInByteOrder)
{
    CParamMap map;
    map.SetParam("record", "1");
    map.SetParam("Replay", "2");
    map.SetParam("Re", "");
    RecordingVisitor visitor;
    map.Visit(visitor);
    // Upper case sorts before lower case in byte order, so Replay precedes record, and the shorter
    // Re comes before Replay.
    EXPECT_EQ(visitor.pairs, (std::vector<std::string>{"Re=", "Replay=2", "record=1"}));
    EXPECT_EQ(SavedBytes(map), std::string("\x03\0\0\0Re\0\0Replay\0"
                                           "2\0record\0"
                                           "1\0\n",
                                           27));
}

TEST(ParamMap, LoadReplacesThePairsAndStopsBehindTheEndByte)
{
    CParamMap original;
    original.SetParam("LevelFile", "DATA:levels/missions/mission1.lua");
    original.SetParam("Difficulty", "");
    original.SetParam("GameType", "campaign");
    // REST stands for whatever follows the map in a larger file. Load must not consume any of it,
    // or the next reader would start at the wrong place.
    FILE* file = FileWith(SavedBytes(original) + "REST");

    CParamMap loaded;
    loaded.SetParam("Stale", "x");
    loaded.Load(file);
    EXPECT_EQ(loaded.GetValues(), original.GetValues());
    char rest[5] = {};
    EXPECT_EQ(fread(rest, 1, 4, file), 4u);
    EXPECT_STREQ(rest, "REST");
    fclose(file);
}

TEST(ParamMap, LoadOfShortOrDamagedFiles)
{
    // The stale pair must vanish in every case, even for an empty file. In the third case five
    // pairs are announced but the data ends after the key b, so b is dropped and a stays.
    struct Case
    {
        std::string bytes;
        std::vector<std::string> pairs;
    } cases[] = {
        {std::string(""), {}},
        {std::string("\x02\0", 2), {}},
        // more pairs announced than the file holds: those read stay
        {std::string("\x05\0\0\0a\0"
                     "1\0b\0",
                     10),
         {"a=1"}},
        // a later pair with the same key wins
        {std::string("\x02\0\0\0k\0"
                     "1\0k\0"
                     "2\0\n",
                     13),
         {"k=2"}},
    };
    for (const Case& c : cases)
    {
        FILE* file = FileWith(c.bytes);
        CParamMap map;
        map.SetParam("Stale", "x");
        map.Load(file);
        fclose(file);
        RecordingVisitor visitor;
        map.Visit(visitor);
        EXPECT_EQ(visitor.pairs, c.pairs) << c.bytes.size() << " bytes";
    }
}

TEST(ParamMap, PresenceAndCopy)
{
    CParamMap source;
    source.SetParam("Buff", "Yes");
    CParamMap map;
    EXPECT_EQ(map.GetParam("missing"), "");
    EXPECT_FALSE(map.HasParam("missing"));
    map.CopyParam("Buff", source);
    map.CopyParam("Absent", source);
    EXPECT_EQ(map.GetParam("Buff"), "Yes");
    // Copying a key that the source lacks still creates it here with an empty value. GetParam
    // cannot tell the two apart, but HasParam can.
    EXPECT_TRUE(map.HasParam("Absent"));
    EXPECT_EQ(map.GetParam("Absent"), "");

    CParamMap copy(map);
    copy.SetParam("Buff", "No");
    EXPECT_EQ(map.GetParam("Buff"), "Yes");
    // Assigning a map to itself must not lose its pairs.
    copy = copy;
    EXPECT_EQ(copy.GetParam("Buff"), "No");
}

TEST(ParamMap, TypedLookupsReadParameters)
{
    CParamMap map;
    map.SetParam("Seed", "42");
    map.SetParam("Replay", "true");
    EXPECT_EQ(map.GetInt("Seed", 0), 42);
    EXPECT_TRUE(map.GetBool("Replay", false));
    EXPECT_EQ(map.GetString("Other", "d"), "d");
}

TEST(ParamMap, LoadXMLTakesChildNamesAndTexts)
{
    TiXmlDocument document;
    document.Parse("<GameParams kept='attr'><Level>m1</Level><Empty/><Level>m2</Level>text"
                   "<Nested><x>1</x></Nested></GameParams>");
    CParamMap map;
    map.SetParam("Old", "stays");
    map.LoadXML(document.RootElement());
    RecordingVisitor visitor;
    map.Visit(visitor);
    // Unlike Load, LoadXML adds to what is there, so Old stays. Of the two Level elements the
    // later wins, the attribute and the loose text are ignored, and Nested is empty because it
    // holds an element and no text of its own.
    EXPECT_EQ(visitor.pairs, (std::vector<std::string>{"Empty=", "Level=m2", "Nested=", "Old=stays"}));

    TiXmlDocument childless;
    childless.Parse("<GameParams>only text</GameParams>");
    map.LoadXML(childless.RootElement());
    // An element without child elements adds nothing and removes nothing, so the four pairs
    // remain.
    EXPECT_EQ(map.GetValues().size(), 4u);
}
