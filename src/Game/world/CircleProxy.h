#pragma once

#include "engine/Vect2f.h"

// The circle every level object occupies: its position and radius, plus the
// grid's bookkeeping: the first cell it was put in (rectangle queries hand
// each entity out once by it, reading only), and the query stamps of segment
// queries, one per thread slot (the main thread is slot 0, the worker
// threads slots 1 to 3).
class CircleProxy
{
public:
    static constexpr int kQuerySlots = 4;

    const vect2f& GetPos() const { return m_pos; }
    void SetPos(const vect2f& pos) { m_pos = pos; }
    float GetRadius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }

    // The grid's bookkeeping (CSpatialGrid); nothing else touches these.
    // The first cell of the entity's block of cells, as the grid last put it
    // in: a rectangle query hands the entity out from the first of its cells
    // the query reaches, which needs no write to the entity.
    int GetGridColumn() const { return m_gridColumn; }
    int GetGridRow() const { return m_gridRow; }
    void SetGridCell(int column, int row)
    {
        m_gridColumn = column;
        m_gridRow = row;
    }
    int GetQueryStamp(int slot) const { return m_queryStamps[slot]; }
    void SetQueryStamp(int slot, int stamp) { m_queryStamps[slot] = stamp; }
    void ClearQueryStamps()
    {
        for (int& stamp : m_queryStamps)
            stamp = 0;
    }

protected:
    vect2f m_pos;
    float m_radius = 0.0f;

private:
    int m_gridColumn = 0;
    int m_gridRow = 0;
    int m_queryStamps[kQuerySlots] = {0, 0, 0, 0};
};
