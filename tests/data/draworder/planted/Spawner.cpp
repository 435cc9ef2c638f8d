// Draws whose order the compiler would choose: each one is planted, and the
// scan must name it by its line.
#include "engine/RandomGenerator.h"

namespace
{
float Jitter()
{
    return CRandomGenerator::GetInstance().GetRange(-1.0f, 1.0f);
}

// Draws only through Jitter.
float Wobble(float scale)
{
    return scale * Jitter();
}
} // namespace

void CSpawner::PlaceTwo(CRandomGenerator& rng)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const vect2f spot = m_pos + MakePolar(random.GetRange(0.0f, m_radius), random.GetRange(0.0f, TWO_PI));
    const float sum = random.GetRange(0.0f, 1.0f) + random.GetRange(0.0f, 1.0f);
    const vect2f corner(rng.GetRange(0.0f, 4.0f), rng.GetRange(0.0f, 4.0f));
    Aim(CRandomGenerator::GetInstance().GetBool(0.5f), CRandomGenerator::GetInstance().GetCoinFlip());
    Place(Jitter(), Jitter());
    Place(Wobble(2.0f), spot.x);
    Place(Wobble(2.0f), random.GetRangeInt(0, 3));
    if (random.GetRange(0.0f, 1.0f) < rng.GetRangeBell(3, 0.0f, 1.0f))
        m_world->AddEntity(new CSpark(m_world, spot), random.GetBool(0.25f));
    m_look.Show(sum, m_spot.Pick(), m_spot.Pick());
}
