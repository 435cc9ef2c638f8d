#pragma once

#include "engine/Vect2f.h"

// The circle every level object occupies: its position and radius, plus the
// grid's bookkeeping: the query stamps of segment queries, one per thread
// slot (the main thread is slot 0, the worker threads slots 1 to 3).
class CircleProxy
{
public:
    static constexpr int kQuerySlots = 4;

    const vect2f& GetPos() const { return m_pos; }
    void SetPos(const vect2f& pos) { m_pos = pos; }
    float GetRadius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }

    // Never a target of shots (the flag that lets them reach an entity can
    // never be set on it): the grid notes it beside each entry, so a shot's
    // queries pass such entities over without reading them.
    bool GetNeverShootable() const { return m_neverShootable; }

    // The grid's bookkeeping (CSpatialGrid); nothing else touches these.
    int GetQueryStamp(int slot) const { return m_queryStamps[slot]; }
    void SetQueryStamp(int slot, int stamp) { m_queryStamps[slot] = stamp; }
    // The grid clears every entity's stamps as it places it, each step, and
    // most were never stamped: those are left unwritten, because they share
    // a cache line with the position that the worker threads' neighbour
    // queries read.
    void ClearQueryStamps()
    {
        for (int& stamp : m_queryStamps)
            if (stamp != 0)
                stamp = 0;
    }

protected:
    vect2f m_pos;
    float m_radius = 0.0f;
    bool m_neverShootable = false;

private:
    int m_queryStamps[kQuerySlots] = {0, 0, 0, 0};
};
