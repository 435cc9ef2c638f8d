/*
 * Tests the dialogue manager by binding it to a small HUD written to a temporary folder and
 * reading the results back from the HUD's widgets. The typed tests hold the fake and the real
 * manager to one contract about serials and text handles, seen through the shared interface. The
 * fixture tests then check what the real manager does to the reader, portrait, tutorial button and
 * command prompt, and the last test drives it from level scripts. A manager needs Bind before its
 * texts can appear, and timed effects move only when the HUD is updated. The sound observer and
 * the texture manager are global, so the helper that owns the files sets them up and restores them
 * for each test.
 */
#include "frontend/DialogueManager.h"

#include "audio/AudioEngine.h"
#include "render/RawTextureFile.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"
#include "ui/UIBitmap.h"
#include "ui/UIGroup.h"
#include "ui/UIParent.h"
#include "ui/UITextReader.h"
#include "ui/UITextRect.h"
#include "script/LevelScriptManager.h"
#include "world/contracts/DisplayedTextHandle.h"
#include "world/core/EntityWorld.h"
#include "world/level/MissionHost.h"
#include "world/core/WorldServices.h"

#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "support/GLTestContext.h"
#include "support/TempDir.h"
#include "support/TextReaderTemplate.h"
#include "support/fakes/FakeDialogueManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The HUD as the dialogue manager finds it: the reader (hidden until a text
// comes) with its four named positions, the command prompt holding the
// event indicator, and the tutorial button, a plain rectangle at the lower
// left (x 10..50, y 10..50 from the bottom).
const char* const kHud =
    "<svg width=\"800\" height=\"600\" xmlns=\"http://www.w3.org/2000/svg\" "
    "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\">\n"
    "  <g inkscape:label=\"Main\" inkscape:groupmode=\"layer\">\n"
    "    <rect inkscape:label=\"TutorialTextReader\" x=\"100\" y=\"100\" width=\"300\" height=\"100\">"
    "<desc>CUITextReader visible=false tpos(normal)={0,0} tpos(normal_extra)={0,40} "
    "tpos(shifted)={-200,0} tpos(shifted_extra)={-200,40}</desc></rect>\n"
    "    <g inkscape:label=\"commandPromptGroup\"><desc>CUIGroup tpos(normal)={0,0} "
    "tpos(shifted)={0,120}</desc>\n"
    "      <text inkscape:label=\"EventIndicator\" x=\"300\" y=\"560\">x</text>\n"
    "    </g>\n"
    "    <rect inkscape:label=\"TutorialButton\" x=\"10\" y=\"550\" width=\"40\" height=\"40\" "
    "onclick=\"ToggleTutorial\"><desc>visible=false</desc></rect>\n"
    "  </g>\n</svg>\n";

// One sprite, "Portrait_Scout" (32 x 48), for the portrait.
void LoadPortraitSprite(const CTempDir& dir)
{
    // Four bytes for each of the 32 x 48 pixels, 6144 in all, each 255.
    std::vector<uint8_t> white(32 * 48 * 4, 255);
    CRawTextureFile::Write(dir.File("faces.raw"), 32, 48, white.data());
    TiXmlDocument document;
    document.Parse(R"(<assets><atlases><atlas id="0" filename="faces.raw">
  <sprite id="0" tx="0" ty="0" width="32" height="48" offset_x="-16" offset_y="-24" raw_width="32" raw_height="48"/>
  </atlas></atlases><names><sprite id="0" name="Portrait_Scout"/></names></assets>)");
    // The texture manager is a singleton, so it is emptied first to keep sprites of an earlier
    // test out of the lookups.
    CTextureManager::GetInstance().Clear();
    // A failed ASSERT returns from this helper only; the constructor that called it carries on
    // with the failure recorded.
    ASSERT_TRUE(CTextureManager::GetInstance().LoadAtlases(document.RootElement(), dir.Aliased("")));
}

// The game's files in a folder of their own: the reader's template, the HUD
// and the portrait, with the sounds asked for recorded.
class CDialogueFiles
{
public:
    // The members are built before this body runs, so the folder, the ROOT alias and the reader's
    // template are in place when the HUD and the portrait are written.
    CDialogueFiles()
    {
        m_dir.Write("hud.svg", kHud);
        LoadPortraitSprite(m_dir);
        // The observer captures this object's address, so the object must stay where it is until
        // the destructor removes the observer.
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { sounds.push_back(name); });
    }
    ~CDialogueFiles()
    {
        // The audio engine outlives this object; an observer left behind would push names into a
        // destroyed vector.
        CAudioEngine::GetInstance().SetPlayObserver(nullptr);
        CTextureManager::GetInstance().Clear();
    }
    // A HUD as the world builds it, its events going nowhere.
    std::unique_ptr<CUIParent> LoadHud()
    {
        // Each call builds a separate widget tree from the same file, which lets a test replace
        // its HUD midway.
        auto hud = std::make_unique<CUIParent>(nullptr);
        hud->LoadSVGUnscaled("ROOT:hud.svg");
        return hud;
    }

    // One entry for each sound asked for, in order and with repeats, so both the names and the
    // count can be checked.
    std::vector<std::string> sounds;

private:
    // Declared first because the alias and the template are built from it; being destroyed in
    // reverse order, they go before the folder does.
    CTempDir m_dir;
    CAliasScope m_rootAlias{"ROOT", m_dir.Path()};
    CTextReaderTemplateScope m_template{m_dir};
};

// --- the contract every dialogue manager keeps, the fake's included ---------------------------------

template <class T> struct Subject;

// Adapters that give both managers the same two things for the typed tests: a manager and a way to
// ask whether a text is showing. The fake has no HUD and answers from its own flag.
template <> struct Subject<CFakeDialogueManager>
{
    bool Showing() const { return manager.visible; }
    CFakeDialogueManager manager;
};

template <> struct Subject<CDialogueManager>
{
    // The HUD is already loaded by its member initialiser here, so the body only has to bind it
    // and find the reader whose visibility stands for a showing text.
    Subject()
    {
        manager.Bind(*hud);
        reader = hud->GetChild("TutorialTextReader")->ToCUITextReader();
    }
    bool Showing() const { return reader->IsVisible(); }

    // The order matters: the HUD's initialiser calls LoadHud on the files, and on destruction the
    // manager goes first, then the HUD, then the files.
    CDialogueFiles files;
    std::unique_ptr<CUIParent> hud = files.LoadHud();
    CDialogueManager manager;
    CUITextReader* reader = nullptr;
};

template <class T> class DialogueContractTest : public ::testing::Test
{
protected:
    Subject<T> m_subject;
    // Returns the interface, so the typed tests can use only what both managers promise.
    IDialogueManager& Manager() { return m_subject.manager; }
};

using Managers = ::testing::Types<CFakeDialogueManager, CDialogueManager>;
TYPED_TEST_SUITE(DialogueContractTest, Managers);

TYPED_TEST(DialogueContractTest, EveryTextGetsANewSerialThatStaysCurrentUntilTheNext)
{
    IDialogueManager& manager = this->Manager();
    std::vector<int> serials;
    // "one" comes twice on purpose: the third call must get a fresh serial although its text
    // equals the first.
    for (const char* text : {"one", "two", "one"})
    {
        const DisplayedTextHandle handle = manager.ShowText(text, "");
        EXPECT_EQ(&manager, handle.GetOwner()) << text;
        serials.push_back(handle.GetSerial());
        EXPECT_EQ(serials.back(), manager.GetCurrentTextSerial()) << text;
        EXPECT_TRUE(this->m_subject.Showing()) << text;
    }
    EXPECT_NE(serials[0], serials[1]);
    EXPECT_NE(serials[1], serials[2]);
    EXPECT_NE(serials[0], serials[2]);
}

TYPED_TEST(DialogueContractTest, AHandleTakesDownOnlyItsOwnTextAndOnlyOnce)
{
    IDialogueManager& manager = this->Manager();
    DisplayedTextHandle first = manager.ShowText("Move out", "");
    DisplayedTextHandle second = manager.ShowText("Watch the left", "Scout");

    // Only the newest text can be taken down. This handle's serial is older than the current one,
    // so the screen stays as it is, yet the handle still drops to -1.
    first.ClearText();
    EXPECT_TRUE(this->m_subject.Showing()) << "an older handle leaves the newer text";
    EXPECT_EQ(-1, first.GetSerial()) << "a cleared handle refers to no text";
    EXPECT_EQ(&manager, first.GetOwner());

    // Copied before the clear, so it keeps the serial of a text that is gone while the original
    // falls to -1.
    DisplayedTextHandle copy = second;
    second.ClearText();
    EXPECT_FALSE(this->m_subject.Showing());
    EXPECT_EQ(-1, second.GetSerial());

    DisplayedTextHandle third = manager.ShowText("Again", "");
    // Two kinds of stale handle are tried against the third text: one already at -1 and one still
    // holding the second text's serial.
    second.ClearText();
    copy.ClearText();
    EXPECT_TRUE(this->m_subject.Showing()) << "handles of earlier texts, cleared or not, leave it";

    // Reset lets go of the text without hiding it, so the ClearText that follows has no serial to
    // match.
    third.Reset();
    EXPECT_EQ(-1, third.GetSerial()) << "a reset handle refers to no text";
    EXPECT_EQ(&manager, third.GetOwner());
    third.ClearText();
    EXPECT_TRUE(this->m_subject.Showing()) << "a handle reset first clears nothing";
}

// --- the real manager over a HUD --------------------------------------------------------------------

class DialogueManagerTest : public ::testing::Test
{
protected:
    // Binds first, then looks up the widgets the tests read. A failed ASSERT here makes GoogleTest
    // skip the test body, so the tests can use the checked pointers freely.
    void SetUp() override
    {
        m_manager.Bind(*m_hud);
        m_reader = m_hud->GetChild("TutorialTextReader")->ToCUITextReader();
        ASSERT_NE(nullptr, m_reader);
        m_button = m_hud->GetChild("TutorialButton");
        m_prompt = m_hud->GetChild("commandPromptGroup")->ToCUIGroup();
        ASSERT_NE(nullptr, m_prompt);
        m_indicator = m_prompt->GetChild("EventIndicator")->ToCUITextRect();
        ASSERT_NE(nullptr, m_indicator);
    }
    std::string PageText() { return m_reader->GetChild("PageText")->ToCUITextRect()->GetText(); }
    CUIBitmap* Portrait() { return m_reader->GetChild("Portrait")->ToCUIBitmap(); }
    // The picture and its frame are separate widgets, and both must be visible to count as shown.
    bool PortraitShown()
    {
        return Portrait()->IsVisible() && m_reader->GetChild("PortraitBackground")->IsVisible();
    }
    // A click is a press and a release of button 0 at the same point, sent through the HUD as
    // input would be.
    void Click(const vect2f& point)
    {
        m_hud->DispatchMouseButton(0, point, true);
        m_hud->DispatchMouseButton(0, point, false);
    }

    // The HUD is loaded through the files, so they come first; the manager comes after the HUD and
    // is therefore destroyed before the widgets it is bound to.
    CDialogueFiles m_files;
    std::unique_ptr<CUIParent> m_hud = m_files.LoadHud();
    CDialogueManager m_manager;
    CUITextReader* m_reader = nullptr;
    CUIElement* m_button = nullptr;
    CUIGroup* m_prompt = nullptr;
    CUITextRect* m_indicator = nullptr;
};

TEST_F(DialogueManagerTest, ATextShowsInTheReaderWithItsSpeakerCueAndButton)
{
    EXPECT_FALSE(m_reader->IsVisible());
    EXPECT_FALSE(m_button->IsVisible());

    // The returned handle is dropped at once and the text is still expected to show: a handle's
    // end does not take its text down.
    m_manager.ShowText("Hold the ridge.", "Scout");
    EXPECT_TRUE(m_reader->IsVisible());
    EXPECT_TRUE(m_button->IsVisible());
    EXPECT_EQ("Hold the ridge.", PageText());
    EXPECT_EQ("Page 1/1", m_reader->GetChild("PageCount")->ToCUITextRect()->GetText());
    EXPECT_EQ("Hold the ridge.", m_manager.GetCurrentText());
    EXPECT_TRUE(PortraitShown());
    EXPECT_EQ(CTextureManager::GetInstance().GetSprite("Portrait_Scout"), Portrait()->GetSprite());
    EXPECT_EQ(std::vector<std::string>{"NewTutText"}, m_files.sounds);
    // The page lights up and fades back.
    EXPECT_FLOAT_EQ(1.0f, m_reader->GetChild("PageBackground")->GetColour().r);
    // One update as long as the whole flash, so the fade is over when the colour is read.
    m_hud->Update(CUITextReader::kFlashMs);
    EXPECT_FLOAT_EQ(1.0f, m_reader->GetChild("PageBackground")->GetColour().b);

    // A text without a speaker hides the portrait and its frame, and
    // replaces the page rather than adding one.
    m_manager.ShowText("Build a turret.", "");
    EXPECT_FALSE(Portrait()->IsVisible());
    EXPECT_FALSE(m_reader->GetChild("PortraitBackground")->IsVisible());
    EXPECT_EQ("Page 1/1", m_reader->GetChild("PageCount")->ToCUITextRect()->GetText());
    EXPECT_EQ(2u, m_files.sounds.size());
}

// A speaker the art lacks still gets the portrait's frame, with the empty
// sprite in it.
TEST_F(DialogueManagerTest, ASpeakerWithoutArtShowsTheFrameWithTheEmptySprite)
{
    m_manager.ShowText("Who goes there?", "Stranger");
    EXPECT_EQ("Who goes there?", PageText());
    EXPECT_TRUE(m_reader->IsVisible());
    EXPECT_TRUE(PortraitShown());
    // Comparing with the same failed lookup shows which sprite is used; the zero width below shows
    // that it is the empty one.
    EXPECT_EQ(CTextureManager::GetInstance().GetSprite("Portrait_Stranger"), Portrait()->GetSprite());
    EXPECT_EQ(0.0f, Portrait()->GetSprite()->GetRawWidth());

    m_manager.ShowText("Scout here.", "Scout");
    EXPECT_EQ(CTextureManager::GetInstance().GetSprite("Portrait_Scout"), Portrait()->GetSprite());
}

// As the player sees it: the reader's green frame stands at the page's left,
// with nothing in it.
TEST_F(DialogueManagerTest, ASpeakerWithoutArtDrawsTheEmptyFrame)
{
    CGLTestContext gl;
    ASSERT_TRUE(gl.Create(800, 600)) << gl.Error();
    m_manager.ShowText("Who goes there?", "Stranger");
    gl.ResetState();
    m_hud->DrawChildren();
    gl.SaveScreenshotIfAsked("KRELVANE_DIALOGUE_SCREENSHOT");
    // The frame is 80 x 100, and nothing covers it.
    EXPECT_EQ(8000, gl.CountLit(0, 0, 800, 600, 1, 200));
    gl.Destroy();
}

TEST_F(DialogueManagerTest, ClearingHidesTheReaderAndButtonButKeepsTheTextAndCount)
{
    // Keeps only the number, to compare after the text has been cleared.
    const int serial = m_manager.ShowText("Move out", "Scout").GetSerial();
    m_manager.ClearText();
    // Clearing twice must leave the same state as clearing once.
    m_manager.ClearText();
    EXPECT_FALSE(m_reader->IsVisible());
    EXPECT_FALSE(m_button->IsVisible());
    EXPECT_EQ("", PageText());
    EXPECT_EQ("Page 0/0", m_reader->GetChild("PageCount")->ToCUITextRect()->GetText());
    // The page is gone from the reader, but the manager still reports the last text and its
    // serial.
    EXPECT_EQ("Move out", m_manager.GetCurrentText());
    EXPECT_EQ(serial, m_manager.GetCurrentTextSerial());
}

TEST_F(DialogueManagerTest, TheTutorialButtonFoldsTheReaderAwayAndBackWithoutLosingTheText)
{
    m_manager.ShowText("Read me", "");
    // The button: x 10..50, y 10..50 from the bottom of the 600 high HUD.
    const vect2f onButton(30.0f, 30.0f);
    // The HUD was built without an event target, so the click reaches the manager only through the
    // binding.
    Click(onButton);
    EXPECT_FALSE(m_reader->IsVisible());
    EXPECT_TRUE(m_button->IsVisible());
    EXPECT_EQ("Read me", PageText());
    Click(onButton);
    EXPECT_TRUE(m_reader->IsVisible());
    EXPECT_EQ("Read me", PageText());

    // The second click left the reader visible, so this exact event hides it; one more toggle from
    // either of the next two would bring it back.
    m_manager.OnUIEvent("ToggleTutorial", nullptr);
    m_manager.OnUIEvent("ToggleTutorial:", nullptr);
    m_manager.OnUIEvent("Hide", nullptr);
    EXPECT_FALSE(m_reader->IsVisible()) << "only the exact text toggles";
    m_manager.ShowText("Next", "");
    EXPECT_TRUE(m_reader->IsVisible()) << "a new text shows the reader again";
}

// The reader moves aside while a side menu is open, and further up while
// the event indicator shows a text; the prompt moves with the menus only.
TEST_F(DialogueManagerTest, TheReaderAndPromptSlideByMenusAndIndicator)
{
    struct Case
    {
        bool shifted;
        const char* indicatorText;
        bool indicatorVisible;
        vect2f reader;
        vect2f prompt;
    };
    // The offsets come from the tpos values in kHud: the menu shift gives the reader x -200 and
    // the prompt y 120, and a visible, non-empty indicator gives the reader y 40. With both, the
    // reader stands at (-200, 40). The HUD is not rebuilt between rows, so each slide starts where
    // the last one ended.
    const Case cases[] = {
        {false, "", false, vect2f(0, 0), vect2f(0, 0)},
        {true, "", false, vect2f(-200, 0), vect2f(0, 120)},
        {true, "Hive spotted", true, vect2f(-200, 40), vect2f(0, 120)},
        {false, "Hive spotted", true, vect2f(0, 40), vect2f(0, 0)},
        // A hidden indicator, or one without text, does not count.
        {true, "Hive spotted", false, vect2f(-200, 0), vect2f(0, 120)},
        {false, "", true, vect2f(0, 0), vect2f(0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.shifted ? "shifted" : "normal") + " '" + c.indicatorText + "' " +
                     (c.indicatorVisible ? "shown" : "hidden"));
        m_indicator->SetText(c.indicatorText);
        m_indicator->SetVisible(c.indicatorVisible);
        // The argument carries the menu shift only; the indicator's state is set on the widget
        // beforehand, where the manager finds it.
        m_manager.SetEventIndicator(c.shifted);
        // A single update of the full slide time brings both widgets to their targets, so the
        // offsets can be compared exactly.
        m_hud->Update(CDialogueManager::kSlideMs);
        EXPECT_EQ(c.reader, m_reader->GetOffset());
        EXPECT_EQ(c.prompt, m_prompt->GetOffset());
    }
}

TEST_F(DialogueManagerTest, ARebuiltHudStartsEmptyWhileHandlesStayValid)
{
    DisplayedTextHandle handle = m_manager.ShowText("Before", "Scout");
    std::unique_ptr<CUIParent> rebuilt = m_files.LoadHud();
    // The manager moves to the new HUD before the old one is destroyed, so it is never left bound
    // to freed widgets. From here m_reader and the other fixture pointers dangle, hence the fresh
    // lookup.
    m_manager.Bind(*rebuilt);
    m_hud.reset();
    CUITextReader* reader = rebuilt->GetChild("TutorialTextReader")->ToCUITextReader();
    ASSERT_NE(nullptr, reader);
    EXPECT_FALSE(reader->IsVisible());
    EXPECT_EQ(0, reader->GetPageCount());

    // The rebuilt reader starts hidden, so it is shown by hand to give the clear something visible
    // to undo.
    reader->SetVisible(true);
    handle.ClearText();
    EXPECT_FALSE(reader->IsVisible()) << "the handle's text was still the newest";
    EXPECT_EQ("Before", m_manager.GetCurrentText());
}

TEST_F(DialogueManagerTest, WithoutItsWidgetsTheManagerStillCounts)
{
    // Declared before the manager so that it outlives it.
    CUIParent empty(nullptr);
    CDialogueManager unbound;
    // A fresh manager numbers its first text 1, with or without a HUD.
    EXPECT_EQ(1, unbound.ShowText("Nobody reads this", "Scout").GetSerial());
    unbound.ClearText();
    unbound.SetEventIndicator(true);
    unbound.OnUIEvent("ToggleTutorial", nullptr);
    unbound.Bind(empty);
    // Clearing, sliding, toggling and binding use up no serials, so the second text gets 2.
    EXPECT_EQ(2, unbound.ShowText("Still nobody", "").GetSerial());
    EXPECT_EQ("Still nobody", unbound.GetCurrentText());
    EXPECT_TRUE(m_files.sounds.empty()) << "no reader, no cue";

    // Unlike ClearText, Reset also forgets the last text and puts the serial back to 0.
    unbound.Reset();
    EXPECT_EQ(0, unbound.GetCurrentTextSerial());
    EXPECT_EQ("", unbound.GetCurrentText());
}

// --- level scripts --------------------------------------------------------------------------------

// What a level script sees: the world's own dialogue manager (the one the
// game registers) behind GameWorld:ShowText, with and without a speaker.
TEST(DialogueScriptTest, ScriptsShowTheirTextsInTheReader)
{
    HeadlessWorld world = MakeHeadlessWorld();
    CDialogueFiles files;
    std::unique_ptr<CUIParent> hud = files.LoadHud();
    IDialogueManager* dialogue = EntitiesOf(*world).GetServices().Find<IDialogueManager>();
    // The cast gives null both for a missing service and for another implementation, so this also
    // guards the Bind call below.
    ASSERT_NE(nullptr, dynamic_cast<CDialogueManager*>(dialogue));
    dialogue->Bind(*hud);
    CUITextReader* reader = hud->GetChild("TutorialTextReader")->ToCUITextReader();
    ASSERT_NE(nullptr, reader);
    auto pageText = [reader] { return reader->GetChild("PageText")->ToCUITextRect()->GetText(); };
    auto portraitShown = [reader] { return reader->GetChild("Portrait")->IsVisible(); };
    LevelScriptManager& script = GetMissionHost(*world).GetLevelScriptManager();

    // The buffer runs as it is loaded, so the reader can be checked straight away. The handle goes
    // into a script global, which the later buffers use.
    ASSERT_TRUE(script.LoadBuffer("first = GameWorld:ShowText('Move out', 'Scout')"));
    EXPECT_TRUE(reader->IsVisible());
    EXPECT_EQ("Move out", pageText());
    EXPECT_TRUE(portraitShown());

    // Leaving out the speaker hides the portrait, and clearing through the older handle must not
    // touch the text shown just before it.
    ASSERT_TRUE(script.LoadBuffer("second = GameWorld:ShowText('Watch the left')\nfirst:ClearText()"));
    EXPECT_TRUE(reader->IsVisible());
    EXPECT_EQ("Watch the left", pageText());
    EXPECT_FALSE(portraitShown());

    ASSERT_TRUE(script.LoadBuffer("second:ClearText()"));
    EXPECT_FALSE(reader->IsVisible());
    // GameWorld:ClearText needs no handle and takes down whatever text is showing.
    ASSERT_TRUE(script.LoadBuffer("GameWorld:ShowText('Last')\nGameWorld:ClearText()"));
    EXPECT_FALSE(reader->IsVisible());
    // Three texts were shown, so three cues; the clears add none.
    EXPECT_EQ(std::vector<std::string>(3, "NewTutText"), files.sounds);
}
} // namespace
