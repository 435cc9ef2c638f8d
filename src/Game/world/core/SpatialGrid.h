#pragma once

#include "engine/Vect2f.h"
#include "world/core/CircleProxy.h"
#include "world/core/EntityConstants.h"

#include <algorithm>
#include <vector>

class CEntity;
class CWorkerPool;

// The uniform grid that answers "who is near here" for entities. The world
// empties and refills it every step, after movement, and sizes it to the map
// with cells of 5 units.
//
// Queries hand each entity out once however many cells it covers. A
// rectangle query hands it out from the first of the entity's cells that the
// query reaches (each cell notes beside the entity whether it lies in the
// entity's first column and first row), so it reads nothing but the cells,
// writes nothing, and any number of threads may run them at once: the
// neighbour queries of the parallel pass never touch the cache lines other
// threads read. A segment query walks cells in no
// fixed rectangle, each cell once; an entity that lies in several cells is
// marked with the per-entity query stamps of its caller's slot when handed
// out, so each thread of the parallel pass may run its own. Filling and emptying happen on the
// main thread only, and an entity goes in at most once between two
// emptyings (the world's step keeps to that). No lock.
//
// The step's refill is deferred: between BeginRefill and FinishRefill the
// emptying and every Insert are only noted, and FinishRefill does them at
// once, sharing the cells out by bands of columns over the worker threads.
// Each cell ends up with its entities in the order they were inserted, as if
// it had been filled one by one; a query in between first catches up on the
// main thread, so it sees what an immediate fill would have shown.
//
// The refill lays the cells out flat, column by column: a band of columns is
// one run of cells and entries, written by one thread. With T threads,
// thread t fills the columns [t * C / T, (t + 1) * C / T) of the C columns
// when no thread is late. (Handing thread t the entities of those columns
// in the entity pass as well was measured, and lost: the step's cost is the
// entities' own memory moving between the main thread and the workers.)
class CSpatialGrid
{
public:
    static constexpr int kSlots = CircleProxy::kQuerySlots;

    CSpatialGrid() = default;

    // Empties the grid and lays out ceil(width / cellSize) x ceil(height /
    // cellSize) empty cells. A size or cell size that is not positive and
    // finite leaves an empty grid of no cells (logged).
    void Init(float width, float height, float cellSize);
    // Forgets every cell: no columns, no rows.
    void Reset();
    // Empties every cell, keeping the layout.
    void ClearCells();
    // Appends the entity to every cell its bounding square covers (clamped to
    // the border cells) and clears its query stamps.
    void Insert(CEntity* entity);

    // Starts the step's refill: the grid counts as empty from here on, and
    // Inserts are noted until FinishRefill. Main thread.
    void BeginRefill();
    // Empties and fills the cells as noted, on the pool's threads when it
    // has any (workers may be null), leaving out entities killed since their
    // Insert: the world deletes them as the step's moves end, and the grid
    // must not hand them out again. Main thread, no query running.
    void FinishRefill(CWorkerPool* workers);

    // Candidates from the cells that the rectangle covers (clamped to the
    // border cells), column by column, each entity once in the order of its
    // first cell. The rectangle itself is not tested.
    void QueryRect(float x0, float x1, float y0, float y1, std::vector<CEntity*>& out);
    // The square around the circle: callers test the exact distance.
    void QueryCircle(const vect2f& centre, float radius, std::vector<CEntity*>& out);
    // Candidates from the cells the segment a->b passes through (clamped to
    // the border cells), cell by cell from a to b, each entity once: fast
    // projectiles sweep their path with it. Callers test the exact contact.
    // slot: the calling thread's (0 on the main thread, the worker index in
    // the parallel pass); it marks what it handed out with that slot's
    // stamps only.
    void QuerySegment(const vect2f& a, const vect2f& b, std::vector<CEntity*>& out, int slot = 0);
    // The same two queries for a shot: entities that can never be shot
    // (CEntity::MakeNeverShootable) are left out, read from the cells alone.
    void QueryShootableCircle(const vect2f& centre, float radius, std::vector<CEntity*>& out);
    void QueryShootableSegment(const vect2f& a, const vect2f& b, std::vector<CEntity*>& out, int slot);
    // Both at once, for a shot's circle and its path: touching as
    // QueryShootableCircle(centre, radius) and swept as
    // QueryShootableSegment(a, b, slot) would list them, in the same orders.
    // A shot's small circle sits in one cell on its own path, so the one
    // walk along the path mostly lists both.
    void QueryShootableCircleAndSegment(const vect2f& centre, float radius, const vect2f& a, const vect2f& b,
                                        std::vector<CEntity*>& touching, std::vector<CEntity*>& swept,
                                        int slot);

    // Changes whenever the cells may hand out something else (an Insert, an
    // emptying, a refill): a query's result depends only on its arguments
    // and the grid, so one worked out in the parallel pass still holds in
    // the serial pass while the version is the same.
    unsigned GetVersion() const { return m_version; }

    // The same cells and order, handing each new entity to visit (CEntity* ->
    // bool) at once; false ends the query. slot is the calling thread's, kept
    // for the callers: a rectangle query needs no slot of its own.
    template <class Visitor>
    void VisitRect(float x0, float x1, float y0, float y1, int slot, Visitor&& visit);
    template <class Visitor> void VisitCircle(const vect2f& centre, float radius, int slot, Visitor&& visit)
    {
        VisitRect(centre.x - radius, centre.x + radius, centre.y - radius, centre.y + radius, slot, visit);
    }

    // What a neighbour query weighs of each entity it meets.
    struct NeighbourFacts
    {
        vect2f pos;
        float radius = 0.0f;
        Entity_TeamId team = TEAM_NONE;
        int flags = 0; // the entity's own (EF_*)
        // As the entity stands: the one reading both the copies and a live
        // visit use, so the two cannot disagree.
        static NeighbourFacts Of(const CEntity& entity);
    };
    // The same cells and order, for a visitor that carries its thread's slot
    // itself (a crowd's neighbour query): each entity comes with its facts
    // (const CEntity*, const NeighbourFacts& -> bool), so a query that only
    // weighs distance, size and team need not read the entity. While the
    // facts are frozen they come from the cells: only the parallel pass may
    // query them then, and it changes nothing they hold.
    template <class Visitor> void VisitCircle(const vect2f& centre, float radius, Visitor&& visit);
    // Copies every entity's facts into its cells, on the pool's threads when
    // it has any (workers may be null). Main thread, right before the
    // parallel pass: the neighbours' own memory was last written on other
    // cores, and the copies make one read of it per entity instead of one
    // per query that meets it.
    void FreezeNeighbourFacts(CWorkerPool* workers);
    // After the parallel pass: the facts are read from the entities again.
    // Any change to the cells thaws them too.
    void ThawNeighbourFacts() { m_factsFrozen = false; }

    // The entities of one cell, in the order they went in.
    std::vector<CEntity*> GetCell(int column, int row);
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    float GetCellSize() const { return m_cellSize; }

private:
    struct CellRange
    {
        int firstColumn, lastColumn, firstRow, lastRow;
    };
    // What a cell holds of an entity: enough to decide whether a query hands
    // it out here without reading the entity itself, which lives elsewhere in
    // memory (a query would otherwise wait on every entity of every cell).
    struct CellEntry
    {
        CEntity* entity;
        unsigned flags; // kFirstColumn | kFirstRow | kSeveralCells | kNeverShootable
        // Valid only while m_factsFrozen.
        NeighbourFacts facts;
    };
    // The cell lies in the first column, or the first row, of the entity's
    // block: a rectangle query hands the entity out from the first of its
    // cells that it reaches, which is the cell of the overlap's corner.
    static constexpr unsigned kFirstColumn = 1;
    static constexpr unsigned kFirstRow = 2;
    // In more than one cell: only then can a segment query meet it twice, so
    // only then does it need the entity's stamps.
    static constexpr unsigned kSeveralCells = 4;
    static constexpr unsigned kNeverShootable = 8;
    // An entity's block of cells; first column -1 for one not placed (NaN).
    struct Placement
    {
        CEntity* entity;
        int firstColumn, lastColumn, firstRow, lastRow;
        bool neverShootable;
    };
    // False when the grid has no cells or the rectangle is not a number.
    bool GetCellRange(float x0, float x1, float y0, float y1, CellRange& range) const;
    // Cells lie column by column: a column's rows, and a band of columns,
    // are one run of cells and of entries.
    int CellIndex(int column, int row) const { return column * m_rows + row; }
    // VisitRect's walk, handing out the cell entries (const CellEntry& -> bool).
    template <class Visitor> void VisitRectEntries(float x0, float x1, float y0, float y1, Visitor&& visit);
    // Hands out the entries of [begin, end) that carry every flag of need;
    // false when the visitor ended the query.
    template <class Visitor>
    static bool VisitEntries(const CellEntry* begin, const CellEntry* end, unsigned need, Visitor& visit);
    // A cell's entries: those of the last fill, then those added one by one
    // since (loose).
    template <class Visitor> bool VisitCell(int column, int row, unsigned need, Visitor& visit) const;
    // circleCell, when not null: the one cell of a circle query whose
    // entries (those a circle query hands out: all there are) also go to
    // touching when the walk passes it. True when it did.
    bool QuerySegmentEntries(const vect2f& a, const vect2f& b, std::vector<CEntity*>& out, int slot,
                             bool shootableOnly, const CellRange* circleCell = nullptr,
                             std::vector<CEntity*>* touching = nullptr);
    int NextStamp(int slot);
    void ResetStamps();
    // Clears the entity's stamps and notes its cells.
    Placement Place(CEntity* entity) const;
    static CellEntry MakeEntry(const Placement& placement, int column, int row);
    // Appends the entity to its cells, after everything they hold.
    void AddLoose(const Placement& placement);
    void EmptyCells();
    // A query during a refill: fill what was noted so far, here and now.
    void CatchUp()
    {
        if (m_refilling && (m_emptyPending || m_filled < m_noted.size()))
            FillNoted();
    }
    void FillNoted();
    // The refill proper: every noted entity not killed, laid out flat by
    // bands of columns, on the pool's threads when workers is not null.
    void Fill(CWorkerPool* workers, int bands);
    void PlaceChunk(size_t begin, size_t end, int bands);
    // Counts the band's entries per cell and turns the counts into starts
    // within the band; returns the band's entries.
    size_t CountBand(int band, int bands, int chunks);
    // Moves the band's starts past the bands before it and writes its entries.
    void ScatterBand(int band, int bands, int chunks);
    int BandColumn(int band, int bands) const
    {
        return static_cast<int>(static_cast<long long>(band) * m_columns / bands);
    }

    int m_columns = 0;
    int m_rows = 0;
    float m_cellSize = 0.0f;
    // Each slot's counter on its own cache line: the threads of the parallel
    // pass take stamps at once.
    struct alignas(64) Stamp
    {
        int next = 1;
    };
    Stamp m_stamps[kSlots];
    unsigned m_version = 0;
    bool m_factsFrozen = false;
    // The cells as the last fill laid them out: cell c holds the entries
    // [m_cellStart[c], m_cellStart[c + 1]) of m_entries, in insertion order.
    // m_entries only grows, so a refill writes into memory it already has.
    std::vector<unsigned> m_cellStart;
    std::vector<CellEntry> m_entries;
    // What went in one by one since (an Insert outside a refill, a query
    // catching up during one), after each cell's flat entries. Rare, so a
    // query looks at a column's loose cells only when the column has any.
    std::vector<std::vector<CellEntry>> m_looseCells;
    std::vector<unsigned> m_looseInColumn;
    size_t m_looseCount = 0;
    bool m_refilling = false;
    bool m_emptyPending = false;
    // Every entity inserted during the refill, in order; the first m_filled
    // are in the cells already (a query caught up on them).
    std::vector<CEntity*> m_noted;
    size_t m_filled = 0;
    // The refill's sorting: for each chunk of noted entities and each band of
    // columns, the placements of the chunk that reach the band, in order, so
    // a band's thread reads only its own.
    std::vector<std::vector<Placement>> m_bandLists;
    std::vector<int> m_bandOfColumn;
    std::vector<size_t> m_bandEntries;
};

#include "world/core/Entity.h"

inline CSpatialGrid::NeighbourFacts CSpatialGrid::NeighbourFacts::Of(const CEntity& entity)
{
    return NeighbourFacts{entity.GetPos(), entity.GetRadius(), entity.GetTeam(), entity.GetFlags()};
}

template <class Visitor>
void CSpatialGrid::VisitRect(float x0, float x1, float y0, float y1, int /*slot*/, Visitor&& visit)
{
    VisitRectEntries(x0, x1, y0, y1, [&visit](const CellEntry& entry) { return visit(entry.entity); });
}

template <class Visitor> void CSpatialGrid::VisitCircle(const vect2f& centre, float radius, Visitor&& visit)
{
    const float x0 = centre.x - radius;
    const float x1 = centre.x + radius;
    const float y0 = centre.y - radius;
    const float y1 = centre.y + radius;
    if (m_factsFrozen)
    {
        VisitRectEntries(x0, x1, y0, y1,
                         [&visit](const CellEntry& entry) { return visit(entry.entity, entry.facts); });
        return;
    }
    VisitRectEntries(x0, x1, y0, y1,
                     [&visit](const CellEntry& entry)
                     { return visit(entry.entity, NeighbourFacts::Of(*entry.entity)); });
}

template <class Visitor>
bool CSpatialGrid::VisitEntries(const CellEntry* begin, const CellEntry* end, unsigned need, Visitor& visit)
{
    for (const CellEntry* entry = begin; entry != end; ++entry)
        if ((entry->flags & need) == need && !visit(*entry))
            return false;
    return true;
}

template <class Visitor>
bool CSpatialGrid::VisitCell(int column, int row, unsigned need, Visitor& visit) const
{
    const int cell = CellIndex(column, row);
    const CellEntry* entries = m_entries.data();
    if (!VisitEntries(entries + m_cellStart[cell], entries + m_cellStart[cell + 1], need, visit))
        return false;
    if (m_looseCount == 0 || m_looseInColumn[column] == 0)
        return true;
    const std::vector<CellEntry>& loose = m_looseCells[cell];
    return VisitEntries(loose.data(), loose.data() + loose.size(), need, visit);
}

template <class Visitor>
void CSpatialGrid::VisitRectEntries(float x0, float x1, float y0, float y1, Visitor&& visit)
{
    CatchUp();
    CellRange range;
    if (!GetCellRange(x0, x1, y0, y1, range))
        return;
    // Columns run outside, rows inside: an entity is handed out from the
    // first of its cells this query reaches, the corner of the overlap. In
    // the query's first column (row) every entry counts; beyond it only
    // those in the entity's own first column (row).
    const CellEntry* entries = m_entries.data();
    for (int column = range.firstColumn; column <= range.lastColumn; ++column)
    {
        const unsigned columnNeed = column == range.firstColumn ? 0u : kFirstColumn;
        if (m_looseCount != 0 && m_looseInColumn[column] != 0)
        {
            for (int row = range.firstRow; row <= range.lastRow; ++row)
                if (!VisitCell(column, row, columnNeed | (row == range.firstRow ? 0u : kFirstRow), visit))
                    return;
            continue;
        }
        // The column's cells are one run of entries: its first row, then
        // the rest at once.
        const unsigned* starts = m_cellStart.data() + CellIndex(column, range.firstRow);
        const unsigned rows = static_cast<unsigned>(range.lastRow - range.firstRow);
        if (!VisitEntries(entries + starts[0], entries + starts[1], columnNeed, visit) ||
            !VisitEntries(entries + starts[1], entries + starts[rows + 1], columnNeed | kFirstRow, visit))
            return;
    }
}
