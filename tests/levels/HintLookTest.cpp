#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "mission/InfoEntity.h"
#include "mission/MarkerEntity.h"
#include "render/GL.h"
#include "script/NotificationType.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/WindowSize.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "ui/UIHintButton.h"
#include "ui/UIParent.h"
#include "world/MissionFakes.h"
#include "world/contracts/DialogueManager.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"
#include "world/draw/WorldCamera.h"
#include "world/contracts/DisplayedTextHandle.h"
#include "world/hud/WorldHudLink.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

// A lesson's hint and speaker as a player sees them in the common window
// sizes: a marker the level keeps hidden shows in the tip's colour while its
// hint is open and goes when the tip closes; a speaker the art lacks still
// gets the reader's portrait frame, empty. Set KRELVANE_HINT_LOOK_DIR to a
// folder to get the pictures there.

namespace
{
constexpr int kFrameMs = 16;
// Past the lesson's first words, the page's flash and the tabs' slide.
constexpr int kSettleFrames = 60;
// The hint box's "Marker" swatch, and the fill of the reader's portrait frame
// (the templates' colours).
constexpr int kMarker[] = {0x3f, 0xd6, 0xe8};
constexpr int kFrameFill[] = {0x0b, 0x11, 0x18};
// The marker's radius in world units, and the world units between the
// information node and the marker.
constexpr float kMarkerRadius = 6.0f;
constexpr float kNodeToMarker = 30.0f;

class HintLookTest : public CGameLookTest, public ::testing::WithParamInterface<WindowSize>
{
protected:
    HintLookTest() : CGameLookTest(GetParam().width, GetParam().height) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", "DATA:levels/tutorials/tutorial_basics.lua");
        params.SetParam("MissionName", "tutorials/tutorial_basics.lua");
        ASSERT_NO_FATAL_FAILURE(EnterLevel(*m_host, params, m_level, m_world));
        // The pointer rests mid-screen: at an edge it would scroll the view.
        m_level->OnMouseMove(GetParam().width / 2, GetParam().height / 2);
        for (int i = 0; i < kSettleFrames; ++i)
            Frame();
    }
    void TearDown() override
    {
        m_level = nullptr;
        m_host.reset();
        CGameLookTest::TearDown();
    }

    void Frame()
    {
        m_level->Update(kFrameMs);
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        glAlphaFunc(GL_GREATER, 0.3f);
        m_level->Draw(kFrameMs);
    }
    // A level object as the level loader builds it, at a world point.
    template <class T> T* Place(const char* className, const std::string& xml, const vect2f& at)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        IEntityWorld& world = EntitiesOf(*m_world);
        EntitySpawn spawn;
        spawn.world = &world;
        spawn.position = at;
        CEntity* entity = world.GetEntityFactory().Create(className, spawn);
        EXPECT_NE(nullptr, dynamic_cast<T*>(entity)) << className;
        entity->LoadFromXML(document.RootElement());
        entity->PostLoad(1.0f);
        world.AddEntity(entity, true);
        MergePendingEntitiesOf(*m_world);
        return dynamic_cast<T*>(entity);
    }
    // The marker's colour in the ring's left half, where the tip's box,
    // hanging from the ring's right edge, never lies.
    int MarkerPixels(const vect2f& centre, float radius)
    {
        const int x = static_cast<int>(centre.x), y = static_cast<int>(centre.y);
        const int r = static_cast<int>(std::ceil(radius)) + 3;
        return CountColour(x - r, y - r, x, y + r, kMarker[0], kMarker[1], kMarker[2], 30);
    }
    int FramePixels()
    {
        return CountColour(0, 0, GetParam().width, GetParam().height, kFrameFill[0], kFrameFill[1],
                           kFrameFill[2], 6);
    }
    void SaveIfAsked(const std::string& picture)
    {
        if (const char* dir = std::getenv("KRELVANE_HINT_LOOK_DIR"))
        {
            const std::string file = std::string(dir) + "/" + picture + "_" +
                                     std::to_string(GetParam().width) + "x" +
                                     std::to_string(GetParam().height) + ".ppm";
            setenv("KRELVANE_HINT_LOOK_FILE", file.c_str(), 1);
            m_gl.SaveScreenshotIfAsked("KRELVANE_HINT_LOOK_FILE");
        }
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    std::unique_ptr<CStackHost> m_host =
        std::make_unique<CStackHost>(std::set<std::string>{}, GetParam().width, GetParam().height);
    CGameState* m_level = nullptr;
    CGameWorld* m_world = nullptr; // m_level as the world it is
};
} // namespace

TEST_P(HintLookTest, AHiddenMarkerShowsWhileItsHintIsOpen)
{
    CWorldCamera& camera = CameraOf(*m_world);
    const vect2f node = camera.ScreenToWorld(static_cast<uint16_t>(GetParam().width * 0.35f),
                                             static_cast<uint16_t>(GetParam().height * 0.55f));
    const vect2f spot = node + vect2f(kNodeToMarker, 0.0f);
    auto* marker = Place<CMarkerEntity>(
        "CMarkerEntity", "<o><id>hintspot</id><radius>" + std::to_string(kMarkerRadius) + "</radius></o>",
        spot);
    auto* info = Place<CInfoEntity>(
        "CInfoEntity", "<o><text>Dig in beside the ring.</text><markerId>hintspot</markerId></o>", node);
    marker->SetIsInvisible(true);
    info->OnNotification(NT_BEGIN_GAME, "", nullptr, "");
    Frame();
    const vect2f centre = camera.WorldToScreen(spot);
    const float radius = camera.WorldToScreenLength(kMarkerRadius);
    EXPECT_EQ(0, MarkerPixels(centre, radius)) << "hidden by the level";

    info->ShowHint();
    for (int i = 0; i < 3; ++i)
        Frame();
    SaveIfAsked("hint_open");
    CUIHintButton* button = HudLinkOf(*m_world).GetRoot()->GetChild(info->GetButtonName())->ToCUIHintButton();
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(button->IsTipOpen());
    // The ring's left half: about a third of its circumference, a few pixels wide.
    EXPECT_GT(MarkerPixels(centre, radius), static_cast<int>(radius)) << "the marker in the tip's colour";

    button->CloseTip();
    Frame();
    SaveIfAsked("hint_closed");
    EXPECT_EQ(0, MarkerPixels(centre, radius)) << "hidden again";
}

TEST_P(HintLookTest, ASpeakerWithoutArtGetsTheEmptyFrame)
{
    IDialogueManager* dialogue = EntitiesOf(*m_world).GetServices().Find<IDialogueManager>();
    ASSERT_NE(nullptr, dialogue);
    dialogue->ShowText("Who goes there?", "");
    for (int i = 0; i < kSettleFrames; ++i)
        Frame();
    const int withoutFrame = FramePixels();

    dialogue->ShowText("Who goes there?", "NoSuchSpeaker");
    for (int i = 0; i < kSettleFrames; ++i)
        Frame();
    SaveIfAsked("speaker_without_art");
    // Most of the frame's 120 x 144 face shows its dark fill.
    EXPECT_GT(FramePixels() - withoutFrame, 120 * 144 / 2);
}

INSTANTIATE_TEST_SUITE_P(Windows, HintLookTest,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}), WindowSizeName);
