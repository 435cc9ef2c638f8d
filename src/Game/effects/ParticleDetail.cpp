/*
 * Turns the particle-detail preference into shares and periods that emitters can divide by.
 */
#include "effects/ParticleDetail.h"

#include "engine/Preferences.h"

#include <cmath>

namespace
{
// Far beyond any period an effect uses, and still exactly an int.
constexpr float kLongestPeriod = 1.0e9f;
} // namespace

float ParticleDetail::Get()
{
    return Preferences::ClampDetail(Preferences::GetInstance().GetParticlesDetail());
}

float ParticleDetail::Factor(float d, float floorShare)
{
    // With a floor of 0.3, detail 0 gives 0.3, 0.5 gives 0.65 and 1 gives 1.
    return d + floorShare * (1.0f - d);
}

int ParticleDetail::GuardPeriod(float period)
{
    if (std::isnan(period) || period < 1.0f)
        return 1;
    // Capped before the cast, since converting a float beyond the range of int is undefined.
    if (period > kLongestPeriod)
        return static_cast<int>(kLongestPeriod);
    return static_cast<int>(period);
}

float ParticleDetail::GuardInterval(float interval)
{
    if (std::isnan(interval) || interval < 1.0f)
        return 1.0f;
    return interval > kLongestPeriod ? kLongestPeriod : interval;
}
