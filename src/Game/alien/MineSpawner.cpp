/*
 * Sows mines around an owner at places worked out once, and quickens as long as no loss is
 * noticed. The first Update with an owner and a world lays out the slots. After that each Update
 * looks for the next free usable slot, and when the spawn timer runs out it tries to put a mine
 * there and shortens the timer.
 */
#include "alien/MineSpawner.h"

#include "effects/AlienMineSpawner.h"
#include "engine/MathUtil.h"
#include "map/VectorMap.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kRingPlaces = 5;
constexpr float kRingRadius = 5.0f;
// Places lie about this far apart along the spiral, and its turns as far.
constexpr float kSpacing = 6.0f;
constexpr float kSpiralStart = 7.5f;
constexpr float kSpiralEnd = 54.0f;
constexpr float kClearance = 3.0f;
// No new mine closer than this to a standing one.
constexpr float kMineGap = 3.6f;
} // namespace

IEntityWorld* CMineSpawner::GetWorld() const
{
    return m_owner ? m_owner->GetWorld() : nullptr;
}

void CMineSpawner::BuildSlots()
{
    std::vector<vect2f> offsets;
    for (int k = 0; k < kRingPlaces; ++k)
        offsets.push_back(MakePolar(kRingRadius, static_cast<float>(k) * TWO_PI / kRingPlaces));
    float r = std::max(kSpacing / TWO_PI, kSpiralStart);
    float theta = 0.0f;
    while (r <= kSpiralEnd)
    {
        offsets.emplace_back(std::cos(theta) * r, std::sin(theta) * r);
        // A turn of 6 / r radians moves 6 units along the curve, and r grows by 6 per full turn.
        // From 7.5 the first step is 0.8 radians and takes r to about 8.26.
        const float step = kSpacing / r;
        theta += step;
        r += step / TWO_PI * kSpacing;
    }

    const CVectorMap& map = GetWorld()->GetVectorMap();
    const vect2f centre = m_owner->GetPos();
    for (const vect2f& offset : offsets)
    {
        MineSlot slot;
        slot.offset = offset;
        const vect2f place = centre + offset;
        // Judged once, from the owner's position at that moment. Unusable places stay in the list,
        // and Update passes over them.
        slot.usable = !map.CircleHitsWall(place, kClearance) && !map.IsInsideWall(place) &&
                      !map.RaycastNoHitPoint(centre, place);
        m_slots.push_back(slot);
    }
}

void CMineSpawner::Update(int dt)
{
    if (!m_owner || !GetWorld())
        return;
    if (m_slots.empty())
        BuildSlots();

    int candidate = -1;
    const int count = static_cast<int>(m_slots.size());
    for (int n = 1; n <= count; ++n)
    {
        // Begins after the last candidate and goes round once, ending on m_current itself. The
        // cursor moves whenever a place is found, whether or not the timer has run out.
        const int index = (m_current + n) % count;
        MineSlot& slot = m_slots[static_cast<size_t>(index)];
        CEntity* mine = slot.mine.GetPtr();
        if (mine && !mine->GetIsDead())
            continue;
        // A lost mine slows the sowing back down.
        if (slot.hasMine)
        {
            // Clearing the flag makes each loss slow the pace only once.
            slot.hasMine = false;
            m_spawnTimer = CClampedCounter(kSlowestMs, kSlowestMs);
        }
        if (slot.usable)
        {
            candidate = index;
            m_current = index;
            break;
        }
    }

    if (!m_spawnTimer.Add(-dt))
        return;
    if (candidate >= 0)
    {
        MineSlot& slot = m_slots[static_cast<size_t>(candidate)];
        if (CEntity* mine = SpawnAlienMine(*GetWorld(), m_owner->GetPos() + slot.offset, kMineGap))
        {
            slot.mine.Set(mine);
            slot.hasMine = true;
        }
    }
    // Blocked or not, the pace quickens: a place another mine covers stays free.
    const int next = std::max(m_spawnTimer.GetMaximum() - kQuickening, kFastestMs);
    m_spawnTimer = CClampedCounter(next, next);
}

void CMineSpawner::KillMines()
{
    // The flags stay set, so a later Update that reaches these slots counts the mines as lost.
    for (MineSlot& slot : m_slots)
        if (CEntity* mine = slot.mine.GetPtr())
            if (!mine->GetIsDead())
                mine->Damage(mine->GetHitPoints(), DT_STASIS, 0, vect2f());
}
