/*
 * Draws from the shared random generator inside a constructor, a member function and a file-local
 * helper, so their callers draw without naming it.
 */
#include "effects/Spark.h"

#include "engine/RandomGenerator.h"

// A spark draws its own flicker as it is made.
CSpark::CSpark(IEntityWorld* world, const vect2f& at) : CEntity(world), m_flicker(NextFlicker())
{
    m_pos = at;
}

int CSpark::NextFlicker()
{
    return CRandomGenerator::GetInstance().GetRangeInt(100, 300);
}

vect2f CSpot::Pick() const
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float x = random.GetRange(0.0f, m_size);
    const float y = random.GetRange(0.0f, m_size);
    return vect2f(x, y);
}

namespace
{
CRandomGenerator& Random()
{
    return CRandomGenerator::GetInstance();
}
} // namespace

CSparkShower::CSparkShower() : m_own(std::make_unique<CRandomGenerator>(7u))
{
}

void CSparkShower::Shower()
{
    // The arguments may be evaluated in either order, but each draws from a different generator,
    // so neither sequence depends on it.
    Spray(Random().GetRange(0.0f, 1.0f), m_own->GetRange(0.0f, 1.0f));
}
