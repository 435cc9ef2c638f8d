#include "effects/ParticleQueue.h"

#include "render/Sprite.h"

#include <algorithm>

namespace
{
constexpr size_t kFirstCapacity = 16;
}

void CParticleQueue::PushBack(const CParticle& particle)
{
    if (m_count == m_slots.size())
        Grow();
    m_slots[Slot(m_count)] = particle;
    ++m_count;
}

void CParticleQueue::PopFront()
{
    if (m_count == 0)
        return;
    ++m_head;
    if (m_head == m_slots.size())
        m_head = 0;
    --m_count;
    // An empty ring restarts at slot 0, so a burst that refills it sorts in place.
    if (m_count == 0)
        m_head = 0;
}

void CParticleQueue::Grow()
{
    std::vector<CParticle> slots;
    slots.reserve(m_slots.empty() ? kFirstCapacity : m_slots.size() * 2);
    for (size_t i = 0; i < m_count; ++i)
        slots.push_back((*this)[i]);
    slots.resize(slots.capacity(), CParticle(CSprite::GetEmpty()));
    m_slots.swap(slots);
    m_head = 0;
}

void CParticleQueue::SortByKeyDescending()
{
    // Sorting needs one contiguous run: turn the ring so that the front is slot 0.
    if (m_head + m_count > m_slots.size())
    {
        std::rotate(m_slots.begin(), m_slots.begin() + static_cast<std::ptrdiff_t>(m_head), m_slots.end());
        m_head = 0;
    }
    auto first = m_slots.begin() + static_cast<std::ptrdiff_t>(m_head);
    std::sort(first, first + static_cast<std::ptrdiff_t>(m_count),
              [](const CParticle& a, const CParticle& b) { return a.sortKey > b.sortKey; });
}
