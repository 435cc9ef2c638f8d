#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "mission/CapturePoint.h"
#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "world/Entity.h"
#include "world/EntityWorld.h"
#include "world/MissionFakes.h"
#include "world/RoleIndex.h"
#include "world/SquadSlot.h"
#include "world/WorldCamera.h"
#include "world/WorldSquad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int kStep = 16;

// The skirmish the skirmish menu starts, on the shipped random level, played
// by a scripted player: it looks at the level as the screen shows it and
// acts only through the world's input slots (mouse and keys), as a player
// does. The stack below the level records the result message.
class SkirmishContestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CParamMap params;
        params.SetParam("GameType", "Random");
        params.SetParam("DifficultyScript", "DATA:levels/random/random2.lua");
        params.SetParam("LevelSeed", "20261214");
        params.SetParam("MissionName", "Skirmish");
        m_state = m_host.PlaceState(ReleaseAsState(MakeLaunchedWorld(&m_host, params)));
        m_world = GameWorldOf(m_state);
        ASSERT_NE(nullptr, m_world);
        ASSERT_FALSE(m_state->HasFailed());
        m_state->Enter(0);
    }

    IEntityWorld& Entities() { return EntitiesOf(*m_world); }
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            StepWorld(*m_world, kStep);
    }
    // Steps until the condition holds, for at most the ms; whether it held.
    bool StepUntil(const std::function<bool()>& condition, int ms)
    {
        for (int t = 0; t < ms; t += kStep)
        {
            if (condition())
                return true;
            Step();
        }
        return condition();
    }

    // --- the player's hands --------------------------------------------------------------
    vect2f OnScreen(const vect2f& p) { return CameraOf(*m_world).WorldToScreen(p); }
    void PointAt(const vect2f& p)
    {
        const vect2f screen = OnScreen(p);
        m_state->OnMouseMove(static_cast<uint16_t>(std::lround(screen.x)),
                             static_cast<uint16_t>(std::lround(screen.y)));
        Step();
    }
    void Button(int button, bool pressed, const vect2f& p)
    {
        const vect2f screen = OnScreen(p);
        m_state->OnMouseButton(button, pressed, static_cast<uint16_t>(std::lround(screen.x)),
                               static_cast<uint16_t>(std::lround(screen.y)));
        Step();
    }
    // A box drawn with the left button round everything between the corners.
    void Select(const vect2f& from, const vect2f& to)
    {
        PointAt(from);
        Button(1, true, from);
        PointAt(to);
        Button(1, false, to);
    }
    // A left click on one unit: it alone is selected.
    void Pick(const CEntity* unit)
    {
        PointAt(unit->GetPos());
        Button(1, true, unit->GetPos());
        Button(1, false, unit->GetPos());
    }
    // A right click: an attack on the alien under the pointer, else a move.
    void Order(const vect2f& at)
    {
        PointAt(at);
        Button(3, true, at);
        Button(3, false, at);
    }

    // --- what the player sees ----------------------------------------------------------------
    std::vector<CEntity*> Squad()
    {
        std::vector<CEntity*> marines;
        for (const SquadSlot& slot : SquadOf(*m_world).GetSlots())
            if (CEntity* marine = slot.GetMarine(SquadOf(*m_world)))
                marines.push_back(marine);
        return marines;
    }
    void SelectSquad()
    {
        vect2f low(FLT_MAX, FLT_MAX);
        vect2f high(-FLT_MAX, -FLT_MAX);
        for (CEntity* marine : Squad())
        {
            low = vect2f(std::min(low.x, marine->GetPos().x), std::min(low.y, marine->GetPos().y));
            high = vect2f(std::max(high.x, marine->GetPos().x), std::max(high.y, marine->GetPos().y));
        }
        Select(low - vect2f(3.0f, 3.0f), high + vect2f(3.0f, 3.0f));
    }
    vect2f SquadCentre()
    {
        vect2f sum;
        const std::vector<CEntity*> marines = Squad();
        for (CEntity* marine : marines)
            sum = sum + marine->GetPos();
        return marines.empty() ? sum : sum * (1.0f / static_cast<float>(marines.size()));
    }
    CCapturePoint* Point(const std::string& id)
    {
        return dynamic_cast<CCapturePoint*>(Entities().GetEntityById(id));
    }
    // The alien point nearest the squad.
    CCapturePoint* NearestNest()
    {
        CCapturePoint* nearest = nullptr;
        float best = FLT_MAX;
        for (CEntity* entity : Entities().GetRoles().GetEntities(ER_CAPTURE_POINT))
        {
            auto* point = dynamic_cast<CCapturePoint*>(entity);
            const float distance = (entity->GetPos() - SquadCentre()).Length();
            if (point && !point->IsLocked() && distance < best)
            {
                best = distance;
                nearest = point;
            }
        }
        return nearest;
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    // Owns the level, and goes before the folders it reads.
    CStackHost m_host;
    CGameState* m_state = nullptr;
    CGameWorld* m_world = nullptr;
};
} // namespace

TEST_F(SkirmishContestTest, TheSquadTakesANestAndHoldsItWhileWhatItLeavesFallsBackToTheAliens)
{
    // The marines start with their landing point and a squad of four on the
    // landing area, away from it; the nests are the aliens', each with a hive.
    CCapturePoint* landing = Point("Landing_Point");
    ASSERT_NE(nullptr, landing);
    ASSERT_TRUE(landing->IsLocked());
    ASSERT_EQ(Squad().size(), 4u);
    const vect2f landingArea = SquadCentre();

    // First to the point the marines hold, before the aliens come for it.
    SelectSquad();
    Order(landing->GetPos() + vect2f(1.0f, 1.0f));
    ASSERT_TRUE(StepUntil([&] { return (SquadCentre() - landing->GetPos()).Length() < 8.0f; }, 40000))
        << "the squad did not reach its point";
    ASSERT_TRUE(landing->IsLocked());

    // A hive shields its point: from there the squad shoots down the
    // nearest nest's.
    CCapturePoint* nest = NearestNest();
    ASSERT_NE(nullptr, nest);
    ASSERT_NE(nullptr, nest->GetHive());
    Order(nest->GetPos());
    ASSERT_TRUE(StepUntil([&] { return nest->GetHive() == nullptr; }, 60000)) << "the hive stands";
    EXPECT_FALSE(nest->IsLocked());

    // The squad storms the nest before it grows a new hive; one marine
    // turns back to guard the landing point.
    const std::vector<CEntity*> squad = Squad();
    SelectSquad();
    Order(nest->GetPos() + vect2f(1.0f, 1.0f));
    Pick(squad[0]);
    Order(landing->GetPos());
    ASSERT_TRUE(StepUntil([&] { return nest->IsLocked(); }, 30000)) << "the nest was not taken";
    EXPECT_TRUE(landing->IsLocked());

    // Both held for a minute and a half.
    bool heldThroughout = true;
    for (int t = 0; t < 90000; t += kStep)
    {
        Step();
        heldThroughout = heldThroughout && nest->IsLocked() && landing->IsLocked();
    }
    EXPECT_TRUE(heldThroughout);
    EXPECT_FALSE(Entities().GetIsGameOver());
    EXPECT_TRUE(m_host.messages.empty());

    // The whole squad walks back to where it landed: both points, left
    // undefended, fall back to the aliens, and with every point theirs the
    // mission is lost.
    SelectSquad();
    Order(landingArea);
    ASSERT_TRUE(StepUntil([&] { return Entities().GetIsGameOver(); }, 180000)) << "a point held out";
    EXPECT_FALSE(nest->IsLocked());
    EXPECT_FALSE(landing->IsLocked());
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].GetParam("Source"), "MainGame");
    EXPECT_EQ(m_host.messages[0].GetParam("GameOutcome"), "Loss");
    EXPECT_EQ(m_host.messages[0].GetParam("MissionName"), "Skirmish");
}
