#pragma once

#include "EffectTestSupport.h"
#include "engine/ColourManager.h"
#include "engine/RandomGenerator.h"
#include "render/DecalLayer.h"
#include "render/TextureManager.h"
#include "support/GameAtlases.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <vector>

// A headless level with the game's own art and colours, for the effects that
// spawn others, stain the floor and light it: the splat layer has its group,
// the simulation generator the same seed every time.
class CEffectWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadGameAtlases());
        TiXmlDocument manifest;
        ASSERT_TRUE(manifest.LoadFile(KRELVANE_GAME_DIR "/Data/preload.xml"));
        CColourManager::GetInstance().Initialize(manifest.RootElement()->FirstChildElement("colours"));
        world = MakeHeadlessWorld();
        Entities().GetSplatLayer().Clear();
        ASSERT_NE(Entities().GetSplatLayer().GetGroup(), nullptr);
        CRandomGenerator::GetInstance().Seed(37);
    }
    void TearDown() override
    {
        world.reset();
        CTextureManager::GetInstance().Clear();
        CColourManager::GetInstance().Clear();
    }

    IEntityWorld& Entities() { return EntitiesOf(*world); }
    int Splats() { return Entities().GetSplatLayer().GetQuadCount(); }

    // The live entities of the class in the world, the ones added this step too.
    template <class T> std::vector<T*> All()
    {
        std::vector<T*> found;
        for (const auto* list : {&EntityListOf(*world), &PendingEntitiesOf(*world)})
            for (CEntity* entity : *list)
                if (auto* t = dynamic_cast<T*>(entity); t && !t->GetIsDead())
                    found.push_back(t);
        return found;
    }
    template <class T> int Count() { return static_cast<int>(All<T>().size()); }

    // Steps the world until the entity has left it; the steps it took, or -1.
    int StepsUntilGone(const CEntity* entity, int most = 400)
    {
        for (int step = 1; step <= most; ++step)
        {
            StepWorld(*world, kStepMs);
            if (!IsInWorld(*world, entity))
                return step;
        }
        return -1;
    }

    static constexpr int kStepMs = 16;
    HeadlessWorld world;
};

// A shootable entity in the grid that records the hits it was offered.
class CHitRecorder : public CTestEntity
{
public:
    CHitRecorder(IEntityWorld* world, const vect2f& position, Entity_TeamId team)
        : CTestEntity(world, position, 0.5f, 100000)
    {
        SetFlag(true, EF_SHOOTABLE);
        SetMass(1.0f);
        SetTeam(team);
    }
    bool Damage(int amount, int type, int attackerKey, const vect2f&) override
    {
        hits.push_back({amount, type, attackerKey});
        return true;
    }

    struct Hit
    {
        int amount;
        int type;
        int attackerKey;
    };
    std::vector<Hit> hits;
};
