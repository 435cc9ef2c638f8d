#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/WindowSize.h"
#include "support/ReadBackFile.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "support/TextProbe.h"
#include "ui/UIArrowGuide.h"
#include "ui/UIElement.h"
#include "ui/UIImageWobbler.h"
#include "ui/UIOffsetComposite.h"
#include "ui/UIParent.h"
#include "world/level/GameWorld.h"
#include "world/MissionFakes.h"
#include "world/draw/WorldCamera.h"
#include "world/hud/WorldHudLink.h"
#include "world/core/WeaponType.h"
#include "world/squad/WorldSquad.h"
#include "world/core/MarineUpgradeId.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "human/Human.h"
#include "script/NotificationType.h"
#include "world/core/Entity.h"
#include "world/core/WorldServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

// The HUD of a lesson as a recruit sees it in the common window sizes: the
// squad, the objectives, the Sergeant's words in the reader, the panels
// along the bottom, paused, with a full squad of seven. No text leaves the
// window or lies on another, every panel holds its own texts, the squad's
// cards stay on their panel, and the reader leaves the objectives, the
// cards and the middle of the view (where the lesson points) free. Set
// KRELVANE_SIZES_DIR to a folder to get the pictures as hud_<width>x<height>.ppm.

namespace
{
constexpr int kFrameMs = 16;
// The lessons speak a tenth of a second in; this is well past it, and past
// the page's flash and the tabs' slide.
constexpr int kSpeakFrames = 60;
constexpr int kFullSquad = 7;
// The middle of the view kept free of the reader, a square of this half size.
constexpr float kViewMiddle = 50.0f;
// Below this contrast ratio a text is hard to make out on its ground.
constexpr float kReadableContrast = 2.0f;
// One whole step of a guide arrow's march, in frames: every place its trail
// takes.
constexpr int kMarchFrames = CUIArrowGuide::kStepMs / kFrameMs + 1;
// Frames for the order's button and prompt to settle once it is pressed.
constexpr int kArmFrames = 10;
// A pixel whose colour channels move by more than this in sum changed.
constexpr int kPixelChange = 30;

bool Overlap(const rectf& a, const rectf& b)
{
    return std::min(a.maxX, b.maxX) > std::max(a.minX, b.minX) &&
           std::min(a.maxY, b.maxY) > std::max(a.minY, b.minY);
}

std::string Box(const rectf& r)
{
    return "(" + std::to_string(static_cast<int>(r.minX)) + ", " + std::to_string(static_cast<int>(r.minY)) +
           ")-(" + std::to_string(static_cast<int>(r.maxX)) + ", " +
           std::to_string(static_cast<int>(r.maxY)) + ")";
}

// A lesson's HUD in one window size.
class HudLook : public CGameLookTest
{
protected:
    explicit HudLook(const WindowSize& size) : CGameLookTest(size.width, size.height), m_size(size) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
    }
    void TearDown() override
    {
        m_level = nullptr;
        m_host.reset();
        CGameLookTest::TearDown();
    }
    void Launch(const std::string& lesson)
    {
        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", "DATA:levels/tutorials/" + lesson + ".lua");
        params.SetParam("MissionName", "tutorials/" + lesson + ".lua");
        ASSERT_NO_FATAL_FAILURE(EnterLevel(*m_host, params, m_level, m_world));
        // The pointer rests mid-screen: at an edge it would scroll the view.
        m_level->OnMouseMove(m_size.width / 2, m_size.height / 2);
    }
    void Frame(bool paused)
    {
        SetPausedOf(*m_world, paused);
        m_level->Update(kFrameMs);
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        glAlphaFunc(GL_GREATER, 0.3f);
        m_level->Draw(kFrameMs);
    }
    // The grenades lesson once the Sergeant has spoken, with the squad picked
    // and the rocket order pressed: the prompt asks for targets.
    void ArmTheRocketOrder()
    {
        ASSERT_NO_FATAL_FAILURE(Launch("tutorial_grenades"));
        for (int i = 0; i < kSpeakFrames; ++i)
            Frame(false);
        m_world->OnUIEvent("MarineSelect:All", nullptr);
        m_world->OnUIEvent("Command:GrenadeAttack", nullptr);
        for (int i = 0; i < kArmFrames; ++i)
            Frame(false);
    }
    CUIParent& Hud() { return *HudLinkOf(*m_world).GetRoot(); }
    // The guide arrows the lesson shows now.
    std::vector<CUIArrowGuide*> ShownArrows()
    {
        std::vector<CUIArrowGuide*> arrows;
        for (CUIElement* element : Hud().GetChildren())
            if (CUIArrowGuide* arrow = element->ToCUIArrowGuide())
                if (arrow->IsVisible())
                    arrows.push_back(arrow);
        return arrows;
    }
    // The window's pixels inside the boxes, one after another.
    std::vector<CGLTestContext::Pixel> PixelsIn(const std::vector<rectf>& boxes)
    {
        std::vector<CGLTestContext::Pixel> pixels;
        for (const rectf& box : boxes)
            for (int y = static_cast<int>(box.minY); y < static_cast<int>(box.maxY); ++y)
                for (int x = static_cast<int>(box.minX); x < static_cast<int>(box.maxX); ++x)
                    pixels.push_back(m_gl.ReadPixel(x, y));
        return pixels;
    }
    // Over a whole march of frames, the most pixels inside the boxes that the
    // widgets change: each frame is drawn once with them and once without.
    int MostPixelsCoveredBy(const std::vector<CUIElement*>& widgets, const std::vector<rectf>& boxes)
    {
        int worst = 0;
        for (int i = 0; i < kMarchFrames; ++i)
        {
            Frame(true);
            const std::vector<CGLTestContext::Pixel> with = PixelsIn(boxes);
            for (CUIElement* widget : widgets)
                widget->SetVisible(false);
            m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
            glAlphaFunc(GL_GREATER, 0.3f);
            m_level->Draw(0);
            const std::vector<CGLTestContext::Pixel> without = PixelsIn(boxes);
            for (CUIElement* widget : widgets)
                widget->SetVisible(true);
            int changed = 0;
            for (size_t p = 0; p < with.size() && p < without.size(); ++p)
                if (std::abs(with[p].r - without[p].r) + std::abs(with[p].g - without[p].g) +
                        std::abs(with[p].b - without[p].b) >
                    kPixelChange)
                    ++changed;
            worst = std::max(worst, changed);
        }
        return worst;
    }
    // A HUD widget's box in window pixels (the HUD is not scaled at these sizes).
    rectf Bounds(const char* name)
    {
        CUIElement* element = Hud().GetChild(name);
        EXPECT_FALSE(Hud().IsPlaceholder(element)) << name << " is missing";
        rectf r = element->GetBounds();
        // Composite widgets report no bounds of their own: their parts' box.
        if (const auto* composite = dynamic_cast<const CUIOffsetComposite*>(element))
        {
            const rectf parts = static_cast<const CUIParent&>(*composite).GetBounds();
            const vect2f at = composite->GetPosition();
            r = rectf(parts.minX + at.x, parts.maxX + at.x, parts.minY + at.y, parts.maxY + at.y);
        }
        const float s = Hud().GetScale();
        const vect2f o = Hud().GetOffset();
        return rectf(r.minX * s + o.x, r.maxX * s + o.x, r.minY * s + o.y, r.maxY * s + o.y);
    }

    const WindowSize m_size;
    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    std::unique_ptr<CStackHost> m_host =
        std::make_unique<CStackHost>(std::set<std::string>{}, m_size.width, m_size.height);
    CGameState* m_level = nullptr;
    CGameWorld* m_world = nullptr; // m_level as the world it is
};

class HudSizesTest : public HudLook, public ::testing::WithParamInterface<WindowSize>
{
protected:
    HudSizesTest() : HudLook(GetParam()) {}
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Windows, HudSizesTest,
                         ::testing::Values(WindowSize{1024, 768}, WindowSize{1280, 720},
                                           WindowSize{1366, 768}, WindowSize{1920, 1080}),
                         WindowSizeName);

TEST_P(HudSizesTest, ALessonsHudKeepsEveryTextInItsPlace)
{
    const int width = GetParam().width;
    const int height = GetParam().height;
    ASSERT_NO_FATAL_FAILURE(Launch("tutorial_basics"));
    SquadOf(*m_world).AddMarines(CameraOf(*m_world).GetPos(), kFullSquad - SquadOf(*m_world).GetSize());
    for (int i = 0; i < kSpeakFrames; ++i)
        Frame(false);
    ASSERT_EQ(kFullSquad, SquadOf(*m_world).GetSize());
    ASSERT_TRUE(Hud().GetChild("TutorialTextReader")->IsVisible()) << "the Sergeant speaks";
    Frame(true);
    CTextProbe probe;
    Frame(true);
    if (const char* dir = std::getenv("KRELVANE_SIZES_DIR"))
        SaveReadBuffer(std::string(dir) + "/hud_" + std::to_string(width) + "x" + std::to_string(height) +
                           ".ppm",
                       width, height);
    ASSERT_TRUE(Hud().GetChild("PausedIndicator")->IsVisible());

    probe.ExpectInsideWindow(width, height, "hud");
    probe.ExpectNoOverlaps("hud");
    probe.ExpectContrast(kReadableContrast, "hud");

    // A text that starts on a panel ends on it.
    for (const char* panel : {"ResourceGroup", "CommandPanel", "ConstructionPanel", "SquadPanel"})
    {
        const rectf box = Bounds(panel);
        for (const CTextProbe::DrawnText& text : probe.Texts())
        {
            const vect2f centre = text.window.GetCentre();
            if (!box.Contains(centre))
                continue;
            EXPECT_TRUE(text.window.minX >= box.minX && text.window.maxX <= box.maxX &&
                        text.window.minY >= box.minY && text.window.maxY <= box.maxY)
                << Describe(text) << " runs off " << panel << " " << Box(box);
        }
    }
    // All seven cards on the squad's panel.
    const rectf squad = Bounds("SquadPanel");
    const rectf cards = Bounds("MarineTabGroup");
    EXPECT_TRUE(cards.minX >= squad.minX && cards.maxX <= squad.maxX && cards.minY >= squad.minY &&
                cards.maxY <= squad.maxY)
        << "the cards " << Box(cards) << " leave the squad's panel " << Box(squad);

    // The reader keeps clear of what the lesson talks about.
    const rectf reader = Bounds("TutorialTextReader");
    EXPECT_FALSE(Overlap(reader, squad)) << "reader " << Box(reader) << " on the squad " << Box(squad);
    const rectf objectives = Bounds("Objectives");
    EXPECT_FALSE(Overlap(reader, objectives))
        << "reader " << Box(reader) << " on the objectives " << Box(objectives);
    const rectf middle(width / 2 - kViewMiddle, width / 2 + kViewMiddle, height / 2 - kViewMiddle,
                       height / 2 + kViewMiddle);
    EXPECT_FALSE(Overlap(reader, middle)) << "reader " << Box(reader) << " on the middle of the view";

    // The lesson's guide arrow points the recruit at the squad's cards, and
    // its trail leaves their texts (the weapon each marine carries) readable
    // wherever its march takes it: each frame is drawn once with the trail
    // and once without, and the cards' texts must read the same.
    std::vector<rectf> cardTexts;
    std::string cardNames;
    for (const CTextProbe::DrawnText& text : probe.Texts())
        if (cards.Contains(text.window.GetCentre()))
        {
            cardTexts.push_back(text.window);
            cardNames += " " + Describe(text);
        }
    ASSERT_FALSE(cardTexts.empty()) << "no text on the squad's cards";
    const std::vector<CUIArrowGuide*> arrows = ShownArrows();
    ASSERT_FALSE(arrows.empty()) << "the lesson points at nothing";
    const std::vector<CUIElement*> trail(arrows.begin(), arrows.end());
    const int worst = MostPixelsCoveredBy(trail, cardTexts);
    EXPECT_EQ(0, worst) << "the guide arrow's trail lies on " << worst
                        << " pixels of the cards' texts:" << cardNames;
}

TEST_P(HudSizesTest, TheLessonsRingRoundTheFirstCardLeavesTheSpawnButtonsClear)
{
    ASSERT_NO_FATAL_FAILURE(Launch("tutorial_basics"));
    for (int i = 0; i < kSpeakFrames; ++i)
        Frame(false);
    CUIElement* ring = Hud().GetChild("#UIHilight:MarineTabGroup:marineTab1");
    ASSERT_FALSE(Hud().IsPlaceholder(ring)) << "the lesson rings no card";
    ASSERT_TRUE(ring->IsVisible());
    const std::vector<rectf> spawn{Bounds("MarineSpawnGroup")};
    // The ring pulses: every frame of a while is drawn with it and without it.
    const int worst = MostPixelsCoveredBy({ring}, spawn);
    EXPECT_EQ(0, worst) << "the ring round the first card lies on " << worst
                        << " pixels of the spawn controls " << Box(spawn.front());
}

// Painting rocket targets: the prompt and whatever the orders bar says stand
// out from their ground, and nothing is printed over anything else.
TEST_P(HudSizesTest, TheRocketOrderSpeaksInReadableTexts)
{
    const int width = GetParam().width;
    const int height = GetParam().height;
    ASSERT_NO_FATAL_FAILURE(ArmTheRocketOrder());
    CTextProbe probe;
    Frame(false);
    if (const char* dir = std::getenv("KRELVANE_SIZES_DIR"))
        SaveReadBuffer(std::string(dir) + "/hud_rockets_" + std::to_string(width) + "x" +
                           std::to_string(height) + ".ppm",
                       width, height);
    probe.ExpectInsideWindow(width, height, "rockets");
    probe.ExpectNoOverlaps("rockets");
    probe.ExpectContrast(kReadableContrast, "rockets");
}

// Where every lesson marks a button or panel of the HUD for the recruit, at
// the moment it does: the lesson, what it marks (the element and its child
// as the script names them), and how the lesson is brought to that moment
// once its opening words are spoken.
struct LessonMark
{
    const char* name;
    const char* lesson;
    const char* element;
    const char* child;
    // Plays the lesson on to the mark; null: the lesson marks it from the start.
    void (*bringOn)(CGameWorld& world);
    // Play after bringOn until the lesson has answered.
    int answerMs;
    // A text that must be on screen then (null: none asked).
    const char* prompt;
};

void PrintTo(const LessonMark& mark, std::ostream* out)
{
    *out << mark.lesson << " marking " << mark.element << ":" << mark.child;
}

void PressTheRocketOrder(CGameWorld& world)
{
    world.OnUIEvent("MarineSelect:All", nullptr);
    world.OnUIEvent("Command:GrenadeAttack", nullptr);
}

// As a crate gives it: the marine of the squad's card of that number
// (from 1) carries the flamer. The crate goes to whoever stands best, so
// his card may be any of the row.
void ArmTheFlamerOfCard(CGameWorld& world, int card)
{
    CWorldSquad& squad = SquadOf(world);
    ASSERT_GE(squad.GetSize(), card);
    auto* marine = dynamic_cast<CHuman*>(squad.GetSquadMarine(squad.GetSlots()[card - 1]));
    ASSERT_NE(nullptr, marine);
    marine->SetWeaponType(WT_FLAMETHROWER);
}

void ArmAFlamer(CGameWorld& world)
{
    ArmTheFlamerOfCard(world, 1);
}

void ArmAFlamerOnTheThirdCard(CGameWorld& world)
{
    ArmTheFlamerOfCard(world, 3);
}

// Both researches done, as their stations would finish them.
void ResearchTheChopper(CGameWorld& world)
{
    auto* upgrades = world.GetServices().Find<IMarineUpgradeManager>();
    ASSERT_NE(nullptr, upgrades);
    upgrades->ActivateUpgrade(MU_REGENERATION);
    upgrades->ActivateUpgrade(MU_CHOPPER);
}

// The outpost's capture as the point announces it (holding the squad on it
// for the whole capture would only take longer).
void TakeTheOutpost(CGameWorld& world)
{
    CEntity* outpost = world.GetEntityById("Outpost_Point");
    ASSERT_NE(nullptr, outpost);
    const vect2f at = outpost->GetPos();
    world.PostNotification(NT_POINT_CAPTURED, "Outpost_Point", &at, "");
}

// The research lesson brings the nest on this long after the chopper is ready.
constexpr int kNestBeatMs = 4000;
constexpr int kAnswerMs = 1500;

const LessonMark kLessonMarks[] = {
    {"FirstCard", "tutorial_basics", "MarineTabGroup", "marineTab1", nullptr, 0, nullptr},
    {"FlamersCard", "tutorial_weapons", "MarineTabGroup", "marineTab1", ArmAFlamer, kAnswerMs, nullptr},
    {"ThirdCardsFlamer", "tutorial_weapons", "MarineTabGroup", "marineTab3", ArmAFlamerOnTheThirdCard,
     kAnswerMs, nullptr},
    {"RocketOrder", "tutorial_grenades", "commandMenu", "Command:GrenadeAttack", PressTheRocketOrder,
     kArmFrames* kFrameMs, "Paint Targets"},
    {"ResearchMenu", "tutorial_research", "constructionMenu", "Toggle:Research", nullptr, 0, nullptr},
    {"ChopperOrder", "tutorial_research", "chopperGroup", "ChopperButton", ResearchTheChopper,
     kNestBeatMs + kAnswerMs, nullptr},
    {"BuildMenu", "tutorial_structures", "constructionMenu", "Toggle:Armoury", TakeTheOutpost, kAnswerMs,
     nullptr},
};

class LessonMarksTest : public HudLook,
                        public ::testing::WithParamInterface<std::tuple<WindowSize, LessonMark>>
{
protected:
    LessonMarksTest() : HudLook(std::get<0>(GetParam())) {}
    const LessonMark& Mark() const { return std::get<1>(GetParam()); }
    // A point of the HUD in window pixels.
    vect2f OnWindow(const vect2f& p) { return p * Hud().GetScale() + Hud().GetOffset(); }
};

std::string LessonMarkName(const ::testing::TestParamInfo<std::tuple<WindowSize, LessonMark>>& info)
{
    return std::string(std::get<1>(info.param).name) + "_" + std::to_string(std::get<0>(info.param).width) +
           "x" + std::to_string(std::get<0>(info.param).height);
}

INSTANTIATE_TEST_SUITE_P(Lessons, LessonMarksTest,
                         ::testing::Combine(::testing::Values(WindowSize{1024, 768}, WindowSize{1280, 720},
                                                              WindowSize{1366, 768}, WindowSize{1920, 1080}),
                                            ::testing::ValuesIn(kLessonMarks)),
                         LessonMarkName);

// Whatever a lesson marks a button or panel with (a ring, a guide arrow
// marching from the middle of the view) stands on that button and leaves
// the Sergeant's words, the order's prompt, the notices and the
// announcements readable: every frame of a whole march is drawn with the
// lesson's marks and without, and those texts must read the same. A guide
// arrow marches towards what it names, never back to the middle.
TEST_P(LessonMarksTest, TheMarkStandsOnItsTargetAndLeavesTheWordsReadable)
{
    const LessonMark& mark = Mark();
    ASSERT_NO_FATAL_FAILURE(Launch(mark.lesson));
    for (int i = 0; i < kSpeakFrames; ++i)
        Frame(false);
    if (mark.bringOn)
    {
        ASSERT_NO_FATAL_FAILURE(mark.bringOn(*m_world));
        for (int ms = 0; ms < mark.answerMs; ms += kFrameMs)
            Frame(false);
    }
    ASSERT_TRUE(Hud().GetChild("TutorialTextReader")->IsVisible()) << "the Sergeant speaks";

    CUIElement* ring = Hud().GetChild(std::string("#UIHilight:") + mark.element + ":" + mark.child);
    ASSERT_FALSE(Hud().IsPlaceholder(ring))
        << "the lesson leaves " << mark.element << ":" << mark.child << " unmarked";
    ASSERT_TRUE(ring->IsVisible()) << "the lesson leaves " << mark.element << ":" << mark.child
                                   << " unmarked";
    const auto* frame = dynamic_cast<const CUIImageWobbler*>(ring);
    ASSERT_NE(nullptr, frame) << "the mark is no ring";
    const rectf target = Bounds(mark.element);
    const vect2f ringAt = OnWindow(frame->GetPosition());
    EXPECT_TRUE(target.Contains(ringAt)) << "the ring stands at (" << ringAt.x << ", " << ringAt.y
                                         << "), off " << mark.element << " " << Box(target);
    std::vector<CUIElement*> marks{ring};
    for (CUIArrowGuide* arrow : ShownArrows())
    {
        marks.push_back(arrow);
        const vect2f march = arrow->GetTo() - arrow->GetFrom();
        const vect2f ahead = frame->GetPosition() - arrow->GetFrom();
        EXPECT_GT(march.x * ahead.x + march.y * ahead.y, 0.0f)
            << "the arrow marches from (" << arrow->GetFrom().x << ", " << arrow->GetFrom().y << ") to ("
            << arrow->GetTo().x << ", " << arrow->GetTo().y << "), away from its target";
    }

    CTextProbe probe;
    Frame(true);
    if (const char* dir = std::getenv("KRELVANE_SIZES_DIR"))
        SaveReadBuffer(std::string(dir) + "/hud_marks_" + mark.name + "_" + std::to_string(m_size.width) +
                           "x" + std::to_string(m_size.height) + ".ppm",
                       m_size.width, m_size.height);
    std::vector<rectf> kept;
    for (const char* words : {"TutorialTextReader", "commandPromptGroup", "NoticeList", "AnnouncementList"})
        if (Hud().GetChild(words)->IsVisible())
            kept.push_back(Bounds(words));
    std::vector<rectf> texts;
    std::string names;
    bool prompted = mark.prompt == nullptr;
    for (const CTextProbe::DrawnText& text : probe.Texts())
        for (const rectf& box : kept)
            if (box.Contains(text.window.GetCentre()))
            {
                prompted = prompted || text.text == mark.prompt;
                texts.push_back(text.window);
                names += " " + Describe(text);
                break;
            }
    ASSERT_TRUE(prompted) << "no \"" << mark.prompt << "\" on screen";
    ASSERT_FALSE(texts.empty()) << "no words on screen";
    const int worst = MostPixelsCoveredBy(marks, texts);
    EXPECT_EQ(0, worst) << "the lesson's marks lie on " << worst << " pixels of" << names;
}
