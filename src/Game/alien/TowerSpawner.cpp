/*
 * Turns a walking alien into a field of towers in two stages. CSpawner moves as a CBaseZombie
 * until its walk ends or it reaches a target, and then Kill puts a CSpikeSpawner at its position.
 * That planter works on its own from Update, one ring per run of its timer, and removes itself
 * once its towers or its rings are used up.
 */
#include "alien/TowerSpawner.h"

#include "alien/DefTower.h"
#include "alien/SpawnerWalker.h"
#include "audio/AudioEngine.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "world/contracts/FlashRequest.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kHitPoints = 57400;
} // namespace

CSpawner::CSpawner(IEntityWorld* world, const vect2f& position) : CBaseZombie(world, position)
{
    SetMaxHitPoints(kHitPoints);
    m_attackTimer = CClampedCounter(100, 100);
    m_reach = 1.0f;
    m_speed = 6.0f;
    SetUpSpawnerWalker(*this, world, "TowerSpawner");
}

CSpawner::~CSpawner() = default;

void CSpawner::Update(int dt)
{
    CBaseZombie::Update(dt);
    // The walk is over (or it never had one): the towers go here.
    if (!GetHasMoveTarget())
        Kill();
}

bool CSpawner::Attack(CEntity* /*target*/)
{
    Kill();
    return true;
}

bool CSpawner::Damage(int amount, int type, int attackerKey, const vect2f& /*direction*/)
{
    return CBaseZombie::Damage(ScaleSpawnerWalkerDamage(amount, type), type, attackerKey, vect2f());
}

void CSpawner::Kill()
{
    // The dead check has to come before CEntity::Kill, so that a repeated call, such as Update's
    // after the alien has already died, plants no second field.
    if (!GetIsDead())
        m_world->AddEntity(new CSpikeSpawner(m_world, m_pos, kTowers), true);
    CEntity::Kill();
}

CSpikeSpawner::CSpikeSpawner(IEntityWorld* world, const vect2f& position, int towers)
    : CEntity(world), m_towers(towers, towers), m_startAngle(CRandomGenerator::GetInstance().GetRange(0.0f, TWO_PI))
{
    m_pos = position;
    m_radius = 1.0f;
    SetTeam(TEAM_RED);
}

CSpikeSpawner::~CSpikeSpawner() = default;

void CSpikeSpawner::Update(int dt)
{
    if (!m_ringTimer.Add(-dt))
        return;
    // The counter runs down from 5, so the first ring is 5 - 5 + 1 = 1 with radius 6, the next is
    // 2 with radius 12.
    const int ring = m_ringCount.GetMaximum() - m_ringCount.GetValue() + 1;
    const float radius = kRingSpacing * static_cast<float>(ring);
    // Ring 1 has room for floor(37.7 / 7) = 5 towers and ring 2 for 10, so on open ground 15
    // towers take two rings.
    const int places =
        std::min(m_towers.GetValue(), static_cast<int>(std::floor(TWO_PI * radius / kTowerSpacing)));
    const float step = TWO_PI / static_cast<float>(places);
    const CVectorMap& map = m_world->GetVectorMap();
    for (int i = 0; i < places; ++i)
    {
        const float angle = static_cast<float>(i) * step + m_startAngle;
        const vect2f spot = m_pos + vect2f(std::cos(angle) * radius, std::sin(angle) * radius);
        // The ray from the centre also rejects a spot that is clear itself but lies behind a wall.
        vect2f normal;
        // Places a wall blocks are skipped and do not count.
        if (map.CircleWallContact(spot, kClearance, normal) || map.RaycastNoHitPoint(m_pos, spot))
            continue;
        // The parity of the towers left picks the kind, so skipped places do not disturb the
        // alternation; 15 starts with a CSpawnNode.
        CDefTower* tower = m_towers.GetValue() % 2 == 0 ? static_cast<CDefTower*>(new CCactus(m_world, spot))
                                                         : static_cast<CDefTower*>(new CSpawnNode(m_world, spot));
        m_world->AddEntity(tower, true);
        if (IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>())
            effects->Flash(FlashRequest::PhysicalExplosion(spot, 4.5f));
        m_towers.Add(-1);
        if (m_towers.IsZero())
        {
            Kill();
            return;
        }
    }
    CAudioEngine::GetInstance().PlaySoundEventAt("DefTowerAttackSpawned", m_pos);
    m_ringTimer.SetValue(1000);
    if (m_ringCount.Add(-1))
        Kill();
}
