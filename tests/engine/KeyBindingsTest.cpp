/*
 * Drives key bindings from XML text or direct edits through key presses, releases and repeat
 * ticks, and checks which event texts reach the owner. Most cases load a small document into the
 * fixture, send keys, then drain the owner's recorded events, so each check sees just what
 * happened since the last one. Other cases cover the key name tables, saving and reloading, failed
 * loads, and an owner that replaces the bindings while one of them is firing. The last group reads
 * the game's own data files and checks them for unbound actions and clashing keys.
 */
#include "engine/KeyBindings.h"

#include "engine/KeyNames.h"
#include "engine/XmlFile.h"
#include "support/AliasScope.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "ui/UIProxy.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <set>
#include <vector>

namespace
{
// Collects the event texts in the order they arrive. Key events come from no UI element, so a
// sender other than null fails the test.
struct RecordingOwner : CUIProxy
{
    void OnUIEvent(std::string text, CUIElement* sender) override
    {
        events.push_back(text);
        EXPECT_EQ(sender, nullptr);
    }
    // Swapping with an empty vector hands over the events and clears the log in one go, so a later
    // Take cannot return them again.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// The owner is declared before the bindings that point to it, so it is built first and destroyed
// last.
class KeyBindingsTest : public ::testing::Test
{
protected:
    // The document is gone when this returns, so the bindings have to hold their own copies of its
    // texts. A failed assertion leaves only this helper, not the test that called it.
    void Load(const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        ASSERT_NE(document.RootElement(), nullptr) << xml;
        m_bindings.Load(document.RootElement());
    }
    void Press(int32_t key) { m_bindings.HandleKey(key, 0, true); }
    void Release(int32_t key) { m_bindings.HandleKey(key, 0, false); }
    std::string Saved() const
    {
        TiXmlPrinter printer;
        // Stream printing leaves out indentation and line breaks, which lets the tests compare the
        // whole document with a one-line string.
        printer.SetStreamPrinting();
        m_bindings.Save()->Accept(&printer);
        return printer.Str();
    }

    RecordingOwner m_owner;
    CKeyBindings m_bindings{&m_owner};
};
} // namespace

TEST(KeyNames, Tables)
{
    EXPECT_EQ(GetKeyNameCount(), 234u);
    EXPECT_EQ(KeyNameToCode("SDLK_a"), 97);
    EXPECT_EQ(KeyNameToCode("SDLK_RETURN"), 13);
    EXPECT_EQ(KeyNameToCode("SDLK_SLEEP"), SDLK_SLEEP);
    // Names are case sensitive. Zero is the answer for a name that is not in the table, the same
    // value SDLK_UNKNOWN has, so callers cannot tell the two apart.
    EXPECT_EQ(KeyNameToCode("SDLK_A"), 0);
    EXPECT_EQ(KeyNameToCode("SDLK_DISPLAYSWITCH"), 0);
    EXPECT_EQ(KeyNameToCode("SDLK_UNKNOWN"), 0);
    // SDL builds the codes of keys without a character from the scancode plus bit 30: 58 +
    // 1073741824 gives 1073741882 for F1.
    EXPECT_EQ(KeyCodeToName(1073741882), "SDLK_F1");
    EXPECT_EQ(KeyCodeToName(SDLK_KP_ENTER), "SDLK_KP_ENTER");
    EXPECT_EQ(KeyCodeToName(0), "");
    EXPECT_EQ(ModifierNameToCode("KMOD_RALT"), 512);
    EXPECT_EQ(ModifierNameToCode("KMOD_SHIFT"), 0);
    // Every name maps to a code that maps back to it.
    for (int32_t code :
         {SDLK_ESCAPE, SDLK_0, SDLK_z, SDLK_F24, SDLK_KP_0, SDLK_LCTRL, SDLK_RGUI, SDLK_DELETE})
        EXPECT_EQ(KeyNameToCode(KeyCodeToName(code)), code) << code;
}

TEST_F(KeyBindingsTest, ContextDecidesWhichBindingFires)
{
    // Both bindings sit on one key. With no context active the Build one is out and the plain one
    // fires; with Build active the press fires the Build one alone.
    Load("<KeyBindings><InEvent key='SDLK_q'>"
         "<OutEvent onstart='Place:Turret' onend='BuildEnd' context='Build'/>"
         "<OutEvent onstart='Command:Stop' onend='StopEnd'/>"
         "</InEvent></KeyBindings>");
    Press(SDLK_q);
    Release(SDLK_q);
    EXPECT_EQ(m_owner.Take(), (Events{"Command:Stop", "StopEnd"}));

    m_bindings.SetContextActive("Build", true);
    Press(SDLK_q);
    // The release ends what fired, whatever happened to the contexts.
    m_bindings.SetContextActive("Build", false);
    Release(SDLK_q);
    EXPECT_EQ(m_owner.Take(), (Events{"Place:Turret", "BuildEnd"}));
}

TEST_F(KeyBindingsTest, EmptyContextFiresOnlyWithoutActiveContexts)
{
    // An empty context attribute and a missing one mean different things: the first binding is
    // silenced by any active context, the second ignores contexts altogether.
    Load("<KeyBindings>"
         "<InEvent key='SDLK_a'><OutEvent onstart='NoContext' context=''/></InEvent>"
         "<InEvent key='SDLK_b'><OutEvent onstart='Always'/></InEvent>"
         "</KeyBindings>");
    const auto check = [this](bool trainActive, const Events& expected)
    {
        m_bindings.SetContextActive("Train", trainActive);
        for (int32_t key : {SDLK_a, SDLK_b})
        {
            Press(key);
            Release(key);
        }
        EXPECT_EQ(m_owner.Take(), expected) << "Train active: " << trainActive;
    };
    check(false, {"NoContext", "Always"});
    check(true, {"Always"});

    // Both behaviours survive a save and reload.
    EXPECT_EQ(Saved(), "<KeyBindings><InEvent key=\"SDLK_a\"><OutEvent onstart=\"NoContext\" context=\"\" "
                       "repeat=\"false\" /></InEvent><InEvent key=\"SDLK_b\"><OutEvent onstart=\"Always\" "
                       "repeat=\"false\" /></InEvent></KeyBindings>");
    // Save returns a separate tree that lives until the end of this statement, so Load can replace
    // the bindings while reading from it.
    m_bindings.Load(m_bindings.Save().get());
    check(false, {"NoContext", "Always"});
    check(true, {"Always"});
}

TEST_F(KeyBindingsTest, RepeatTiming)
{
    Load("<KeyBindings><InEvent key='SDLK_PAGEUP'>"
         "<OutEvent onstart='ZoomIn' onend='ZoomDone' repeat='yes'/></InEvent></KeyBindings>");
    // Each world update handles its queued keys, then advances repeats by 16 ms.
    std::vector<int> sentAt;
    // The press comes before the first tick, so after update n the key has been held for 16 * n
    // ms. Update 37 ends at 592 ms with nothing sent and update 38 at 608 ms with the first
    // repeat; from there one follows every 5 updates, or 80 ms.
    for (int update = 1; update <= 50; ++update)
    {
        if (update == 1)
            Press(SDLK_PAGEUP);
        m_bindings.UpdateRepeat(16);
        if (!m_owner.Take().empty())
            sentAt.push_back(update);
    }
    EXPECT_EQ(sentAt, (std::vector<int>{1, 38, 43, 48}));
    Release(SDLK_PAGEUP);
    // Fifty more updates are 800 ms, enough for a repeat to show if the release had not stopped
    // it. Only the end event may be left.
    for (int update = 0; update < 50; ++update)
        m_bindings.UpdateRepeat(16);
    EXPECT_EQ(m_owner.Take(), (Events{"ZoomDone"}));
}

TEST_F(KeyBindingsTest, HeldIdsCountEveryKey)
{
    Load("<KeyBindings>"
         "<InEvent key='SDLK_LSHIFT'><OutEvent id='CombineToggle'/></InEvent>"
         "<InEvent key='SDLK_RSHIFT'><OutEvent id='CombineToggle'/></InEvent>"
         "<InEvent key='SDLK_LCTRL'><OutEvent id='BindToggle' onend='BindDone'/></InEvent>"
         "</KeyBindings>");
    // Two keys share one id, so holds are counted: two presses and one release leave a count of
    // one, and the id stays held until the second key is up.
    Press(SDLK_LSHIFT);
    Press(SDLK_RSHIFT);
    Release(SDLK_LSHIFT);
    EXPECT_TRUE(m_bindings.IsEventHeld("CombineToggle"));
    Release(SDLK_RSHIFT);
    EXPECT_FALSE(m_bindings.IsEventHeld("CombineToggle"));
    // A release without a press changes nothing.
    Release(SDLK_RSHIFT);
    // If the stray release had taken the count to -1, this press would only bring it back to 0 and
    // the id would not read as held.
    Press(SDLK_RSHIFT);
    EXPECT_TRUE(m_bindings.IsEventHeld("CombineToggle"));

    // This binding has no start text: the press sends nothing but still marks the id as held, and
    // the release sends the end text.
    Press(SDLK_LCTRL);
    EXPECT_TRUE(m_owner.Take().empty());
    EXPECT_TRUE(m_bindings.IsEventHeld("BindToggle"));
    Release(SDLK_LCTRL);
    EXPECT_EQ(m_owner.Take(), (Events{"BindDone"}));
    EXPECT_FALSE(m_bindings.IsEventHeld("BindToggle"));
    EXPECT_FALSE(m_bindings.IsEventHeld("Unknown"));
}

TEST_F(KeyBindingsTest, LoadingRules)
{
    CLogCapture log;
    Load("<KeyBindings>"
         "<InEvent key='SDLK_1'><OutEvent onstart='Group:1'/></InEvent>"
         "<InEvent><OutEvent onstart='NoKey'/></InEvent>"
         "<InEvent key='SDLK_NOSUCHKEY'><OutEvent onstart='Unknown'/></InEvent>"
         "<InEvent key='SDLK_1'><OutEvent id='Second'/><OutEvent/><Other onstart='x'/></InEvent>"
         "<Other/></KeyBindings>");
    const CKeyBindings::Bindings& bindings = m_bindings.GetBindings();
    // Three survive: the unknown key, Group:1 and Second. Dropped are the InEvent without a key,
    // the OutEvent without attributes and the elements with other names.
    ASSERT_EQ(bindings.size(), 3u);
    // An unknown key name loads as key 0 and is saved with an empty name.
    EXPECT_EQ(bindings.begin()->first, 0);
    // Zero is also what a lookup returns when it finds nothing, so this line alone does not prove
    // the binding exists; the size check above does.
    EXPECT_EQ(m_bindings.GetKeyForEvent("Unknown"), 0);
    EXPECT_EQ(m_bindings.GetKeyForId("Second"), SDLK_1);
    EXPECT_EQ(log.Text(), "CKeyBindings: unknown key name 'SDLK_NOSUCHKEY'\n");
    // Two InEvents of one key keep document order and save as one.
    EXPECT_EQ(Saved(),
              "<KeyBindings><InEvent key=\"\"><OutEvent onstart=\"Unknown\" repeat=\"false\" /></InEvent>"
              "<InEvent key=\"SDLK_1\"><OutEvent onstart=\"Group:1\" repeat=\"false\" />"
              "<OutEvent id=\"Second\" repeat=\"false\" /></InEvent></KeyBindings>");
    Press(SDLK_1);
    // Second shares the key but has no start text, so it could not show up here in any case.
    EXPECT_EQ(m_owner.Take(), (Events{"Group:1"}));
}

TEST_F(KeyBindingsTest, LoadFileKeepsBindingsOnFailure)
{
    CTempDir dir;
    CAliasScope alias("KEYTEST", dir.Path());
    CLogCapture log;
    Load("<KeyBindings><InEvent key='SDLK_x'><OutEvent onstart='Kept'/></InEvent></KeyBindings>");
    // The elements are never closed, so parsing fails after a valid-looking binding has been read;
    // none of it may replace what was loaded before.
    dir.Write("broken.xml", "<KeyBindings><InEvent key='SDLK_y'>");
    EXPECT_FALSE(m_bindings.LoadFile("KEYTEST:missing.xml"));
    EXPECT_FALSE(m_bindings.LoadFile("KEYTEST:broken.xml"));
    EXPECT_TRUE(log.Contains("cannot load KEYTEST:missing.xml: Failed to open file")) << log.Text();
    EXPECT_TRUE(log.Contains("cannot load KEYTEST:broken.xml")) << log.Text();
    EXPECT_EQ(m_bindings.GetKeyForEvent("Kept"), SDLK_x);
    // The root element's name is not checked, and a successful load replaces the old bindings
    // instead of adding to them.
    dir.Write("good.xml", "<Anything><InEvent key='SDLK_y'><OutEvent onstart='New'/></InEvent></Anything>");
    EXPECT_TRUE(m_bindings.LoadFile("KEYTEST:good.xml"));
    EXPECT_EQ(m_bindings.GetKeyForEvent("Kept"), 0);
    EXPECT_EQ(m_bindings.GetKeyForEvent("New"), SDLK_y);
}

TEST_F(KeyBindingsTest, LookupsAndEditing)
{
    m_bindings.AddBinding(SDLK_z, "", "Command:Attack", "", false);
    m_bindings.AddBinding(SDLK_a, "", "Command:Attack", "", false);
    m_bindings.AddBinding(SDLK_s, "StopId", "Command:Stop", "Train", true);
    // With one event on two keys the lookup returns the lowest key code, not the one added first:
    // a is 97 and z is 122.
    EXPECT_EQ(m_bindings.GetKeyForEvent("Command:Attack"), SDLK_a);
    EXPECT_EQ(m_bindings.GetKeyForId("StopId"), SDLK_s);
    EXPECT_EQ(m_bindings.GetKeyForEvent("Nothing"), 0);

    // Rebinding as the options screen does: remove under the old key, add
    // under the new one.
    m_bindings.RemoveBinding(SDLK_s, "StopId", "Command:Stop", "Other");
    EXPECT_EQ(m_bindings.GetKeyForId("StopId"), SDLK_s);
    m_bindings.RemoveBinding(SDLK_s, "StopId", "Command:Stop", "Train");
    m_bindings.AddBinding(SDLK_h, "StopId", "Command:Stop", "Train", true);
    EXPECT_EQ(m_bindings.GetKeyForId("StopId"), SDLK_h);
    m_bindings.RemoveBinding(SDLK_a, "", "Command:Attack", "");
    EXPECT_EQ(m_bindings.GetKeyForEvent("Command:Attack"), SDLK_z);

    // The binding kept its Train context through the move to the new key, so it stays silent until
    // that context is active.
    Press(SDLK_h);
    EXPECT_TRUE(m_owner.Take().empty());
    m_bindings.SetContextActive("Train", true);
    Press(SDLK_h);
    EXPECT_EQ(m_owner.Take(), (Events{"Command:Stop"}));
    EXPECT_TRUE(m_bindings.IsEventHeld("StopId"));
}

namespace
{
// An owner that swaps the bindings from inside its event handler, as an
// options screen resetting to defaults on a key could.
struct ReloadingOwner : CUIProxy
{
    void OnUIEvent(std::string text, CUIElement*) override
    {
        events.push_back(text);
        // The pointer stays null until the test has loaded the initial bindings; from then on each
        // event reloads the replacement.
        if (bindings)
            bindings->Load(replacement.RootElement());
    }
    CKeyBindings* bindings = nullptr;
    TiXmlDocument replacement;
    std::vector<std::string> events;
};
} // namespace

TEST(KeyBindingsReentry, OwnerMayReplaceBindingsDuringAnEvent)
{
    ReloadingOwner owner;
    owner.replacement.Parse(
        "<KeyBindings><InEvent key='SDLK_r'><OutEvent onstart='Fresh'/></InEvent></KeyBindings>");
    CKeyBindings bindings(&owner);
    TiXmlDocument initial;
    initial.Parse(
        "<KeyBindings><InEvent key='SDLK_r'><OutEvent id='Held' onstart='Reset' onend='End' repeat='1'/>"
        "<OutEvent onstart='Other'/></InEvent></KeyBindings>");
    bindings.Load(initial.RootElement());
    owner.bindings = &bindings;
    // The owner's Load runs inside this call and discards the binding being handled, so HandleKey
    // must not go on to Other or keep using the old entry afterwards.
    bindings.HandleKey(SDLK_r, 0, true);
    // 1600 ms of ticks is well past the first repeat, which RepeatTiming sees within 608 ms.
    for (int i = 0; i < 100; ++i)
        bindings.UpdateRepeat(16);
    bindings.HandleKey(SDLK_r, 0, false);
    // The binding that fired is gone: no repeat, no release of it.
    EXPECT_EQ(owner.events, (std::vector<std::string>{"Reset"}));
    EXPECT_EQ(bindings.GetKeyForEvent("Fresh"), SDLK_r);
}

// Every action the options screen lists has a default key, and no key fires
// two actions in one context.
TEST(KeyBindingsShippedData, EveryListedActionHasADefaultKey)
{
    CAliasScope alias("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    // No owner is needed, since this test only looks bindings up and never sends a key.
    CKeyBindings defaults(nullptr);
    ASSERT_TRUE(defaults.LoadFile("DATA:def_keybinds.xml"));
    TiXmlDocument list;
    ASSERT_TRUE(LoadXmlFile("DATA:keybinds.xml", list));
    int actions = 0;
    for (const TiXmlElement* action = list.RootElement()->FirstChildElement("Action"); action;
         action = action->NextSiblingElement("Action"))
    {
        const auto text = [action](const char* name)
        {
            // A missing child and one without text both give an empty string; GetText returns null
            // for the latter, which std::string must not be built from.
            const TiXmlElement* child = action->FirstChildElement(name);
            return std::string(child && child->GetText() ? child->GetText() : "");
        };
        // An action is looked up by its message if it has one, otherwise by its id.
        const int32_t key = text("Message").empty() ? defaults.GetKeyForId(text("ID"))
                                                    : defaults.GetKeyForEvent(text("Message"));
        EXPECT_NE(key, 0) << text("Name");
        ++actions;
    }
    // Without this, a list with no Action elements would pass, as the loop would check nothing.
    EXPECT_GT(actions, 0);

    std::set<std::pair<int32_t, std::string>> used;
    for (const auto& entry : defaults.GetBindings())
    {
        EXPECT_NE(entry.first, 0) << entry.second.second.onstart;
        // The pair of key and context has to be unique, so one key may serve two different
        // contexts. The insert reports false for the second binding of a pair.
        EXPECT_TRUE(used.insert({entry.first, entry.second.second.context}).second)
            << KeyCodeToName(entry.first) << " is bound twice";
    }
}

// The options screen removes a binding with the texts it shows, taken straight
// from the binding list; they belong to the first binding erased, and every
// later match (here a duplicate on the same key) must still be compared with
// the texts as they were.
TEST_F(KeyBindingsTest, RemovingWithTheBindingsOwnTextsRemovesEveryMatch)
{
    const std::string id = "A long binding id, longer than any short-string buffer";
    const std::string onstart = "Command:SomethingLongEnoughToLiveOnTheHeap";
    const std::string context = "A context named at some length as well";
    m_bindings.AddBinding(SDLK_q, id, onstart, context, false);
    // Differs from the first only in its repeat flag, which removal does not compare, so both have
    // to go.
    m_bindings.AddBinding(SDLK_q, id, onstart, context, true);
    m_bindings.AddBinding(SDLK_w, id, onstart, context, false);

    // Refers to the entry inside the container, so it dangles once the call below has erased that
    // entry and must not be used afterwards.
    const auto& first = *m_bindings.GetBindings().begin();
    m_bindings.RemoveBinding(first.first, first.second.second.id, first.second.second.onstart,
                             first.second.second.context);

    ASSERT_EQ(m_bindings.GetBindings().size(), 1u);
    // The same texts on another key are left alone, because removal is limited to the given key.
    EXPECT_EQ(m_bindings.GetBindings().begin()->first, SDLK_w);
}
