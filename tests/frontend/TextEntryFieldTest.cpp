// The menus' text fields, with the profile-name field's rules and a font of
// exact metrics: each letter is 10 pixels on, so a text of n letters is
// 10n - 1 wide, and the 100-wide background takes 7 letters (70 at most).
#include "FrontEndTestSupport.h"

#include "ui/UIProxy.h"
#include "frontend/TextEntryField.h"
#include "support/AliasScope.h"
#include "support/TempDir.h"
#include "ui/UIParent.h"
#include "ui/UITestFonts.h"
#include "ui/UITextRect.h"

#include <SDL.h>
#include <boost/algorithm/string/trim.hpp>
#include <gtest/gtest.h>

using namespace frontendtest;

namespace
{
// The three labels here are the names ProfileNameRules gives the field, and qz-fontname is the
// font SetUp registers; they have to stay in step, or Prepare has nothing to find.
const std::string kScreen = SmallScreen(
    "    <g inkscape:label=\"FieldGroup\"><desc>CUIGroup</desc>\n"
    "      <rect x=\"50\" y=\"100\" width=\"100\" height=\"30\" inkscape:label=\"ProfileFieldBackground\" "
    "/>\n"
    "      <text x=\"55\" y=\"120\" inkscape:label=\"ProfileField\" qz-fontname=\"EntryTest-10px\">"
    "<tspan>x</tspan></text>\n"
    "    </g>\n");

// Keeps each event's name and sender at the same index of two lists, so a test can compare both
// for one submit.
class CRecordingScreen : public CUIProxy
{
public:
    void OnUIEvent(std::string text, CUIElement* sender) override
    {
        m_events.push_back(text);
        m_senders.push_back(sender);
    }
    std::vector<std::string> m_events;
    std::vector<CUIElement*> m_senders;
};

// The check holds a reference to the caller's counter, so that int has to outlive the returned
// rules and the field built from them.
CTextEntryField::Rules ProfileNameRules(CRecordingScreen& screen, int& checks)
{
    CTextEntryField::Rules rules;
    rules.group = "FieldGroup";
    rules.field = "ProfileField";
    rules.background = "ProfileFieldBackground";
    rules.placeholder = "NEW PROFILE";
    // Returns whether the input is taken and hands the character back through byte. Only the
    // lookup is lowercased: "B" is found as "b" but goes into the text as "B".
    rules.filter = [](const std::string& typed, char& byte)
    {
        static const std::string allowed = " 1234567890qwertyuiopasdfghjklzxcvbnm";
        // Input of several bytes, such as a UTF-8 accented letter, is refused whole, and so is
        // empty input, which has no typed[0] to use.
        if (typed.size() != 1)
            return false;
        byte = typed[0];
        // The cast keeps a byte above 127 from reaching tolower as a negative value, which is
        // undefined.
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(byte)));
        return allowed.find(lower) != std::string::npos;
    };
    rules.check = [&checks](const std::string& text)
    {
        ++checks;
        // Trims a copy, so blanks round a name do not count here but stay in the field: " ann"
        // passes and is still " ann" afterwards.
        const std::string trimmed = boost::algorithm::trim_copy(text);
        return !trimmed.empty() && trimmed != "NEW PROFILE";
    };
    rules.submitEvent = "Create";
    (void)screen;
    return rules;
}

class TextEntryFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uitest::RegisterExactFont("EntryTest-10px", 12, uitest::SmallLetter());
        m_dir.Write("field.svg", kScreen);
        m_alias = std::make_unique<CAliasScope>("FETEST", m_dir.Path());
        m_ui.LoadSVGUnscaled("FETEST:field.svg");
        // A fatal failure here keeps the test body from running, where Text and Caret would use a
        // field that was not found.
        ASSERT_TRUE(m_field.Prepare(m_ui));
    }
    std::string Text() const { return m_field.GetField()->GetText(); }
    int Caret() const { return m_field.GetField()->GetCaret(); }
    // One event per byte, since the filter refuses longer input: "abcd" sent as a single event
    // would add nothing.
    void Type(const std::string& text)
    {
        for (char c : text)
            m_field.OnTextInput(std::string(1, c));
    }
    void Key(int32_t key) { m_field.OnKey(key, true, m_screen); }

    CTempDir m_dir;
    std::unique_ptr<CAliasScope> m_alias;
    CFakeFrontEndSoundSink m_sounds;
    CRecordingScreen m_screen;
    // Declared before m_field, whose rules refer to it; members are built in this order and
    // destroyed in reverse.
    int m_checks = 0;
    CUIParent m_ui{&m_screen};
    CTextEntryField m_field{ProfileNameRules(m_screen, m_checks)};
};
} // namespace

TEST_F(TextEntryFieldTest, ThePlaceholderWaitsForTheFirstKeystroke)
{
    EXPECT_EQ(Text(), "NEW PROFILE");
    EXPECT_EQ(Caret(), 11);
    EXPECT_TRUE(m_field.HasPlaceholder());
    EXPECT_TRUE(m_field.GetField()->IsEditable());

    Type("K");
    EXPECT_EQ(Text(), "K");
    EXPECT_EQ(Caret(), 1);
    EXPECT_FALSE(m_field.HasPlaceholder());
    EXPECT_EQ(m_sounds.m_played, (std::vector<std::string>{"UITextFieldChange"}));
    // One check in all since the fixture was built, Prepare included.
    EXPECT_EQ(m_checks, 1);

    // Backspace over a fresh placeholder empties it.
    CTextEntryField other(ProfileNameRules(m_screen, m_checks));
    // This second field works on the same screen elements as m_field and adds to the same counter.
    ASSERT_TRUE(other.Prepare(m_ui));
    other.OnKey(SDLK_BACKSPACE, true, m_screen);
    EXPECT_EQ(other.GetField()->GetText(), "");
    EXPECT_EQ(other.GetField()->GetCaret(), 0);
    EXPECT_FALSE(other.HasPlaceholder());
}

TEST_F(TextEntryFieldTest, TheTextNeverOutgrowsItsBackground)
{
    // Seven letters are 69 wide, within the 70 allowed; an eighth would make 79.
    Type("abcdefg");
    EXPECT_EQ(Text(), "abcdefg");
    // Taken before the refused letter, to show that it neither plays a sound nor runs the check.
    const size_t sounds = m_sounds.m_played.size();
    const int checks = m_checks;
    Type("h");
    EXPECT_EQ(Text(), "abcdefg");
    EXPECT_EQ(Caret(), 7);
    EXPECT_EQ(m_sounds.m_played.size(), sounds);
    EXPECT_EQ(m_checks, checks);
    // A narrow space still fits where a letter does not.
    Type(" ");
    EXPECT_EQ(Text(), "abcdefg ");
}

TEST_F(TextEntryFieldTest, TheFilterDecidesWhatMayBeTyped)
{
    // The rows build on each other in one field: "B" follows the "a" already there, and a refused
    // row repeats the text before it.
    const struct
    {
        std::string typed;
        std::string text;
    } cases[] = {{"a", "a"}, {"B", "aB"}, {"!", "aB"}, {"\xc3\xa9", "aB"}, {"7", "aB7"}, {"", "aB7"}};
    for (const auto& c : cases)
    {
        // Sent directly, because Type would split the two-byte letter into two events and send
        // none for "".
        m_field.OnTextInput(c.typed);
        EXPECT_EQ(Text(), c.text) << c.typed;
    }
}

TEST_F(TextEntryFieldTest, KeysMoveTheCaretAndEditAroundIt)
{
    Type("abcd");
    m_sounds.m_played.clear();
    // Each step starts where the last one ended. From "abcd" with the caret at 4, Left gives 3,
    // Backspace removes the "c" and Delete the "d". A sound is expected only when the text or the
    // caret changes, so Delete at the end is silent.
    const struct
    {
        int32_t key;
        std::string text;
        int caret;
        bool sounds;
    } steps[] = {
        {SDLK_LEFT, "abcd", 3, true},  {SDLK_BACKSPACE, "abd", 2, true}, {SDLK_DELETE, "ab", 2, true},
        {SDLK_DELETE, "ab", 2, false}, {SDLK_RIGHT, "ab", 2, false},     {SDLK_UP, "ab", 0, true},
        {SDLK_UP, "ab", 0, false},     {SDLK_LEFT, "ab", 0, false},      {SDLK_BACKSPACE, "ab", 0, false},
        {SDLK_DOWN, "ab", 2, true},    {SDLK_DOWN, "ab", 2, false},      {SDLK_ESCAPE, "ab", 2, false},
    };
    for (const auto& s : steps)
    {
        const size_t before = m_sounds.m_played.size();
        Key(s.key);
        EXPECT_EQ(Text(), s.text) << s.key;
        EXPECT_EQ(Caret(), s.caret) << s.key;
        EXPECT_EQ(m_sounds.m_played.size() - before, s.sounds ? 1u : 0u) << s.key;
    }
    // Typing goes in at the caret; keys going up do nothing.
    Key(SDLK_LEFT);
    // Left moved the caret from 2 to 1, so the "x" lands between "a" and "b".
    Type("x");
    EXPECT_EQ(Text(), "axb");
    m_field.OnKey(SDLK_BACKSPACE, false, m_screen);
    EXPECT_EQ(Text(), "axb");
}

TEST_F(TextEntryFieldTest, ReturnSubmitsOnlyWhatTheCheckAccepts)
{
    Key(SDLK_RETURN); // the placeholder is no name
    Type(" ");
    Key(SDLK_RETURN); // nor are blanks
    EXPECT_TRUE(m_screen.m_events.empty());
    Type("ann");
    Key(SDLK_RETURN);
    EXPECT_EQ(m_screen.m_events, (std::vector<std::string>{"Create"}));
    // The submit event carries no sender, so a screen has to recognise it by its text.
    EXPECT_EQ(m_screen.m_senders, (std::vector<CUIElement*>{nullptr}));

    // A field no longer editable takes nothing.
    m_field.GetField()->SetEditable(false);
    Type("z");
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(Text(), " ann");
}

TEST(TextEntryField, AScreenWithoutTheFieldPreparesNothing)
{
    CFakeFrontEndSoundSink sounds;
    CUIParent ui(nullptr);
    // Filled by position, so the order of the members in Rules matters; the two nulls stand for
    // the filter and the check.
    CTextEntryField field(CTextEntryField::Rules{"FieldGroup", "ProfileField", "ProfileFieldBackground",
                                                 "NEW PROFILE", nullptr, nullptr, "Create"});
    // No screen was loaded into this parent, so the group is not there to find.
    EXPECT_FALSE(field.Prepare(ui));
    field.OnTextInput("a"); // no field: ignored
    EXPECT_TRUE(sounds.m_played.empty());
}
