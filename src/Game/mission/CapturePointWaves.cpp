#include "mission/CapturePointWaves.h"

#include "audio/AudioEngine.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "mission/CapturePoint.h"
#include "world/contracts/PathWalker.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"

#include <cmath>

namespace
{
// What a point sends, by kind: the class and how much longer each of them
// takes to come out than a basic alien.
struct SpawnKindInfo
{
    const char* className;
    float periodFactor;
};
constexpr SpawnKindInfo kSpawnKinds[] = {
    {"CZombie", 1.0f},   {"CSpitter", 2.0f},       {"CBruteZombie", 3.0f},
    {"CSandKing", 1.0f}, {"CSuicideZombie", 1.0f},
};
constexpr int kSpawnKindCount = static_cast<int>(sizeof(kSpawnKinds) / sizeof(kSpawnKinds[0]));

// The room a wave's path keeps from the walls.
constexpr float kPathClearance = 4.0f;
} // namespace

void CCapturePointWaves::SetOrder(int amount, float rate, int rampMs, bool defensive)
{
    const char* kinds[2][3] = {{"ZU_SPAWN_BRUTES", "ZU_SPAWN_SPITTERS", "ZU_SPAWN_ENRAGED"},
                               {"ZU_DEF_BRUTES", "ZU_DEF_SPITTERS", "ZU_DEF_ENRAGED"}};
    const int kindOf[3] = {2, 1, 4};
    m_kind = 0;
    for (int i = 0; i < 3; ++i)
        if (m_point.IsMutationActive(kinds[defensive ? 1 : 0][i]))
        {
            m_kind = kindOf[i];
            break;
        }

    m_startRate = rate;
    m_endRate = rate;
    m_countdown = 0;
    m_ramp = CClampedCounter(rampMs, rampMs);
    // 1000 / 0 would be no period at all: an order without a positive rate
    // sends nothing.
    if (!(rate > 0.0f))
    {
        m_amount = 0;
        m_period = 0;
        return;
    }
    m_amount = amount;
    m_period = static_cast<int>(1000.0f / rate);
}

void CCapturePointWaves::SetDestination(const vect2f& destination)
{
    m_destination = destination;
    const vect2f& from = m_point.GetPos();
    // Sent to the point itself: defenders, who stay without a path.
    if (destination == from)
    {
        m_path.Clear();
        return;
    }
    m_path = m_point.GetWorld()->GetVectorMap().FindPathWithRadius(from, destination, kPathClearance);
    // The first waypoint is the point itself, which every alien has already
    // left as it spawns round it.
    m_path.DropLast();
}

void CCapturePointWaves::Update(int dt, bool held)
{
    m_ramp.Add(-dt);
    if (held || m_amount == 0)
        return;
    m_countdown -= dt;
    if (m_countdown > 0)
        return;

    const vect2f& centre = m_point.GetPos();
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float angle = random.GetRange(0.0f, TWO_PI);
    const float distance = random.GetRange(0.0f, m_point.GetRadius());
    const vect2f at = centre + vect2f(std::cos(angle) * distance, std::sin(angle) * distance);
    const bool known = m_kind >= 0 && m_kind < kSpawnKindCount;
    if (known)
        if (CEntity* alien = m_point.SpawnByClass(kSpawnKinds[m_kind].className, at))
        {
            alien->SetTeam(m_point.GetTeam());
            alien->SetAngle(angle * RAD2DEG);
            if (auto* walker = dynamic_cast<IPathWalker*>(alien))
                walker->SetPath(m_path);
            m_point.GetWorld()->AddEntity(alien, true);
            CAudioEngine::GetInstance().PlaySoundEventAt("HiveSpawnsOffensive", centre);
        }

    const int rampLength = m_ramp.GetMaximum();
    const float ramp =
        rampLength > 0 ? static_cast<float>(m_ramp.GetValue()) / static_cast<float>(rampLength) : 0.0f;
    const float rate = ramp * m_startRate + (1.0f - ramp) * m_endRate;
    const float factor = known ? kSpawnKinds[m_kind].periodFactor : 1.0f;
    // The whole milliseconds of a basic alien's period first, then the kind's
    // factor: a brute comes exactly three basic periods after the last one.
    if (rate > 0.0f)
        m_period = static_cast<int>(static_cast<float>(static_cast<int>(1000.0f / rate)) * factor);
    // An overshoot carries over, so a steady rate keeps its average.
    m_countdown += m_period;
    --m_amount;
}
