#include "world/core/SpatialGrid.h"

#include "engine/Log.h"
#include "world/core/WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// The cells of four coordinates at once: x0 and x1 bounded to [0, last
// column], y0 and y1 to [0, last row]. Each is truncated toward zero after
// the division, as one would by hand; bounding before the conversion to int
// keeps far-off or huge coordinates safe (a NaN ends up in cell 0). One
// division does all four.
void BoundedCells(float x0, float x1, float y0, float y1, float cellSize, int lastColumn, int lastRow,
                  int cells[4])
{
#if defined(__SSE2__)
    const __m128 quotient = _mm_div_ps(_mm_setr_ps(x0, x1, y0, y1), _mm_set1_ps(cellSize));
    const __m128 last = _mm_cvtepi32_ps(_mm_setr_epi32(lastColumn, lastColumn, lastRow, lastRow));
    // max gives its second operand for a NaN.
    const __m128 bounded = _mm_min_ps(_mm_max_ps(quotient, _mm_setzero_ps()), last);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells), _mm_cvttps_epi32(bounded));
#else
    const float coordinates[4] = {x0, x1, y0, y1};
    for (int i = 0; i < 4; ++i)
    {
        const float quotient = coordinates[i] / cellSize;
        const float last = static_cast<float>(i < 2 ? lastColumn : lastRow);
        cells[i] = !(quotient > 0.0f) ? 0
                   : quotient >= last ? static_cast<int>(last)
                                      : static_cast<int>(quotient);
    }
#endif
}

// Noted entities per chunk of the refill's placing pass.
constexpr size_t kPlaceChunk = 256;
// What placing reads of an entity (its circle, stamps, flags and death)
// lies in its first lines.
constexpr size_t kPlaceFetchBytes = 3 * 64;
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
    m_cellStart.assign(static_cast<size_t>(m_columns) * m_rows + 1, 0u);
    m_looseInColumn.assign(static_cast<size_t>(m_columns), 0u);
}

void CSpatialGrid::Reset()
{
    m_factsFrozen = false;
    ++m_version;
    m_cellStart.clear();
    m_cellStart.shrink_to_fit();
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_looseCells.clear();
    m_looseCells.shrink_to_fit();
    m_looseInColumn.clear();
    m_looseCount = 0;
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
    m_factsFrozen = false;
    ++m_version;
    m_refilling = false;
    m_emptyPending = false;
    m_noted.clear();
    m_filled = 0;
    EmptyCells();
}

void CSpatialGrid::EmptyCells()
{
    std::fill(m_cellStart.begin(), m_cellStart.end(), 0u);
    if (m_looseCount != 0)
    {
        for (int column = 0; column < m_columns; ++column)
        {
            if (m_looseInColumn[column] == 0)
                continue;
            m_looseInColumn[column] = 0;
            for (int row = 0; row < m_rows; ++row)
                m_looseCells[CellIndex(column, row)].clear();
        }
        m_looseCount = 0;
    }
    // Every entity that enters the grid again has its stamps cleared, so the
    // counters can start over: they never run into overflow, however long
    // the level lasts.
    ResetStamps();
}

void CSpatialGrid::Insert(CEntity* entity)
{
    m_factsFrozen = false;
    ++m_version;
    if (m_refilling)
    {
        m_noted.push_back(entity);
        return;
    }
    AddLoose(Place(entity));
}

CSpatialGrid::Placement CSpatialGrid::Place(CEntity* entity) const
{
    entity->ClearQueryStamps();
    Placement placement{entity, -1, -1, -1, -1, entity->GetNeverShootable()};
    if (m_cellStart.empty())
        return placement;
    const vect2f& p = entity->GetPos();
    const float r = entity->GetRadius();
    if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(r))
        return placement;
    // An entity off the map sits in the border cells.
    int cells[4];
    BoundedCells(p.x - r, p.x + r, p.y - r, p.y + r, m_cellSize, m_columns - 1, m_rows - 1, cells);
    placement.firstColumn = cells[0];
    placement.lastColumn = cells[1];
    placement.firstRow = cells[2];
    placement.lastRow = cells[3];
    return placement;
}

CSpatialGrid::CellEntry CSpatialGrid::MakeEntry(const Placement& placement, int column, int row)
{
    unsigned flags = 0;
    if (column == placement.firstColumn)
        flags |= kFirstColumn;
    if (row == placement.firstRow)
        flags |= kFirstRow;
    if (placement.lastColumn != placement.firstColumn || placement.lastRow != placement.firstRow)
        flags |= kSeveralCells;
    if (placement.neverShootable)
        flags |= kNeverShootable;
    return CellEntry{placement.entity, flags, {}};
}

namespace
{
// Entries per chunk of the facts' copying pass.
constexpr size_t kFactsChunk = 256;
// Entries ahead whose entity the copying pass asks for.
constexpr size_t kFactsFetchAhead = 4;
} // namespace

void CSpatialGrid::FreezeNeighbourFacts(CWorkerPool* workers)
{
    const auto copy = [](CellEntry* entries, size_t begin, size_t end)
    {
        for (size_t i = begin; i < end; ++i)
        {
            if (i + kFactsFetchAhead < end)
                __builtin_prefetch(entries[i + kFactsFetchAhead].entity);
            entries[i].facts = NeighbourFacts::Of(*entries[i].entity);
        }
    };
    CellEntry* flat = m_entries.data();
    const size_t count = m_cellStart.empty() ? 0 : m_cellStart.back();
    auto copyFlat = [&copy, flat](size_t begin, size_t end, int) { copy(flat, begin, end); };
    if (workers)
        workers->ForEachChunk(count, kFactsChunk, copyFlat);
    else
        copyFlat(0, count, 0);
    if (m_looseCount != 0)
        for (std::vector<CellEntry>& loose : m_looseCells)
            copy(loose.data(), 0, loose.size());
    m_factsFrozen = true;
}

void CSpatialGrid::AddLoose(const Placement& placement)
{
    if (placement.firstColumn < 0)
        return;
    if (m_looseCells.empty())
        m_looseCells.resize(m_cellStart.size() - 1);
    for (int column = placement.firstColumn; column <= placement.lastColumn; ++column)
    {
        for (int row = placement.firstRow; row <= placement.lastRow; ++row)
            m_looseCells[CellIndex(column, row)].push_back(MakeEntry(placement, column, row));
        m_looseInColumn[column] += static_cast<unsigned>(placement.lastRow - placement.firstRow + 1);
        m_looseCount += static_cast<size_t>(placement.lastRow - placement.firstRow + 1);
    }
}

void CSpatialGrid::BeginRefill()
{
    m_factsFrozen = false;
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
        AddLoose(Place(m_noted[m_filled]));
}

void CSpatialGrid::FinishRefill(CWorkerPool* workers)
{
    m_factsFrozen = false;
    if (!m_refilling)
        return;
    ++m_version;
    // The cells are laid out anew from every noted entity, so whatever a
    // query caught up on (the killed among it) goes.
    const int threads = workers ? workers->GetWorkerCount() + 1 : 1;
    if (threads == 1 || m_columns < 2 || m_noted.size() < workers->GetMinimumShared())
        Fill(nullptr, 1);
    else
        // Twice as many bands as threads, so a late thread leaves less to
        // wait for; thread t's own two are the columns [t * C / T, (t + 1) *
        // C / T), whose entities the parallel pass hands to it.
        Fill(workers, std::min(m_columns, 2 * threads));
    m_noted.clear();
    m_filled = 0;
    m_emptyPending = false;
    m_refilling = false;
}

void CSpatialGrid::Fill(CWorkerPool* workers, int bands)
{
    if (m_looseCount != 0)
        EmptyCells();
    if (m_cellStart.empty())
        return;
    m_bandOfColumn.resize(static_cast<size_t>(m_columns));
    for (int band = 0; band < bands; ++band)
        for (int column = BandColumn(band, bands); column < BandColumn(band + 1, bands); ++column)
            m_bandOfColumn[static_cast<size_t>(column)] = band;
    const size_t count = m_noted.size();
    const int chunks = static_cast<int>((count + kPlaceChunk - 1) / kPlaceChunk);
    if (m_bandLists.size() < static_cast<size_t>(chunks) * bands)
        m_bandLists.resize(static_cast<size_t>(chunks) * bands);
    m_bandEntries.resize(static_cast<size_t>(bands) + 1);

    // Each entity is placed by one thread, the only one that writes it.
    auto place = [this, bands](size_t begin, size_t end, int) { PlaceChunk(begin, end, bands); };
    // Each band is counted and written by one thread, which writes only the
    // band's own cells and entries.
    auto countBands = [this, bands, chunks](size_t begin, size_t end, int)
    {
        for (size_t band = begin; band < end; ++band)
            m_bandEntries[band + 1] = CountBand(static_cast<int>(band), bands, chunks);
    };
    auto scatter = [this, bands, chunks](size_t begin, size_t end, int)
    {
        for (size_t band = begin; band < end; ++band)
            ScatterBand(static_cast<int>(band), bands, chunks);
    };
    if (workers)
    {
        workers->ForEachChunkShared(count, kPlaceChunk, place);
        workers->ForEachChunkShared(static_cast<size_t>(bands), 1, countBands);
    }
    else
    {
        place(0, count, 0);
        countBands(0, static_cast<size_t>(bands), 0);
    }
    // Each band's entries follow those of the bands before it.
    m_bandEntries[0] = 0;
    for (int band = 0; band < bands; ++band)
        m_bandEntries[band + 1] += m_bandEntries[band];
    const size_t total = m_bandEntries[bands];
    if (total > std::numeric_limits<unsigned>::max())
    {
        CLog::GetInstance().Printf(
            "CSpatialGrid: %zu cell entries are more than the grid holds; it stays empty "
            "this step",
            total);
        std::fill(m_cellStart.begin(), m_cellStart.end(), 0u);
        return;
    }
    if (m_entries.size() < total)
        m_entries.resize(total);
    if (workers)
        workers->ForEachChunkShared(static_cast<size_t>(bands), 1, scatter);
    else
        scatter(0, static_cast<size_t>(bands), 0);
    m_cellStart[0] = 0;
}

void CSpatialGrid::PlaceChunk(size_t begin, size_t end, int bands)
{
    for (size_t i = begin; i < end; ++i)
    {
        const size_t chunk = i / kPlaceChunk;
        std::vector<Placement>* lists = &m_bandLists[chunk * bands];
        // Ranges start on a chunk boundary: the first item of a chunk clears
        // its lists.
        if (i % kPlaceChunk == 0)
        {
            for (int band = 0; band < bands; ++band)
                lists[band].clear();
        }
        // The moves just wrote these entities, many on other cores; placing
        // only reads them.
        if (i + kFetchAhead < end)
            FetchEntityToRead(m_noted[i + kFetchAhead], kPlaceFetchBytes);
        CEntity* entity = m_noted[i];
        if (entity->GetIsDead())
            continue;
        const Placement placement = Place(entity);
        if (placement.firstColumn < 0)
            continue;
        const int lastBand = m_bandOfColumn[static_cast<size_t>(placement.lastColumn)];
        for (int band = m_bandOfColumn[static_cast<size_t>(placement.firstColumn)]; band <= lastBand; ++band)
            lists[band].push_back(placement);
    }
}

size_t CSpatialGrid::CountBand(int band, int bands, int chunks)
{
    // Cell c's count, and then its start, go to m_cellStart[c + 1]: the
    // scatter moves each start on past its cell's entries, which leaves
    // m_cellStart[c + 1] at the end of cell c, the start of c + 1.
    const int firstColumn = BandColumn(band, bands);
    const int lastColumn = BandColumn(band + 1, bands) - 1;
    unsigned* counts = m_cellStart.data() + 1;
    const int firstCell = CellIndex(firstColumn, 0);
    const int endCell = CellIndex(lastColumn + 1, 0);
    std::fill(counts + firstCell, counts + endCell, 0u);
    for (int chunk = 0; chunk < chunks; ++chunk)
    {
        for (const Placement& placement : m_bandLists[static_cast<size_t>(chunk) * bands + band])
        {
            const int from = std::max(firstColumn, placement.firstColumn);
            const int to = std::min(lastColumn, placement.lastColumn);
            const int rows = placement.lastRow - placement.firstRow + 1;
            for (int column = from; column <= to; ++column)
            {
                unsigned* count = counts + CellIndex(column, placement.firstRow);
                for (int row = 0; row < rows; ++row)
                    ++count[row];
            }
        }
    }
    size_t start = 0;
    for (int cell = firstCell; cell < endCell; ++cell)
    {
        const unsigned cellCount = counts[cell];
        // Below the grid's limit until the total is checked; the scatter
        // never runs on starts that overflowed.
        counts[cell] = static_cast<unsigned>(start);
        start += cellCount;
    }
    return start;
}

void CSpatialGrid::ScatterBand(int band, int bands, int chunks)
{
    const int firstColumn = BandColumn(band, bands);
    const int lastColumn = BandColumn(band + 1, bands) - 1;
    unsigned* cursors = m_cellStart.data() + 1;
    const unsigned offset = static_cast<unsigned>(m_bandEntries[band]);
    for (int cell = CellIndex(firstColumn, 0); cell < CellIndex(lastColumn + 1, 0); ++cell)
        cursors[cell] += offset;
    CellEntry* entries = m_entries.data();
    // Chunk by chunk, each in order: the placements in insertion order, as
    // if the cells had been filled one by one.
    for (int chunk = 0; chunk < chunks; ++chunk)
    {
        for (const Placement& placement : m_bandLists[static_cast<size_t>(chunk) * bands + band])
        {
            const int rows = placement.lastRow - placement.firstRow + 1;
            unsigned flags = placement.neverShootable ? kNeverShootable : 0u;
            // Most entities lie in one cell.
            if (rows == 1 && placement.firstColumn == placement.lastColumn)
            {
                entries[cursors[CellIndex(placement.firstColumn, placement.firstRow)]++] =
                    CellEntry{placement.entity, flags | kFirstColumn | kFirstRow, {}};
                continue;
            }
            flags |= kSeveralCells;
            const int from = std::max(firstColumn, placement.firstColumn);
            const int to = std::min(lastColumn, placement.lastColumn);
            for (int column = from; column <= to; ++column)
            {
                const unsigned columnFlags = flags | (column == placement.firstColumn ? kFirstColumn : 0u);
                unsigned* cursor = cursors + CellIndex(column, placement.firstRow);
                entries[cursor[0]++] = CellEntry{placement.entity, columnFlags | kFirstRow, {}};
                for (int row = 1; row < rows; ++row)
                    entries[cursor[row]++] = CellEntry{placement.entity, columnFlags, {}};
            }
        }
    }
}

bool CSpatialGrid::GetCellRange(float x0, float x1, float y0, float y1, CellRange& range) const
{
    if (m_cellStart.empty() || std::isnan(x0) || std::isnan(x1) || std::isnan(y0) || std::isnan(y1))
        return false;
    // Both edges are clamped to the grid, as Insert clamps entities: an entity
    // overhanging the right or top edge sits in the border cells, and a query
    // beyond that edge must still reach it.
    int cells[4];
    BoundedCells(x0, x1, y0, y1, m_cellSize, m_columns - 1, m_rows - 1, cells);
    range.firstColumn = cells[0];
    range.lastColumn = cells[1];
    range.firstRow = cells[2];
    range.lastRow = cells[3];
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
    auto take = [&entities](const CellEntry& entry)
    {
        entities.push_back(entry.entity);
        return true;
    };
    VisitCell(column, row, 0, take);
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
                         if (!(entry.flags & kNeverShootable))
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

void CSpatialGrid::QueryShootableCircleAndSegment(const vect2f& centre, float radius, const vect2f& a,
                                                  const vect2f& b, std::vector<CEntity*>& touching,
                                                  std::vector<CEntity*>& swept, int slot)
{
    CatchUp();
    CellRange circle;
    const bool oneCell =
        GetCellRange(centre.x - radius, centre.x + radius, centre.y - radius, centre.y + radius, circle) &&
        circle.firstColumn == circle.lastColumn && circle.firstRow == circle.lastRow;
    // A circle over several cells, or one off the path, is walked on its own.
    if (!QuerySegmentEntries(a, b, swept, slot, true, oneCell ? &circle : nullptr, &touching))
        QueryShootableCircle(centre, radius, touching);
}

bool CSpatialGrid::QuerySegmentEntries(const vect2f& a, const vect2f& b, std::vector<CEntity*>& out, int slot,
                                       bool shootableOnly, const CellRange* circleCell,
                                       std::vector<CEntity*>* touching)
{
    CatchUp();
    if (m_cellStart.empty() || a.GetIsNan() || b.GetIsNan())
        return false;
    // Taken only once an entity of several cells turns up: most segments
    // meet none, and the counter is written by this thread alone.
    int stamp = 0;
    int cells[4];
    BoundedCells(a.x, b.x, a.y, b.y, m_cellSize, m_columns - 1, m_rows - 1, cells);
    int column = cells[0];
    const int endColumn = cells[1];
    int row = cells[2];
    const int endRow = cells[3];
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

    // In the circle's cell every entry counts for the circle, whether or not
    // the walk met it in an earlier cell.
    bool inCircle = false;
    bool circleMet = false;
    auto take = [&](const CellEntry& entry)
    {
        if (shootableOnly && (entry.flags & kNeverShootable))
            return true;
        if (inCircle)
            touching->push_back(entry.entity);
        // The walk enters each cell once: an entity of one cell is met once.
        if (entry.flags & kSeveralCells)
        {
            if (stamp == 0)
                stamp = NextStamp(slot);
            if (entry.entity->GetQueryStamp(slot) >= stamp)
                return true;
            entry.entity->SetQueryStamp(slot, stamp);
        }
        out.push_back(entry.entity);
        return true;
    };
    auto visitCell = [&](int c, int r)
    {
        inCircle = circleCell && c == circleCell->firstColumn && r == circleCell->firstRow;
        circleMet = circleMet || inCircle;
        VisitCell(c, r, 0, take);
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
    return circleMet;
}
