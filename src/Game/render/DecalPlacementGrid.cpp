/*
 * Answers whether a circle would overlap any circle placed so far, without testing them all. Reset
 * sizes the grid and must come first, since until then there are no cells to index. Insert then
 * files a node pointer in every cell its bounding square covers, and Overlaps scans the cells
 * under the query's square, marking nodes through the stamp they share with the grid.
 */
#include "render/DecalPlacementGrid.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace
{
// The most cells a grid may hold: a level of the largest size with the finest
// spacing stays well below it, and a bad size cannot exhaust memory.
constexpr long long kMaxCells = 1LL << 24;
} // namespace

void CDecalPlacementGrid::Reset(float width, float height, float cell)
{
    // Stamps restart with the grid, so nodes inserted afterwards need a stamp of 0: one left from
    // an earlier pass would be skipped until the counter exceeds it.
    m_cells.clear();
    m_stamp = 0;
    if (!(cell > 0.0f) || !std::isfinite(cell) || !std::isfinite(width) || !std::isfinite(height))
    {
        // A one-cell grid still answers every query correctly, only slower.
        CLog::GetInstance().Printf("CDecalPlacementGrid: unusable size %g x %g with cell %g; using one cell",
                                   width, height, cell);
        m_columns = 1;
        m_rows = 1;
        m_cell = 1.0f;
        m_cells.resize(1);
        return;
    }
    m_cell = cell;
    m_columns = std::max(1, static_cast<int>(std::ceil(width / cell)));
    m_rows = std::max(1, static_cast<int>(std::ceil(height / cell)));
    if (static_cast<long long>(m_columns) * m_rows > kMaxCells)
    {
        // With cell 1, 8192 x 8192 cells are four times the limit, so cells grow to sqrt(4) * 1.01
        // = 2.02 and leave 4056 per side; the extra 1% helps absorb the rounding up.
        const float grown = std::sqrt(static_cast<float>(m_columns) * m_rows / kMaxCells) * cell * 1.01f;
        CLog::GetInstance().Printf("CDecalPlacementGrid: %d x %d cells is too many; cells grow to %g",
                                   m_columns, m_rows, grown);
        Reset(width, height, grown);
        return;
    }
    m_cells.resize(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows));
}

int CDecalPlacementGrid::CellIndex(float coordinate, int count) const
{
    const float index = coordinate / m_cell;
    if (!(index > 0.0f))
        return 0; // below the grid, and NaN
    // Compared as float, before the cast, because converting a value beyond int's range is
    // undefined.
    if (index >= static_cast<float>(count - 1))
        return count - 1;
    return static_cast<int>(index);
}

void CDecalPlacementGrid::Insert(DecalNode* node)
{
    const int c0 = CellIndex(node->centre.x - node->radius, m_columns);
    const int c1 = CellIndex(node->centre.x + node->radius, m_columns);
    const int r0 = CellIndex(node->centre.y - node->radius, m_rows);
    const int r1 = CellIndex(node->centre.y + node->radius, m_rows);
    for (int row = r0; row <= r1; ++row)
        for (int column = c0; column <= c1; ++column)
            m_cells[static_cast<size_t>(column + row * m_columns)].push_back(node);
}

bool CDecalPlacementGrid::Overlaps(const vect2f& centre, float radius)
{
    const int stamp = ++m_stamp;
    const int c0 = CellIndex(centre.x - radius, m_columns);
    const int c1 = CellIndex(centre.x + radius, m_columns);
    const int r0 = CellIndex(centre.y - radius, m_rows);
    const int r1 = CellIndex(centre.y + radius, m_rows);
    for (int row = r0; row <= r1; ++row)
    {
        for (int column = c0; column <= c1; ++column)
        {
            for (DecalNode* node : m_cells[static_cast<size_t>(column + row * m_columns)])
            {
                if (node->stamp >= stamp)
                    continue;
                node->stamp = stamp;
                const float reach = node->radius + radius;
                // Squares spare a root: radii 2 and 3 at distance 5 give 25 > 25, no overlap.
                if (reach * reach > (node->centre - centre).LengthSq())
                    return true;
            }
        }
    }
    return false;
}
