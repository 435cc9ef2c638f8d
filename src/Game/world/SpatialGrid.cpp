#include "world/SpatialGrid.h"

#include "engine/Log.h"
#include "world/WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A coordinate's cell index, truncated toward zero and bounded to [low, high]
// before any conversion to int, so far-off or huge coordinates are safe.
int BoundedCell(float coordinate, float cellSize, int low, int high)
{
    const float cell = std::trunc(coordinate / cellSize);
    if (cell <= static_cast<float>(low))
        return low;
    if (cell >= static_cast<float>(high))
        return high;
    return static_cast<int>(cell);
}
} // namespace

void CSpatialGrid::Init(float width, float height, float cellSize)
{
    Reset();
    const bool usable = std::isfinite(width) && std::isfinite(height) && std::isfinite(cellSize) &&
                        width > 0.0f && height > 0.0f && cellSize > 0.0f;
    if (!usable)
    {
        CLog::GetInstance().Printf("CSpatialGrid: no grid for a %g x %g map with cells of %g", width, height,
                                   cellSize);
        return;
    }
    m_cellSize = cellSize;
    m_columns = static_cast<int>(std::ceil(width / cellSize));
    m_rows = static_cast<int>(std::ceil(height / cellSize));
    m_cells.assign(static_cast<size_t>(m_columns) * m_rows, std::vector<CellEntry>());
}

void CSpatialGrid::Reset()
{
    ++m_version;
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_columns = 0;
    m_rows = 0;
    m_cellSize = 0.0f;
    ResetStamps();
    m_refilling = false;
    m_emptyPending = false;
    m_noted.clear();
    m_filled = 0;
}

void CSpatialGrid::ClearCells()
{
    ++m_version;
    m_refilling = false;
    m_emptyPending = false;
    m_noted.clear();
    m_filled = 0;
    EmptyCells();
}

void CSpatialGrid::EmptyCells()
{
    for (std::vector<CellEntry>& cell : m_cells)
        cell.clear();
    // Every entity that enters the grid again has its stamps cleared, so the
    // counters can start over: they never run into overflow, however long
    // the level lasts.
    ResetStamps();
}

void CSpatialGrid::Insert(CEntity* entity)
{
    ++m_version;
    if (m_refilling)
    {
        m_noted.push_back(entity);
        return;
    }
    AddToCells(Place(entity), 0, m_columns - 1);
}

CSpatialGrid::Placement CSpatialGrid::Place(CEntity* entity) const
{
    entity->ClearQueryStamps();
    Placement placement{entity, -1, -1, -1, -1, entity->GetNeverShootable()};
    if (m_cells.empty())
        return placement;
    const vect2f& p = entity->GetPos();
    const float r = entity->GetRadius();
    if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(r))
        return placement;
    // An entity off the map sits in the border cells.
    placement.firstColumn = BoundedCell(p.x - r, m_cellSize, 0, m_columns - 1);
    placement.lastColumn = BoundedCell(p.x + r, m_cellSize, 0, m_columns - 1);
    placement.firstRow = BoundedCell(p.y - r, m_cellSize, 0, m_rows - 1);
    placement.lastRow = BoundedCell(p.y + r, m_cellSize, 0, m_rows - 1);
    return placement;
}

void CSpatialGrid::AddToCells(const Placement& placement, int firstColumn, int lastColumn)
{
    if (placement.firstColumn < 0)
        return;
    const int from = std::max(firstColumn, placement.firstColumn);
    const int to = std::min(lastColumn, placement.lastColumn);
    const CellEntry entry{placement.entity, placement.firstColumn, placement.firstRow,
                          placement.lastColumn != placement.firstColumn ||
                              placement.lastRow != placement.firstRow,
                          placement.neverShootable};
    for (int column = from; column <= to; ++column)
        for (int row = placement.firstRow; row <= placement.lastRow; ++row)
            m_cells[column + row * m_columns].push_back(entry);
}

void CSpatialGrid::BeginRefill()
{
    // Stamps restart as in ClearCells: every entity that goes back in has
    // its own cleared.
    ResetStamps();
    ++m_version;
    m_noted.clear();
    m_filled = 0;
    m_refilling = true;
    m_emptyPending = true;
}

void CSpatialGrid::FillNoted()
{
    if (m_emptyPending)
        EmptyCells();
    m_emptyPending = false;
    for (; m_filled < m_noted.size(); ++m_filled)
        AddToCells(Place(m_noted[m_filled]), 0, m_columns - 1);
}

void CSpatialGrid::FinishRefill(CWorkerPool* workers)
{
    if (!m_refilling)
        return;
    ++m_version;
    // Cells filled early for a query may hold the killed: start over.
    if (m_filled > 0)
        m_emptyPending = true;
    const int threads = workers ? workers->GetWorkerCount() + 1 : 1;
    if (threads == 1 || m_columns < 2 || m_noted.size() < workers->GetMinimumShared())
    {
        if (m_emptyPending)
            EmptyCells();
        for (CEntity* entity : m_noted)
            if (!entity->GetIsDead())
                AddToCells(Place(entity), 0, m_columns - 1);
    }
    else
    {
        FillOnWorkers(*workers, threads);
    }
    m_noted.clear();
    m_filled = 0;
    m_emptyPending = false;
    m_refilling = false;
}

void CSpatialGrid::FillOnWorkers(CWorkerPool& workers, int threads)
{
    // Bands of whole columns, each emptied and filled by one thread. Twice
    // as many bands as threads, so a late thread leaves less to wait for.
    const int bands = std::min(m_columns, 2 * threads);
    m_bandOfColumn.resize(static_cast<size_t>(m_columns));
    for (int band = 0; band < bands; ++band)
    {
        const int firstColumn = band * m_columns / bands;
        const int lastColumn = (band + 1) * m_columns / bands - 1;
        for (int column = firstColumn; column <= lastColumn; ++column)
            m_bandOfColumn[static_cast<size_t>(column)] = band;
    }

    // Each entity is placed by one thread: only it writes that entity. The
    // thread also sorts the entity into the lists of its chunk's bands.
    constexpr size_t kPlaceChunk = 256;
    const size_t count = m_noted.size();
    const size_t chunks = (count + kPlaceChunk - 1) / kPlaceChunk;
    m_placements.resize(count);
    if (m_bandLists.size() < chunks * static_cast<size_t>(bands))
        m_bandLists.resize(chunks * static_cast<size_t>(bands));
    auto place = [this, bands](size_t begin, size_t end, int)
    {
        for (size_t i = begin; i < end; ++i)
        {
            const size_t chunk = i / kPlaceChunk;
            // Ranges start on a chunk boundary: the first item of a chunk
            // clears its lists.
            if (i % kPlaceChunk == 0)
                for (int band = 0; band < bands; ++band)
                    m_bandLists[chunk * bands + band].clear();
            CEntity* entity = m_noted[i];
            m_placements[i] = entity->GetIsDead() ? Placement{entity, -1, -1, -1, -1, false} : Place(entity);
            const Placement& placement = m_placements[i];
            if (placement.firstColumn < 0)
                continue;
            const int lastBand = m_bandOfColumn[static_cast<size_t>(placement.lastColumn)];
            for (int band = m_bandOfColumn[static_cast<size_t>(placement.firstColumn)]; band <= lastBand;
                 ++band)
                m_bandLists[chunk * bands + band].push_back(static_cast<unsigned>(i));
        }
    };
    workers.ForEachChunkShared(count, kPlaceChunk, place);

    // Each band walks its lists chunk by chunk: the placements in insertion
    // order, as if the cells had been filled one by one.
    const bool empty = m_emptyPending;
    auto fill = [this, bands, chunks, empty](size_t begin, size_t end, int)
    {
        for (size_t band = begin; band < end; ++band)
        {
            const int firstColumn = static_cast<int>(band * m_columns / bands);
            const int lastColumn = static_cast<int>((band + 1) * m_columns / bands) - 1;
            if (empty)
                for (int row = 0; row < m_rows; ++row)
                    for (int column = firstColumn; column <= lastColumn; ++column)
                        m_cells[column + row * m_columns].clear();
            for (size_t chunk = 0; chunk < chunks; ++chunk)
                for (unsigned i : m_bandLists[chunk * bands + band])
                    AddToCells(m_placements[i], firstColumn, lastColumn);
        }
    };
    workers.ForEachChunkShared(static_cast<size_t>(bands), 1, fill);
}

bool CSpatialGrid::GetCellRange(float x0, float x1, float y0, float y1, CellRange& range) const
{
    if (m_cells.empty() || std::isnan(x0) || std::isnan(x1) || std::isnan(y0) || std::isnan(y1))
        return false;
    // Both edges are clamped to the grid, as Insert clamps entities: an entity
    // overhanging the right or top edge sits in the border cells, and a query
    // beyond that edge must still reach it.
    range.firstColumn = BoundedCell(x0, m_cellSize, 0, m_columns - 1);
    range.lastColumn = BoundedCell(x1, m_cellSize, 0, m_columns - 1);
    range.firstRow = BoundedCell(y0, m_cellSize, 0, m_rows - 1);
    range.lastRow = BoundedCell(y1, m_cellSize, 0, m_rows - 1);
    return true;
}

int CSpatialGrid::NextStamp(int slot)
{
    return m_stamps[slot].next++;
}

void CSpatialGrid::ResetStamps()
{
    for (Stamp& stamp : m_stamps)
        stamp.next = 1;
}

std::vector<CEntity*> CSpatialGrid::GetCell(int column, int row)
{
    CatchUp();
    std::vector<CEntity*> entities;
    for (const CellEntry& entry : m_cells[column + row * m_columns])
        entities.push_back(entry.entity);
    return entities;
}

void CSpatialGrid::QueryRect(float x0, float x1, float y0, float y1, std::vector<CEntity*>& out)
{
    VisitRect(x0, x1, y0, y1, 0,
              [&out](CEntity* entity)
              {
                  out.push_back(entity);
                  return true;
              });
}

void CSpatialGrid::QueryCircle(const vect2f& centre, float radius, std::vector<CEntity*>& out)
{
    QueryRect(centre.x - radius, centre.x + radius, centre.y - radius, centre.y + radius, out);
}

void CSpatialGrid::QueryShootableCircle(const vect2f& centre, float radius, std::vector<CEntity*>& out)
{
    VisitRectEntries(centre.x - radius, centre.x + radius, centre.y - radius, centre.y + radius,
                     [&out](const CellEntry& entry)
                     {
                         if (!entry.neverShootable)
                             out.push_back(entry.entity);
                         return true;
                     });
}

void CSpatialGrid::QuerySegment(const vect2f& a, const vect2f& b, std::vector<CEntity*>& out, int slot)
{
    QuerySegmentEntries(a, b, out, slot, false);
}

void CSpatialGrid::QueryShootableSegment(const vect2f& a, const vect2f& b, std::vector<CEntity*>& out,
                                         int slot)
{
    QuerySegmentEntries(a, b, out, slot, true);
}

void CSpatialGrid::QuerySegmentEntries(const vect2f& a, const vect2f& b, std::vector<CEntity*>& out, int slot,
                                       bool shootableOnly)
{
    CatchUp();
    if (m_cells.empty() || a.GetIsNan() || b.GetIsNan())
        return;
    // Taken only once an entity of several cells turns up: most segments
    // meet none, and the counter is written by this thread alone.
    int stamp = 0;
    int column = BoundedCell(a.x, m_cellSize, 0, m_columns - 1);
    int row = BoundedCell(a.y, m_cellSize, 0, m_rows - 1);
    const int endColumn = BoundedCell(b.x, m_cellSize, 0, m_columns - 1);
    const int endRow = BoundedCell(b.y, m_cellSize, 0, m_rows - 1);
    const vect2f d = b - a;
    const int columnStep = endColumn >= column ? 1 : -1;
    const int rowStep = endRow >= row ? 1 : -1;
    const float inf = std::numeric_limits<float>::infinity();
    // The segment's parameter at the next column and row border it crosses.
    float nextColumnT = inf;
    float nextRowT = inf;
    float columnDeltaT = inf;
    float rowDeltaT = inf;
    if (d.x != 0.0f)
    {
        const float border = static_cast<float>(column + (columnStep > 0 ? 1 : 0)) * m_cellSize;
        nextColumnT = (border - a.x) / d.x;
        columnDeltaT = m_cellSize / std::fabs(d.x);
    }
    if (d.y != 0.0f)
    {
        const float border = static_cast<float>(row + (rowStep > 0 ? 1 : 0)) * m_cellSize;
        nextRowT = (border - a.y) / d.y;
        rowDeltaT = m_cellSize / std::fabs(d.y);
    }

    auto visitCell = [&](int c, int r)
    {
        for (const CellEntry& entry : m_cells[c + r * m_columns])
        {
            if (shootableOnly && entry.neverShootable)
                continue;
            // The walk enters each cell once: an entity of one cell is met
            // once.
            if (entry.severalCells)
            {
                if (stamp == 0)
                    stamp = NextStamp(slot);
                if (entry.entity->GetQueryStamp(slot) >= stamp)
                    continue;
                entry.entity->SetQueryStamp(slot, stamp);
            }
            out.push_back(entry.entity);
        }
    };
    visitCell(column, row);
    // One step per cell border: the walk ends on b's cell whatever rounding
    // or clamping did to the crossings.
    while (column != endColumn || row != endRow)
    {
        const bool stepColumn = row == endRow || (column != endColumn && nextColumnT < nextRowT);
        if (stepColumn)
        {
            column += columnStep;
            nextColumnT += columnDeltaT;
        }
        else
        {
            row += rowStep;
            nextRowT += rowDeltaT;
        }
        visitCell(column, row);
    }
}
