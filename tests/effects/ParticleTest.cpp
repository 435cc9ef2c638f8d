#include "effects/Particle.h"
#include "effects/ParticleQueue.h"

#include "render/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Scale eases 0 -> 10 over the first segment, 10 -> 40 over the second; the
// third keyframe only ends the particle's life (100 + 150 = 250 ms).
CParticle ThreeKeyframes(float exponent = 1.0f)
{
    CParticle p(CSprite::GetEmpty());
    p.AddKeyframe(vect2f(0, 0), 0.0f, 0.0f, CColour(0.0f, 0.0f, 0.0f, 1.0f), 100.0f, exponent);
    p.AddKeyframe(vect2f(0, 0), 0.0f, 10.0f, CColour(0.0f, 0.0f, 0.0f, 1.0f), 150.0f, exponent);
    p.AddKeyframe(vect2f(0, 0), 0.0f, 40.0f, CColour(0.0f, 0.0f, 0.0f, 0.0f), 999.0f, exponent);
    return p;
}
} // namespace

TEST(Particle, SteppingThroughSegments)
{
    struct Case
    {
        const char* name;
        std::vector<float> steps;
        int index;
        float segmentTime;
        float scale;
        bool dead;
    };
    const Case cases[] = {
        {"a step inside the first segment", {40}, 0, 40, 4, false},
        // Exactly the duration stays in the segment, at its end.
        {"exactly the first duration", {100}, 0, 100, 10, false},
        {"just past it", {101}, 1, 1, 10.2f, false},
        {"several steps add up", {60, 60}, 1, 20, 14, false},
        {"one long step crosses both segments", {300}, 2, 50, 40, true},
        {"exactly the whole life is still alive", {100, 150}, 1, 150, 40, false},
        {"a step past the whole life", {100, 151}, 2, 1, 40, true},
    };
    for (const Case& c : cases)
    {
        CParticle p = ThreeKeyframes();
        for (float dt : c.steps)
            p.Advance(dt);
        EXPECT_EQ(p.GetKeyframeIndex(), c.index) << c.name;
        EXPECT_FLOAT_EQ(p.segmentTime, c.segmentTime) << c.name;
        EXPECT_NEAR(p.scale, c.scale, 1e-4f) << c.name;
        EXPECT_EQ(p.IsDead(), c.dead) << c.name;
    }
}

TEST(Particle, ExponentShapesTheSegmentFraction)
{
    struct Case
    {
        float exponent;
        float scaleAtHalf; // of the first segment, 0 -> 10
    };
    // Linear, then slow at first and fast at the end, then the reverse.
    const Case cases[] = {{1.0f, 5.0f}, {2.0f, 2.5f}, {0.5f, 10.0f * std::sqrt(0.5f)}};
    for (const Case& c : cases)
    {
        CParticle p = ThreeKeyframes(c.exponent);
        p.Advance(50.0f);
        EXPECT_NEAR(p.scale, c.scaleAtHalf, 1e-4f) << "exponent " << c.exponent;
    }
}

TEST(Particle, PositionAndAngleIntegrateTheEasedVelocityAndSpin)
{
    CParticle p(CSprite::GetEmpty());
    p.position = vect2f(5, 5);
    p.angle = 10.0f;
    p.AddKeyframe(vect2f(10, 0), 90.0f, 1.0f, CColour(1.0f, 0.0f, 0.0f, 1.0f), 100.0f, 1.0f);
    p.AddKeyframe(vect2f(30, -20), 270.0f, 1.0f, CColour(0.0f, 0.0f, 1.0f, 0.0f), 0.0f, 1.0f);
    // Eased first, then integrated over the whole step: velocity at t = 0.5
    // is (20, -10), so the 50 ms step moves by (1, -0.5); spin 180 deg/s turns 9.
    p.Advance(50.0f);
    EXPECT_NEAR(p.position.x, 6.0f, 1e-5f);
    EXPECT_NEAR(p.position.y, 4.5f, 1e-5f);
    EXPECT_NEAR(p.angle, 19.0f, 1e-4f);
    EXPECT_NEAR(p.colour.r, 0.5f, 1e-6f);
    EXPECT_NEAR(p.colour.b, 0.5f, 1e-6f);
    EXPECT_NEAR(p.colour.a, 0.5f, 1e-6f);
    // Dead, it keeps moving with its last keyframe's values.
    p.Advance(100.0f);
    ASSERT_TRUE(p.IsDead());
    EXPECT_EQ(p.velocity, vect2f(30, -20));
    p.Advance(100.0f);
    EXPECT_NEAR(p.position.x, 6.0f + 3.0f + 3.0f, 1e-4f);
}

TEST(Particle, TheFirstKeyframeSetsTheStartAndFewerThanTwoAreDead)
{
    CParticle none(CSprite::GetEmpty());
    EXPECT_TRUE(none.IsDead());
    none.Advance(16.0f); // nothing to ease towards: must not read past the keyframes
    EXPECT_EQ(none.scale, 1.0f);

    CParticle one(CSprite::GetEmpty());
    one.AddKeyframe(vect2f(1, 2), 3.0f, 4.0f, CColour(0.1f, 0.2f, 0.3f, 0.4f), 100.0f, 1.0f);
    EXPECT_TRUE(one.IsDead());
    EXPECT_EQ(one.velocity, vect2f(1, 2));
    EXPECT_EQ(one.spin, 3.0f);
    EXPECT_EQ(one.scale, 4.0f);
    EXPECT_EQ(one.colour.a, 0.4f);

    // A sixth keyframe is dropped rather than written past the record.
    CParticle six(CSprite::GetEmpty());
    for (int i = 0; i < 6; ++i)
        six.AddKeyframe(vect2f(), 0.0f, float(i), CColour(), 10.0f, 1.0f);
    EXPECT_EQ(six.GetKeyframeCount(), CParticle::kMaxKeyframes);
    EXPECT_EQ(six.GetKeyframe(CParticle::kMaxKeyframes - 1).scale, 4.0f);
}

namespace
{
CParticle Keyed(float key)
{
    CParticle p(CSprite::GetEmpty());
    p.sortKey = key;
    return p;
}

std::vector<float> Keys(CParticleQueue& queue)
{
    std::vector<float> keys;
    queue.ForEach([&keys](CParticle& p) { keys.push_back(p.sortKey); });
    for (size_t i = 0; i < queue.GetSize(); ++i)
        EXPECT_EQ(queue[i].sortKey, keys[i]) << "indexing and ForEach disagree at " << i;
    return keys;
}
} // namespace

// The ring wraps round its buffer: order, indexing and sorting must not see the seam.
TEST(ParticleQueue, KeepsOrderAndSortsAcrossTheWrap)
{
    CParticleQueue queue;
    for (int i = 0; i < 16; ++i)
        queue.PushBack(Keyed(float(i)));
    const size_t capacity = queue.GetCapacity();
    for (int i = 0; i < 10; ++i)
        queue.PopFront();
    for (int i = 16; i < 16 + 8; ++i)
        queue.PushBack(Keyed(float(i % 5)));
    ASSERT_EQ(queue.GetCapacity(), capacity) << "test needs the ring to wrap, not grow";
    EXPECT_EQ(Keys(queue), (std::vector<float>{10, 11, 12, 13, 14, 15, 1, 2, 3, 4, 0, 1, 2, 3}));
    queue.SortByKeyDescending();
    EXPECT_EQ(Keys(queue), (std::vector<float>{15, 14, 13, 12, 11, 10, 4, 3, 3, 2, 2, 1, 1, 0}));
    // Growing from a wrapped ring keeps the order too.
    for (int i = 0; i < 8; ++i)
        queue.PushBack(Keyed(100.0f + i));
    EXPECT_EQ(Keys(queue).back(), 107.0f);
    EXPECT_EQ(Keys(queue).front(), 15.0f);
}

// A system that emits as fast as its particles die reuses its buffer.
TEST(ParticleQueue, ASteadyStreamKeepsItsCapacity)
{
    CParticleQueue queue;
    for (int i = 0; i < 40; ++i)
        queue.PushBack(Keyed(0));
    const size_t capacity = queue.GetCapacity();
    for (int step = 0; step < 1000; ++step)
    {
        for (int i = 0; i < 3; ++i)
            queue.PopFront();
        for (int i = 0; i < 3; ++i)
            queue.PushBack(Keyed(float(step)));
    }
    EXPECT_EQ(queue.GetCapacity(), capacity);
    EXPECT_EQ(queue.GetSize(), 40u);
    EXPECT_EQ(queue[39].sortKey, 999.0f);
}
