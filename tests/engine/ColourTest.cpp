/*
 * Pins down how colours are read from text, calculated with, and stored by id. Text goes through
 * ParseColour, which always yields some colour, while IsColourText is the stricter test of whether
 * the text was well formed. CColourManager fills its table from XML entries, multiplies each
 * colour by its alpha on the way in, and answers an unknown id with opaque black. The last test
 * relies on that answer to notice ids missing from the shipped manifest.
 */
#include "engine/Colour.h"
#include "engine/ColourManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace
{
// Hex 80 is 128 of 255, a little over a half, so comparing with 0.5f would fail.
const float kHalf = 128.0f / 255.0f;

// Compares with the few-ULP tolerance of EXPECT_FLOAT_EQ, since scaled and blended channels need
// not be bit-exact. The label tells which table row or step failed.
void ExpectColour(const CColour& c, float r, float g, float b, float a, const std::string& what)
{
    EXPECT_FLOAT_EQ(c.r, r) << what;
    EXPECT_FLOAT_EQ(c.g, g) << what;
    EXPECT_FLOAT_EQ(c.b, b) << what;
    EXPECT_FLOAT_EQ(c.a, a) << what;
}
} // namespace

TEST(Colour, ParseColourTexts)
{
    // Eight digits carry alpha. With seven, the first six still count and alpha stays 1, and text
    // after the eighth digit is ignored. Unreadable text gives opaque black, not transparent; only
    // the exact lower-case "none" is transparent.
    struct Case
    {
        const char* text;
        CColour expected;
    } cases[] = {
        {"#ff0000", CColour(1.0f, 0.0f, 0.0f, 1.0f)},
        {"#FF0000", CColour(1.0f, 0.0f, 0.0f, 1.0f)},
        {"#ff000080", CColour(1.0f, 0.0f, 0.0f, kHalf)},
        {"#ff00008", CColour(1.0f, 0.0f, 0.0f, 1.0f)},
        {"#ff000080junk", CColour(1.0f, 0.0f, 0.0f, kHalf)},
        {"#zz0000", CColour(0.0f, 0.0f, 0.0f, 1.0f)},
        {"#ff00", CColour(0.0f, 0.0f, 0.0f, 1.0f)},
        {"red", CColour(0.0f, 0.0f, 0.0f, 1.0f)},
        {"", CColour(0.0f, 0.0f, 0.0f, 1.0f)},
        {"none", CColour(0.0f, 0.0f, 0.0f, 0.0f)},
        {"None", CColour(0.0f, 0.0f, 0.0f, 1.0f)},
    };
    for (const Case& c : cases)
        ExpectColour(ParseColour(c.text), c.expected.r, c.expected.g, c.expected.b, c.expected.a, c.text);
}

TEST(Colour, Arithmetic)
{
    // Whole numbers select the 0 to 255 scale, so 128 becomes 128/255, whereas the float arguments
    // below are taken as they are.
    ExpectColour(CColour(255, 128, 0, 255), 1.0f, kHalf, 0.0f, 1.0f, "ints");
    ExpectColour(CColour(), 0.0f, 0.0f, 0.0f, 1.0f, "default");
    CColour c(0.2f, 0.4f, 0.6f, 0.5f);
    // Multiplying scales alpha too (0.5 becomes 1.0) and does not clamp: blue ends at 1.2.
    // GetScaledRGB leaves alpha alone.
    ExpectColour(c * 2.0f, 0.4f, 0.8f, 1.2f, 1.0f, "times");
    ExpectColour(c + CColour(0.1f, 0.1f, 0.1f, 0.1f), 0.3f, 0.5f, 0.7f, 0.6f, "plus");
    ExpectColour(c.GetScaledRGB(0.5f), 0.1f, 0.2f, 0.3f, 0.5f, "scaled copy");
    ExpectColour(c, 0.2f, 0.4f, 0.6f, 0.5f, "operands unchanged");
    // Unlike GetScaledRGB, this changes c itself, so it has to come after the check that the
    // operands are unchanged.
    const CColour returned = c.ScaleRGB(0.5f);
    ExpectColour(c, 0.1f, 0.2f, 0.3f, 0.5f, "scaled in place");
    EXPECT_EQ(returned, c);
    EXPECT_NE(returned, CColour());
}

TEST(ColourManager, TableEntriesArePremultipliedWithGlow)
{
    CLogCapture log;
    TiXmlDocument document;
    document.Parse("<colours>"
                   "<colour id='White' color='#ffffff'/>"
                   "<colour id='Glow' color='#ffffff' glow='1'/>"
                   "<colour id='HalfRed' color='#ff000080'/>"
                   "<colour id='NoAlpha' r='1' g='0.5' b='0'/>"
                   "<colour id='Channels' r='1' g='0.5' b='0' a='0.5'/>"
                   "<colour id='Both' color='#00ff00' r='1'/>"
                   "<colour id='EmptyText' color='' r='1' a='1'/>"
                   "<colour id='BadNumber' r='lots' g='1' a='1'/>"
                   "<colour id='Word' color='red'/>"
                   "<colour id='Short' color='#fff'/>"
                   "<colour color='#ffffff'/>"
                   "<other id='Other' color='#ffffff'/>"
                   "</colours>");
    CColourManager colours;
    // One bad entry does not fail the load. Channels shows the multiplication: alpha 0.5 turns 1,
    // 0.5, 0 into 0.5, 0.25, 0. A missing alpha attribute counts as 0 and so blanks NoAlpha
    // entirely, and an unreadable number counts as 0 as well. Glow 1 takes the stored alpha to 0
    // but keeps the colour. Non-empty colour text wins over the channel attributes.
    EXPECT_TRUE(colours.Initialize(document.RootElement()));
    ExpectColour(colours.GetColour("White"), 1, 1, 1, 1, "White");
    ExpectColour(colours.GetColour("Glow"), 1, 1, 1, 0, "Glow");
    ExpectColour(colours.GetColour("HalfRed"), kHalf, 0, 0, kHalf, "HalfRed");
    ExpectColour(colours.GetColour("NoAlpha"), 0, 0, 0, 0, "NoAlpha");
    ExpectColour(colours.GetColour("Channels"), 0.5f, 0.25f, 0, 0.5f, "Channels");
    ExpectColour(colours.GetColour("Both"), 0, 1, 0, 1, "Both");
    ExpectColour(colours.GetColour("EmptyText"), 1, 0, 0, 1, "EmptyText");
    ExpectColour(colours.GetColour("BadNumber"), 0, 1, 0, 1, "BadNumber");
    ExpectColour(colours.GetColour("Word"), 0, 0, 0, 1, "Word");
    ExpectColour(colours.GetColour("Short"), 0, 0, 0, 1, "Short");
    // The whole log is compared, so it also shows that the unreadable number, the missing alpha
    // and the entry without an id are passed over silently.
    EXPECT_EQ(log.Text(), "CColourManager: colour 'Word' has the unreadable text 'red'\n"
                          "CColourManager: colour 'Short' has the unreadable text '#fff'\n");
    ExpectColour(colours.GetColour("Other"), 0, 0, 0, 1, "unknown id");
    ExpectColour(colours.GetColour(""), 0, 0, 0, 1, "empty id");
}

TEST(Colour, RecognisesWellFormedTexts)
{
    for (const char* text : {"none", "#a0B1c2", "#a0b1c2d3"})
        EXPECT_TRUE(IsColourText(text)) << text;
    // Seven digits are refused here although ParseColour makes a colour of them; a caller that
    // wants to report bad text cannot judge by the parsed result.
    for (const char* text : {"None", "#a0b1c", "#a0b1c2d", "#a0b1c2d3e", "#g0b1c2", "red", "", "a0b1c2d"})
        EXPECT_FALSE(IsColourText(text)) << text;
}

// Channel by channel, alpha included, and not clamped: beyond 1 extrapolates.
TEST(Colour, LerpColourBlendsEveryChannel)
{
    // Every channel differs between the two ends, alpha falling while red rises, so a channel that
    // was skipped or swapped would show.
    const CColour a(0.2f, 0.4f, 0.6f, 1.0f);
    const CColour b(1.0f, 0.0f, 0.5f, 0.0f);
    const struct
    {
        float t;
        CColour expected;
    } cases[] = {
        {0.0f, a},
        {1.0f, b},
        {0.5f, CColour(0.6f, 0.2f, 0.55f, 0.5f)},
        {2.0f, CColour(1.8f, -0.4f, 0.4f, -1.0f)}, // 2b - a
    };
    for (const auto& c : cases)
        ExpectColour(LerpColour(a, b, c.t), c.expected.r, c.expected.g, c.expected.b, c.expected.a,
                     ("t = " + std::to_string(c.t)).c_str());
}

TEST(ColourManager, LaterManifestReplacesAndClearEmpties)
{
    TiXmlDocument preload;
    preload.Parse("<colours><colour id='A' color='#ff0000'/><colour id='B' color='#0000ff'/></colours>");
    TiXmlDocument resources;
    resources.Parse("<colours><colour id='A' color='#00ff00'/></colours>");
    CColourManager colours;
    // Both manifests go into the same table: the second load replaces A by id and leaves B, which
    // it does not mention, as it was.
    colours.Initialize(preload.RootElement());
    colours.Initialize(resources.RootElement());
    ExpectColour(colours.GetColour("A"), 0, 1, 0, 1, "replaced");
    ExpectColour(colours.GetColour("B"), 0, 0, 1, 1, "kept");
    colours.Clear();
    ExpectColour(colours.GetColour("A"), 0, 0, 0, 1, "cleared");
}

TEST(ColourManagerShippedData, PreloadColoursLoad)
{
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(std::string(KRELVANE_GAME_DIR) + "/Data/preload.xml"));
    CColourManager colours;
    colours.Initialize(document.RootElement()->FirstChildElement(GetColoursSectionName()));
    ExpectColour(colours.GetColour("White"), 1, 1, 1, 1, "White");
    // A default CColour is opaque black, the same as the answer for an unknown id, so inequality
    // means the id was found. An entry that really was opaque black would fail here too.
    EXPECT_NE(colours.GetColour("NoticeAlarm"), CColour());
    // The HUD's waves and guide arrows have no colour of their own: one missing
    // here draws them opaque black over the counters.
    for (const char* id :
         {"BPInfoWave", "APInfoWave", "BPProblemWave", "EventInfoWave", "UIHilight", "UIHilight_Arrow"})
        EXPECT_NE(colours.GetColour(id), CColour()) << id;
    // The one-shot effects' tints: a missing one paints the puff opaque black.
    for (const char* id : {"MuzzleFlash", "HumanBloodPuff", "AlienBloodPuff", "PoisonPuff", "FlamePuff"})
        EXPECT_NE(colours.GetColour(id), CColour()) << id;
}
