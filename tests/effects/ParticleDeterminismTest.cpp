#include "effects/ParticleDetail.h"
#include "effects/ParticleSystem.h"

#include "engine/Preferences.h"
#include "engine/RandomGenerator.h"
#include "render/Sprite.h"
#include "support/GLTestContext.h"
#include "support/HeadlessWorld.h"
#include "world/replay/FrameHashRecorder.h"
#include "world/core/EntityWorld.h"
#include "world/draw/WorldCamera.h"
#include "world/replay/WorldReplay.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int kStep = 16;
constexpr int kSteps = 240;

// Stand-in emitter for this test (the game's emitters come with their own
// classes): a stream whose count per step scales with the detail, every
// particle drawn from the simulation generator, and a short burst entity
// dropped at a random place every tenth step so that the world's frame hash
// sees what the generator gave.
class CTestEmitter : public CParticleSystem
{
public:
    CTestEmitter(IEntityWorld* world, const CSprite* sprite)
        : CParticleSystem(world, vect2f(100, 100), 1.0f), m_sprite(sprite)
    {
    }
    void Update(int dt) override
    {
        CRandomGenerator& random = CRandomGenerator::GetInstance();
        const int count = static_cast<int>(10.0f * ParticleDetail::Factor(ParticleDetail::Get(), 0.3f));
        for (int i = 0; i < count; ++i)
            AddParticle(Particle(random, GetPos()));
        if (++m_steps % 10 == 0)
        {
            auto* burst = new CParticleSystem(
                GetWorld(), vect2f(random.GetRange(40, 160), random.GetRange(40, 160)), 1.0f);
            burst->AddParticle(Particle(random, burst->GetPos()));
            GetWorld()->AddEntity(burst, false);
        }
        CParticleSystem::Update(dt);
    }
    void OnParticlesGone() override {}

private:
    CParticle Particle(CRandomGenerator& random, const vect2f& at) const
    {
        CParticle p(m_sprite);
        p.position = at;
        const vect2f v(random.GetRange(-20, 20), random.GetRange(-20, 20));
        p.AddKeyframe(v, random.GetRange(-90, 90), 10.0f, CColour(1.0f, 0.5f, 0.0f, 1.0f),
                      random.GetRange(50, 400), 1.0f);
        p.AddKeyframe(v * 0.2f, 0.0f, 20.0f, CColour(0.0f, 0.0f, 0.0f, 0.0f), 0.0f, 2.0f);
        return p;
    }
    const CSprite* m_sprite;
    int m_steps = 0;
};

struct SceneRun
{
    std::vector<uint32_t> hashes;
    uint32_t nextDraw = 0; // the generator's next value: equal only after equally many draws
};

// The same scene, drawn after every drawEvery-th step.
SceneRun RunScene(CGLTestContext& gl, float detail, int drawEvery)
{
    Preferences::GetInstance().SetParticlesDetail(detail);
    CSprite square;
    square.Setup(0, 0, 4, 4, 1.0f, -2, -2, 4, 4, 2, nullptr);
    HeadlessWorld world = MakeHeadlessWorld();
    CameraOf(*world).SetMousePosition(640, 360);
    CRandomGenerator::GetInstance().Seed(77u);
    auto* emitter = new CTestEmitter(&EntitiesOf(*world), &square);
    EntitiesOf(*world).AddEntity(emitter, false);
    FrameHashRecorder& recorder = FrameHashRecorder::GetInstance();
    recorder.Reset();
    SceneRun run;
    for (int step = 0; step < kSteps; ++step)
    {
        StepWorld(*world, kStep);
        ReplayOf(*world).HashFrameState(static_cast<uint32_t>(step));
        run.hashes.push_back(recorder.GetHistory().back()->hash);
        if (step % drawEvery == 0)
        {
            gl.ResetState();
            for (CEntity* entity : EntityListOf(*world))
                entity->Draw();
        }
    }
    run.nextDraw = CRandomGenerator::GetInstance().NextUInt32();
    return run;
}
} // namespace

class ParticleDeterminismTest : public CGLTest
{
protected:
    void TearDown() override
    {
        Preferences::GetInstance().SetParticlesDetail(Preferences::kDefaultDetailShare);
        CGLTest::TearDown();
    }
};

// Drawing never draws from the simulation generator: the draw rate changes
// nothing. The detail changes how much is drawn, so runs part there.
TEST_F(ParticleDeterminismTest, OnlyTheDetailChangesWhatTheSimulationDraws)
{
    const SceneRun fullEveryStep = RunScene(m_gl, 1.0f, 1);
    const SceneRun fullSometimes = RunScene(m_gl, 1.0f, 7);
    const SceneRun lowEveryStep = RunScene(m_gl, 0.0f, 1);
    const SceneRun lowSometimes = RunScene(m_gl, 0.0f, 7);
    EXPECT_EQ(fullEveryStep.hashes, fullSometimes.hashes);
    EXPECT_EQ(fullEveryStep.nextDraw, fullSometimes.nextDraw);
    EXPECT_EQ(lowEveryStep.hashes, lowSometimes.hashes);
    EXPECT_EQ(lowEveryStep.nextDraw, lowSometimes.nextDraw);
    EXPECT_NE(fullEveryStep.nextDraw, lowEveryStep.nextDraw);
    EXPECT_NE(fullEveryStep.hashes, lowEveryStep.hashes);
}
