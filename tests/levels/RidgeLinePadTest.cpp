#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "frontend/CampaignModel.h"
#include "frontend/CampaignProgressLog.h"
#include "mission/CapturePoint.h"
#include "mission/Lesson.h"
#include "online/Profile.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedPlayer.h"
#include "support/TempDir.h"
#include "world/MissionFakes.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Ridge Line is lost when the swarm takes the landing pad while the squad
// holds no crest. A person once lost it that way with no word of warning, a
// red ring pulsing at the empty pad under the orders panel. The squad sent
// far from the pad and left there: before the pad falls, an arrow has stood
// on it (with the Commander's words to get back there) for long enough to
// walk back.

namespace
{
constexpr int kStep = 16;
constexpr int kLookMs = 1000;
constexpr int kLimitMs = 10 * 60000;
// Where the squad is sent and left: the lowland's far east, clear of both
// crests' reach.
const vect2f kAwayFromPad(212.0f, -35.0f);
// The least warning a squad needs to walk back across the lowland.
constexpr int kWarningMs = 15000;

class RidgeLinePadTest : public CGameLookTest
{
protected:
    RidgeLinePadTest() : CGameLookTest(1280, 720) {}
    void TearDown() override
    {
        m_host.reset();
        CGameLookTest::TearDown();
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    std::unique_ptr<CStackHost> m_host = std::make_unique<CStackHost>();
};
} // namespace

TEST_F(RidgeLinePadTest, AnArrowCallsTheSquadBackLongBeforeTheEmptyPadFalls)
{
    CCampaignProgressLog log(CProfile::GetInstance());
    CCampaignModel campaign(log);
    ASSERT_TRUE(campaign.LoadCampaign("DATA:levels/campaign.xml"));
    const CLesson* ridge = nullptr;
    for (const auto& lesson : campaign.GetLessons())
        if (lesson->GetName() == "mission1")
            ridge = lesson.get();
    ASSERT_NE(nullptr, ridge);
    CGameState* state = nullptr;
    CGameWorld* world = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        EnterLevel(*m_host, campaign.MakeLaunchParams(campaign.CreateLessonNode(*ridge)), state, world));
    CScriptedPlayer player(*state, *world, kStep);
    const CCapturePoint* pad = player.Point("Base_Point");
    ASSERT_NE(nullptr, pad);
    const vect2f padAt = pad->GetPos();

    // Walked away, a leg at a time, and left there.
    const vect2f away = padAt + kAwayFromPad;
    for (int leg = 0; leg < 6 && (player.SquadCentre() - away).Length() > 10.0f; ++leg)
    {
        player.SendSquad(away);
        player.Step(3000 / kStep);
    }

    IEntityWorld& entities = EntitiesOf(*world);
    int warnedAt = -1;
    while (!entities.GetIsGameOver() && player.GetSteps() * kStep < kLimitMs)
    {
        player.LookAt(padAt);
        const std::vector<CEntity*> pointed = player.Pointed();
        if (warnedAt < 0 && std::find(pointed.begin(), pointed.end(), pad) != pointed.end())
            warnedAt = entities.GetSimTime();
        player.Step(kLookMs / kStep);
    }
    ASSERT_TRUE(entities.GetIsGameOver()) << "the empty pad held for ten minutes: nothing to warn of";
    ASSERT_FALSE(pad->IsLocked()) << "the level ended, but not by the pad's fall";
    const int lostAt = entities.GetSimTime();
    ASSERT_GE(warnedAt, 0) << "no arrow ever pointed at the pad before it fell at " << lostAt << " ms";
    EXPECT_GE(lostAt - warnedAt, kWarningMs)
        << "the arrow came " << lostAt - warnedAt << " ms before the fall";
}
