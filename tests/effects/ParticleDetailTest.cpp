#include "effects/ParticleDetail.h"

#include "engine/Preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Emitters divide by periods derived from the detail (per = int(100 / k),
// interval / k): whatever the detail makes of them, the guard keeps them a
// positive, finite count.
TEST(ParticleDetail, PeriodsAreNeverBelowOne)
{
    struct Case
    {
        float period;
        int guarded;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {100.0f, 100}, {333.3f, 333}, {7.9f, 7},          {1.0f, 1},         {0.99f, 1},          {0.0f, 1},
        {-5.0f, 1},    {-inf, 1},     {std::nanf(""), 1}, {inf, 1000000000}, {1e20f, 1000000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParticleDetail::GuardPeriod(c.period), c.guarded) << c.period;
}

// A detail outside 0..1 never reaches an emitter: the share stays between
// its floor and 1, so a period of 100 / k stays at 100 or more.
TEST(ParticleDetail, TheShareStaysBetweenItsFloorAndOne)
{
    Preferences& prefs = Preferences::GetInstance();
    const float saved = prefs.GetParticlesDetail();
    struct Case
    {
        float detail;
        float share; // with a floor of 0.3
    };
    const Case cases[] = {{1.0f, 1.0f}, {0.0f, 0.3f}, {0.5f, 0.65f}, {3.5f, 1.0f}, {-1.0f, 0.3f}};
    for (const Case& c : cases)
    {
        prefs.SetParticlesDetail(c.detail);
        const float share = ParticleDetail::Factor(ParticleDetail::Get(), 0.3f);
        EXPECT_FLOAT_EQ(share, c.share) << c.detail;
        EXPECT_GE(ParticleDetail::GuardPeriod(100.0f / share), 100) << c.detail;
    }
    prefs.SetParticlesDetail(saved);
}

// Emitters that wait a fractional interval keep the fraction, within the
// same bounds as whole periods.
TEST(ParticleDetail, IntervalsKeepTheirFractionWithinTheBounds)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float cases[][2] = {{21.6f, 21.6f}, {1.0f, 1.0f},          {0.4f, 1.0f},
                              {-3.0f, 1.0f},  {std::nanf(""), 1.0f}, {inf, 1.0e9f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ParticleDetail::GuardInterval(c[0]), c[1]) << c[0];
}
