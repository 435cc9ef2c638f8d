#include "LevelLook.h"
#include "alien/BaseZombie.h"
#include "effects/CaptureWave.h"
#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "human/Human.h"
#include "support/LevelLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// What a player sees of the shipped skirmishes: one in each skin a minute
// into play, and a survival level ten minutes in (or at its end, if it ends
// sooner), all played by our scripted player and drawn with the game's art.
// Set KRELVANE_SKIRMISH_LOOK_DIR to a folder to get each picture there.

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kStep = 16;
constexpr int kTurnMs = 3000;

using Average = LevelLook;

class SkirmishLookTest : public CLevelLookTest
{
protected:
    SkirmishLookTest() : CLevelLookTest(kWidth, kHeight) {}

    // Launches the shipped skirmish or survival script as the skirmish
    // menu does, with a fixed seed; null when it does not start.
    CGameWorld* Launch(const std::string& script)
    {
        CParamMap params;
        params.SetParam("GameType", "Random");
        params.SetParam("DifficultyScript", "DATA:levels/" + script);
        params.SetParam("MissionName", "Skirmish");
        m_state = PlaceLevel(params);
        CGameWorld* world = GameWorldOf(m_state);
        EXPECT_NE(nullptr, world);
        if (!world || m_state->HasFailed())
            return nullptr;
        m_state->Enter(0);
        return world;
    }

    // Plays the scripted player's turns every 3 s until done holds, the ms
    // run out or the level ends.
    template <class Done> void PlayUntil(CScriptedPlayer& player, CGameWorld& world, int ms, Done done)
    {
        IEntityWorld& entities = EntitiesOf(world);
        while (player.GetSteps() * kStep < ms && !entities.GetIsGameOver() && !done())
        {
            player.PlayTurn();
            const long turnEnd = player.GetSteps() + kTurnMs / kStep;
            while (player.GetSteps() < turnEnd && !entities.GetIsGameOver() && !done())
                player.Step();
        }
    }

    void Draw(CGameWorld& world, const std::string& picture)
    {
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        DrawWorld(world, kStep);
        SavePictureIfAsked("KRELVANE_SKIRMISH_LOOK_DIR", "KRELVANE_SKIRMISH_LOOK_FILE", picture);
    }

    // Plays the level for the ms (or to its end), draws it and returns the
    // picture's average colour over a grid of samples.
    Average PlayAndDraw(const std::string& script, int ms, const std::string& picture)
    {
        CGameWorld* world = Launch(script);
        if (!world)
            return Average();
        CScriptedPlayer player(*m_state, *world, kStep);
        PlayUntil(player, *world, ms, [] { return false; });
        // The view over the squad, as a player keeps it.
        if (!player.Squad().empty())
            player.LookAt(player.SquadCentre());
        Draw(*world, picture);
        return SampleLevelLook(m_gl, kWidth, kHeight);
    }

    CGameState* m_state = nullptr;
};
} // namespace

TEST_F(SkirmishLookTest, EachSkinShowsItsOwnCaveAMinuteIn)
{
    struct Case
    {
        const char* script;
        const char* skin;
    };
    const Case cases[] = {
        {"random/random3.lua", "jungle"},
        {"random/random4.lua", "caves"},
        {"random/random5.lua", "hatchery"},
    };
    std::vector<Average> looks;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        looks.push_back(PlayAndDraw(c.script, 60000, std::string("skirmish_") + c.skin));
        // Most of the screen shows floor or wall, not the clear colour.
        EXPECT_GT(looks.back().lit, 50) << c.skin;
    }
    // Three skins, three looks: no two pictures share their average colour.
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j)
        {
            const double difference = std::abs(looks[i].r - looks[j].r) + std::abs(looks[i].g - looks[j].g) +
                                      std::abs(looks[i].b - looks[j].b);
            EXPECT_GT(difference, 6.0) << cases[i].skin << " and " << cases[j].skin;
        }
}

TEST_F(SkirmishLookTest, ASurvivalLevelTenMinutesInOrAtItsEnd)
{
    const Average look = PlayAndDraw("random/survival1.lua", 600000, "survival_10min");
    EXPECT_GT(look.lit, 50);
}

// The horde at work: a crowd of aliens closes on the squad while it fires
// back, drawn as the player sees it. Where the aliens stand the picture
// changes as they move, which the still floor around them does not.
TEST_F(SkirmishLookTest, ACrowdClosingOnTheFiringSquadIsDrawnWhereItStands)
{
    // A level of the middle ranks: the first ones keep their nests away from
    // a beginner's squad.
    CGameWorld* world = Launch("random/random5.lua");
    ASSERT_NE(nullptr, world);
    CScriptedPlayer player(*m_state, *world, kStep);
    auto crowdNear = [&] {
        std::vector<vect2f> near;
        if (player.Squad().empty())
            return near;
        const vect2f centre = player.SquadCentre();
        for (CEntity* entity : EntityListOf(*world))
            if (dynamic_cast<CBaseZombie*>(entity) && !entity->GetIsDead() &&
                (entity->GetPos() - centre).Length() < 30.0f)
                near.push_back(entity->GetPos());
        return near;
    };
    auto firing = [&] {
        for (CEntity* marine : player.Squad())
            if (auto* human = dynamic_cast<CHuman*>(marine); human && human->GetFocusTarget())
                return true;
        return false;
    };
    // A ring spreading over the ground (a capture, an inspiration) changes
    // the floor as much as the aliens for the second it lasts: the picture
    // waits for one without.
    auto ringing = [&]
    {
        for (CEntity* entity : EntityListOf(*world))
            if (dynamic_cast<CCaptureWave*>(entity) && !entity->GetIsDead())
                return true;
        return false;
    };
    PlayUntil(player, *world, 300000, [&] { return crowdNear().size() >= 8 && firing() && !ringing(); });
    const std::vector<vect2f> aliens = crowdNear();
    ASSERT_GE(aliens.size(), 8u) << "no crowd reached the squad in five minutes";
    ASSERT_TRUE(firing());
    ASSERT_TRUE(player.LookAt(player.SquadCentre()));

    // The mean colour of a small square round a place on the screen.
    auto patch = [&](const vect2f& place) {
        const vect2f screen = player.OnScreen(place);
        const int cx = static_cast<int>(screen.x);
        const int cy = static_cast<int>(screen.y);
        double sum = 0.0;
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x)
            {
                const CGLTestContext::Pixel p = m_gl.ReadPixel(x, y);
                sum += p.r + p.g + p.b;
            }
        return sum / 25.0;
    };
    Draw(*world, "skirmish_crowd");
    EXPECT_GT(SampleLevelLook(m_gl, kWidth, kHeight).lit, 50);
    // Beside each alien, the floor the fight has not reached: as far again
    // from the squad on the other side, where nothing walks.
    const vect2f centre = player.SquadCentre();
    std::vector<vect2f> floor;
    for (const vect2f& at : aliens)
        floor.push_back(centre - (at - centre));
    std::vector<double> before, floorBefore;
    for (size_t i = 0; i < aliens.size(); ++i)
    {
        before.push_back(patch(aliens[i]));
        floorBefore.push_back(patch(floor[i]));
    }

    // A fifth of a second later the aliens have moved on their places.
    for (int i = 0; i < 200 / kStep; ++i)
        player.Step();
    Draw(*world, "skirmish_crowd_later");
    double changed = 0.0, floorChanged = 0.0;
    for (size_t i = 0; i < aliens.size(); ++i)
    {
        changed += std::abs(patch(aliens[i]) - before[i]);
        floorChanged += std::abs(patch(floor[i]) - floorBefore[i]);
    }
    EXPECT_GT(changed / aliens.size(), 4.0) << "the aliens' places look the same once they have moved";
    EXPECT_LT(floorChanged, changed / 4.0) << "the still floor changed as much as where the aliens stand";
}
