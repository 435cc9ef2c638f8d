#pragma once

#include "effects/Particle.h"

#include <cstddef>
#include <vector>

// The particles of one system, oldest first: appended at the back, removed at
// the front, sorted in place. A ring over one buffer that keeps its capacity,
// so a system that emits about as fast as its particles die allocates nothing
// once it has grown to its working size.
class CParticleQueue
{
public:
    bool IsEmpty() const { return m_count == 0; }
    size_t GetSize() const { return m_count; }
    size_t GetCapacity() const { return m_slots.size(); }

    void PushBack(const CParticle& particle);
    void PopFront();
    // Index 0 is the front; index < GetSize().
    CParticle& operator[](size_t index) { return m_slots[Slot(index)]; }
    const CParticle& operator[](size_t index) const { return m_slots[Slot(index)]; }
    CParticle& Front() { return m_slots[m_head]; }

    // Larger sort key first; equal keys in no set order.
    void SortByKeyDescending();

    // Calls f(particle) front to back, without an index computation per particle.
    template <class F> void ForEach(F&& f)
    {
        const size_t firstRun = m_count < m_slots.size() - m_head ? m_count : m_slots.size() - m_head;
        for (size_t i = 0; i < firstRun; ++i)
            f(m_slots[m_head + i]);
        for (size_t i = 0; i < m_count - firstRun; ++i)
            f(m_slots[i]);
    }

private:
    size_t Slot(size_t index) const
    {
        const size_t slot = m_head + index;
        return slot < m_slots.size() ? slot : slot - m_slots.size();
    }
    void Grow();

    std::vector<CParticle> m_slots;
    size_t m_head = 0;
    size_t m_count = 0;
};
