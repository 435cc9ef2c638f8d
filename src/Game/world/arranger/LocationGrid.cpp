/*
 * Buckets circles into a flat array of square cells so that overlap and blocking queries look only
 * at nearby ones. Init must size the array before Insert has any effect. Insert and both queries
 * turn a circle into cells through the same clamped range, so anything filed at or beyond the
 * border is still found there.
 */
#include "world/arranger/LocationGrid.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace
{
// The map's own cap on grid cells; a 16384-unit level at 4 units a cell
// would need sixteen million lists.
constexpr double kMaxCells = double(1 << 22);
} // namespace

void LocationGrid::Init(float width, float height, float cellSize)
{
    m_cells.clear();
    m_columns = m_rows = 0;
    m_stampCounter = 1;
    m_cellSize = cellSize;
    // The negated comparisons also reject NaN; an infinite size would keep the loop below from
    // ending.
    if (!(width > 0.0f) || !(height > 0.0f) || !(cellSize > 0.0f) || !std::isfinite(width) ||
        !std::isfinite(height) || !std::isfinite(cellSize))
        return; // no cells: every query finds nothing
    // A 16384 by 16384 map at cell size 4 needs 4096 * 4096 cells, over the cap; at 8 it needs
    // 2048 * 2048, exactly the cap, and the doubling stops.
    while (std::ceil(double(width) / m_cellSize) * std::ceil(double(height) / m_cellSize) > kMaxCells)
        m_cellSize *= 2.0f;
    m_columns = static_cast<int>(std::ceil(width / m_cellSize));
    m_rows = static_cast<int>(std::ceil(height / m_cellSize));
    m_cells.resize(static_cast<size_t>(m_columns) * m_rows);
}

int LocationGrid::ClampColumn(float x) const
{
    const float cell = std::trunc(x / m_cellSize);
    // Compared as floats before the cast, because converting an out-of-range float to int is
    // undefined.
    return cell < 0.0f ? 0 : cell >= float(m_columns - 1) ? m_columns - 1 : static_cast<int>(cell);
}

int LocationGrid::ClampRow(float y) const
{
    const float cell = std::trunc(y / m_cellSize);
    return cell < 0.0f ? 0 : cell >= float(m_rows - 1) ? m_rows - 1 : static_cast<int>(cell);
}

bool LocationGrid::CellRange(const vect2f& centre, float radius, int& c0, int& c1, int& r0, int& r1) const
{
    if (m_cells.empty() || std::isnan(centre.x) || std::isnan(centre.y) || std::isnan(radius))
        return false;
    c0 = ClampColumn(centre.x - radius);
    c1 = ClampColumn(centre.x + radius);
    r0 = ClampRow(centre.y - radius);
    r1 = ClampRow(centre.y + radius);
    return true;
}

void LocationGrid::Insert(ArrangerLocation* location)
{
    int c0, c1, r0, r1;
    if (!CellRange(location->position, location->radius, c0, c1, r0, r1))
        return;
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r)
            m_cells[c + r * m_columns].push_back(location);
}

void LocationGrid::Clear()
{
    for (auto& cell : m_cells)
        cell.clear();
    m_stampCounter = 1;
}

bool LocationGrid::AnyOverlap(const vect2f& centre, float radius)
{
    bool found = false;
    VisitWithin(centre, radius,
                [&](ArrangerLocation& location)
                {
                    const float reach = location.radius + radius;
                    // Squared distances avoid a root; radii 2 and 3 at distance 5 give 25 > 25, so
                    // touching circles do not overlap.
                    found = reach * reach > (location.position - centre).LengthSq();
                    return !found;
                });
    return found;
}

void LocationGrid::MarkBlocked(const vect2f& centre, float radius)
{
    VisitWithin(centre, radius,
                [&](ArrangerLocation& location)
                {
                    // The location's own radius plays no part here, unlike in AnyOverlap.
                    if (radius * radius > (location.position - centre).LengthSq())
                        location.blocked = true;
                    return true;
                });
}
